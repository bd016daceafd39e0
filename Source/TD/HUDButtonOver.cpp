/*
 * Builds two-image buttons from a layout and runs a screen's list of them. The constructor settles
 * the name, the rectangle and both frames. The pointer handlers then turn positions into the
 * pressed and hover flags through contains(), update() moves the scale after the hover flag, and
 * draw() uses the scale and the frame chosen by the pressed flag. The list functions pass one call
 * on to each button, except the click, which stops at the first hit.
 */
#include "Source/TD/HUDButtonOver.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Base/StringTokenizer.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/Path.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/TDFrameEntry.h"

namespace {

std::unique_ptr<TDFrameEntry> makeFrame(file::ImageContainer* layout, const base::WString& layer,
                                        const math::Rect& rect) {
    auto frame = std::make_unique<TDFrameEntry>();
    frame->mRect = rect;
    frame->mName = file::GetNameWithoutExtension(layer);
    frame->setOwnedImage(loadLayerTexture(layer, layout));
    return frame;
}

math::Rect rectOf(const base::ImageInfo& info) { return math::Rect(info.x, info.y, info.width, info.height); }

}  // namespace

HUDButtonOver::HUDButtonOver(file::ImageContainer* layout, const base::WString& folder) {
    mVisible = 1;
    // A folder "menu_resume" gives the stem "menu" and the name "resume": the button answers
    // "resume" and takes its images from "button/menu_normal" and "button/menu_over". Without a
    // second token the name stays empty.
    base::StringTokenizer<char16_t> tokens(folder, u'_', true);
    base::WString stem;
    base::WString name;
    if (tokens.GetNext(&stem) && tokens.GetNext(&name)) mName = name;
    const base::WString base = u"button/" + folder;
    const base::ImageInfo* pos = layout != nullptr ? layout->FindLayer(base + u"/pos") : nullptr;
    const base::ImageInfo* label = layout != nullptr ? layout->FindLayer(base + u"/label") : nullptr;
    math::Rect rect;
    if (pos != nullptr) {
        rect = rectOf(*pos);
    } else {
        ZM_LOG(u"The hover button '%s' has no place: hidden\n", folder);
        mVisible = 0;
    }
    if (label != nullptr) {
        mHasLabel = 1;
        mLabelRect = rectOf(*label);
    }
    // Both frames are made even for a hidden button, because currentFrame() dereferences them
    // unchecked. They share one rectangle, so the hit area stays the same when a press swaps the
    // image.
    mNormal = makeFrame(layout, u"button/" + stem + u"_normal", rect);
    mOver = makeFrame(layout, u"button/" + stem + u"_over", rect);
}

HUDButtonOver::~HUDButtonOver() = default;

const TDFrameEntry& HUDButtonOver::currentFrame() const { return mPressed == 1 ? *mOver : *mNormal; }

void HUDButtonOver::draw(render::Graphics* graphics) {
    if (graphics == nullptr || mVisible == 0) return;
    const TDFrameEntry& frame = currentFrame();
    if (frame.getImage() != nullptr) {
        auto pending = graphics->DrawImage(frame.getImage());
        pending->SetAnchor(render::DrawImageParam::ANCHOR_CENTER, render::DrawImageParam::ANCHOR_CENTER);
        math::Transform2D placement;
        placement.Scale(mScale, mScale);
        // The image is anchored at its centre and goes to the centre of the rectangle, so it grows
        // evenly to all sides. With x 100, width 80 and mOffsetX 5 the centre lies at 145.
        placement.Translate(frame.mRect.x + frame.mRect.width / 2.0f + mOffsetX,
                            frame.mRect.y + frame.mRect.height / 2.0f);
        pending.Transform(placement);
    }
    graphics->mColor = render::Color();
    // Without a font of its own the button draws its label in whatever font the graphics holds.
    if (mFont.Get() != nullptr) graphics->mFont = mFont.Get();
    if (mHasLabel == 0 || mLabel.empty()) return;
    auto pending = graphics->DrawText(mLabel);
    pending->SetAnchor(render::DrawTextParam::ANCHOR_CENTER, render::DrawTextParam::ANCHOR_CENTER);
    math::Transform2D placement;
    placement.Scale(mScale, mScale);
    placement.Translate(mLabelRect.x + mLabelRect.width / 2.0f + mOffsetX,
                        mLabelRect.y + mLabelRect.height / 2.0f);
    pending.Transform(placement);
}

void HUDButtonOver::update(float dt) {
    mTime += dt;
    mScale = hoverScaleStep(mScale, mHover == 1, dt);
}

bool HUDButtonOver::contains(int x, int y) {
    // This also keeps a hidden button from being pressed, hovered or clicked, as those paths ask
    // contains() first.
    if (mVisible == 0) return false;
    const math::Rect& r = currentFrame().mRect;
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    // The offset moves the hit area along with the images: x 100, width 80 and offset 5 accept 105
    // to 185.
    return px >= r.x + mOffsetX && px <= r.x + r.width + mOffsetX && py >= r.y && py <= r.y + r.height;
}

// A press elsewhere clears the flag too.
void HUDButtonOver::onMouseDown(int x, int y) { mPressed = contains(x, y) ? 1 : 0; }

void HUDButtonOver::onMouseUp(int, int) { mPressed = 0; }

void HUDButtonOver::onMouseMove(int x, int y) { mHover = contains(x, y) ? 1 : 0; }

void pressHoverButtons(HUDButtonOverList& buttons, int x, int y) {
    for (auto& button : buttons) button->onMouseDown(x, y);
}

void releaseHoverButtons(HUDButtonOverList& buttons, int x, int y) {
    for (auto& button : buttons) button->onMouseUp(x, y);
}

void moveHoverButtons(HUDButtonOverList& buttons, int x, int y) {
    for (auto& button : buttons) button->onMouseMove(x, y);
}

void updateHoverButtons(HUDButtonOverList& buttons, float dt) {
    for (auto& button : buttons) button->update(dt);
}

void drawHoverButtons(HUDButtonOverList& buttons, render::Graphics* graphics) {
    for (auto& button : buttons) button->draw(graphics);
}

base::WString clickHoverButtons(HUDButtonOverList& buttons, int x, int y) {
    for (auto& button : buttons) {
        // Hidden buttons are passed over here, so a click can reach a visible one at the same
        // place.
        if (!button->contains(x, y)) continue;
        hudServices().play(u"simple");
        return button->mName;
    }
    return base::WString();
}
