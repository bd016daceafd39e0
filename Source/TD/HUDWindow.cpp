/*
 * Turns a screen layout into drawable parts and supplies a window's default drawing and pointer
 * handling. openLayout() fills mLayout, and the read methods then build pictures, buttons and text
 * slots from it. Slots hold only a place and a colour: setText() stores the strings separately,
 * and drawText() joins the two by name at drawing time. Pictures and texts share mScale and the
 * offsets, so the window moves and zooms about the view centre as one.
 */
#include "Source/TD/HUDWindow.h"

#include <algorithm>

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/Path.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"

namespace {

// A point p of something placed at `corner` (design units) lands at
// centre + scale * (corner + p - centre).
math::Transform2D placeAbout(float x, float y, float scale) {
    // With the centre at x 500 and scale 0.5, a corner at 700 lands at 500 + 0.5 * 200 = 600; at
    // scale 1 it stays at 700.
    const math::Point2 centre = hudServices().viewCentre();
    math::Transform2D placement;
    placement.Scale(scale, scale);
    placement.Translate(centre.x + scale * (x - centre.x), centre.y + scale * (y - centre.y));
    return placement;
}

}  // namespace

HUDWindow::HUDWindow() : mFont(hudServices().fontMain42_3) {}

// Lets go of the container after reading. A window that needs it later starts from the default
// constructor and calls loadLayout() itself.
HUDWindow::HUDWindow(const base::WString& layoutPath) : HUDWindow() {
    loadLayout(layoutPath);
    mLayout.reset();
}

HUDWindow::~HUDWindow() = default;

bool HUDWindow::openLayout(const base::WString& path) {
    file::FileManager* manager = file::FileManager::GetInstance();
    // Replaces any container opened before. On failure mLayout is null and the callers skip
    // reading, which leaves the window without new parts but usable.
    mLayout.reset(manager != nullptr ? manager->OpenImageContainer(path) : nullptr);
    if (mLayout == nullptr) ZM_LOG(u"The screen layout '%s' cannot be opened\n", path);
    return mLayout != nullptr;
}

// Needs an open mLayout, which readLayout() and readHoverLayout() check first. Hidden pictures are
// still loaded, so setFrameVisible() can show them later.
void HUDWindow::readPictures(const std::vector<base::WString>& hidden) {
    std::vector<base::WString> names;
    mLayout->ListFiles(base::WString(), false, &names, false);
    for (const base::WString& name : names) {
        std::unique_ptr<TDFrameEntry> frame = createFrameEntry(name, mLayout.get());
        if (std::find(hidden.begin(), hidden.end(), frame->mName) != hidden.end()) frame->mVisible = false;
        mFrames.push_back(std::move(frame));
    }
}

void HUDWindow::readButtons() {
    std::vector<base::WString> names;
    mLayout->ListFiles(u"button", true, &names, false);
    for (const base::WString& name : names) {
        const base::ImageInfo* layer = mLayout->FindLayer(name);
        if (layer == nullptr) continue;
        auto button = std::make_unique<TDButtonFrame>();
        button->mRect = math::Rect(layer->x, layer->y, layer->width, layer->height);
        button->mDepth = layer->index;
        // The bare name is what onClick() answers and findButton() looks for, so renaming a
        // button's image in the layout changes both.
        button->mName = file::GetNameWithoutExtension(name);
        button->setOwnedImage(loadLayerTexture(name, mLayout.get()));
        mButtons.push_back(std::move(button));
    }
}

void HUDWindow::readTextSlots() {
    std::vector<base::WString> names;
    mLayout->ListFiles(u"text", false, &names, false);
    for (const base::WString& name : names) {
        const base::ImageInfo* layer = mLayout->FindLayer(name);
        if (layer == nullptr) continue;
        auto slot = std::make_unique<TDFrameEntry>();
        slot->mRect = math::Rect(layer->x, layer->y, layer->width, layer->height);
        slot->mDepth = layer->index;
        slot->mName = name;
        // Keyed by the bare name, the one setText() is given. If two images share it, the later
        // one takes the slot.
        mTextSlots[file::GetNameWithoutExtension(name)] = std::move(slot);
    }
}

// Stable, so pictures of equal depth keep the order in which they were added. Whoever adds frames
// afterwards has to sort again.
void HUDWindow::sortFrames() { std::stable_sort(mFrames.begin(), mFrames.end(), compareFrameDepth); }

void HUDWindow::loadLayout(const base::WString& path) {
    if (openLayout(path)) readLayout();
}

void HUDWindow::readLayout() {
    if (mLayout == nullptr) return;
    readPictures({});
    readButtons();
    readTextSlots();
    // Only the pictures are sorted; buttons stay in the order of the listing.
    sortFrames();
}

void HUDWindow::loadHoverLayout(const base::WString& path, const std::vector<base::WString>& hidden,
                                const LabelFont& labelFont, HUDButtonOverList* out) {
    // Same path as loadLayout(), except that the buttons go to the caller's list, which then has
    // to draw and update them, as this window's own methods only visit mButtons.
    if (openLayout(path)) readHoverLayout(hidden, labelFont, out);
}

void HUDWindow::readHoverLayout(const std::vector<base::WString>& hidden, const LabelFont& labelFont,
                                HUDButtonOverList* out) {
    if (mLayout == nullptr) return;
    readPictures(hidden);
    readHoverButtons(labelFont, out);
    readTextSlots();
    sortFrames();
}

void HUDWindow::readHoverButtons(const LabelFont& labelFont, HUDButtonOverList* out) {
    // Without a list to fill, the pictures and text slots are still read; only the buttons are
    // left out.
    if (mLayout == nullptr || out == nullptr) return;
    std::vector<base::WString> folders;
    mLayout->ListFolders(u"button", &folders, true);
    for (const base::WString& folder : folders) {
        auto button = std::make_unique<HUDButtonOver>(mLayout.get(), folder);
        // The folder's name serves as the key of the label's localized text.
        button->mLabel = LocalStrings::GetInstance()->get(folder);
        // The callback may be empty; the button then keeps the font it was built with.
        if (labelFont) button->mFont = labelFont(folder);
        out->push_back(std::move(button));
    }
}

void HUDWindow::setText(const base::WString& slot, const base::WString& text) {
    // A slot set again keeps its place in the list, so the drawing order is that of the first
    // setText() for each slot.
    for (auto& pair : mTexts) {
        if (pair.first != slot) continue;
        pair.second = text;
        return;
    }
    mTexts.emplace_back(slot, text);
}

void HUDWindow::setFrameVisible(const base::WString& name, bool visible) {
    // Goes through all the frames, as several may share a name.
    for (auto& frame : mFrames) {
        if (frame->mName == name) frame->mVisible = visible;
    }
}

// The window keeps ownership: the pointer is valid only while the button stays in mButtons. Null
// if no button has the name.
TDButtonFrame* HUDWindow::findButton(const base::WString& name) const {
    for (const auto& button : mButtons) {
        if (button->mName == name) return button.get();
    }
    return nullptr;
}

void HUDWindow::drawFrame(render::Graphics* graphics, const TDFrameEntry& frame) {
    if (graphics == nullptr || frame.getImage() == nullptr) return;
    // The offset is added before scaling, so at scale 0.5 an offset of 100 moves the picture by
    // 50.
    graphics->DrawImage(frame.getImage())
        .Transform(placeAbout(frame.mRect.x + mOffsetX, frame.mRect.y + mOffsetY, mScale));
}

void HUDWindow::drawFrames(render::Graphics* graphics) {
    for (const auto& frame : mFrames) {
        if (frame->mVisible) drawFrame(graphics, *frame);
    }
}

void HUDWindow::drawTexts(render::Graphics* graphics) {
    for (const auto& [slot, text] : mTexts) drawText(graphics, slot, text);
}

void HUDWindow::drawText(render::Graphics* graphics, const base::WString& slot, const base::WString& text) {
    if (graphics == nullptr) return;
    const auto found = mTextSlots.find(slot);
    // These two slots use the large font whatever mFont is set to.
    const bool large = slot == u"caption" || slot == u"levelResult";
    const FontRef& font = large ? hudServices().fontMain80 : mFont;
    if (font.Get() != nullptr) graphics->mFont = font.Get();
    // A text may be set for a slot the layout does not have; it is then not drawn, though the font
    // has already been changed.
    if (found == mTextSlots.end()) return;
    const TDFrameEntry& place = *found->second;
    graphics->mColor = place.mColor;
    {
        // Wrapped to the slot's width and anchored at its centre, so extra lines spread evenly up
        // and down. A slot at x 100 with width 200 centres its text on 200.
        auto pending =
            graphics->DrawTextWrapped(text, place.mRect.width, 0.0f, render::TextLayout::ALIGN_CENTER, true);
        pending->SetAnchor(render::DrawTextParam::ANCHOR_CENTER, render::DrawTextParam::ANCHOR_CENTER);
        pending.Transform(placeAbout(place.mRect.x + place.mRect.width / 2.0f + mOffsetX,
                                     place.mRect.y + place.mRect.height / 2.0f + mOffsetY, mScale));
    }
    // Restores the default colour, or the slot's colour would tint whatever is drawn next.
    graphics->mColor = render::Color();
}

void HUDWindow::draw(render::Graphics* graphics) {
    if (graphics == nullptr) return;
    // Pictures first, then buttons, then texts, so that a caption lies on top of its button.
    drawFrames(graphics);
    for (const auto& button : mButtons) {
        if (button->mVisible) button->draw(graphics, mScale);
    }
    graphics->mColor = render::Color();
    drawTexts(graphics);
}

void HUDWindow::update(float dt) {
    // dt is taken as given; no game speed is applied here, so a window can animate while mSpeed is
    // 0.
    mTime += dt;
    for (const auto& button : mButtons) button->update(dt);
}

void HUDWindow::refresh() {}

void HUDWindow::onClosed() {}

void HUDWindow::onMouseMove(int x, int y) {
    mPointerX = x;
    mPointerY = y;
    for (const auto& button : mButtons) button->hoverTest(x, y);
}

// Presses, releases, the wheel and keys do nothing in a plain window, which reacts to pointer
// moves and whole clicks.
void HUDWindow::onMouseUp(int, int) {}

void HUDWindow::onMouseDown(int, int) {}

void HUDWindow::onMouseWheel(int) {}

void HUDWindow::onChar(int) {}

void HUDWindow::onKeyDown(int) {}

int HUDWindow::hitTest(int x, int y) { return frameHit(mButtons, x, y, false); }

base::WString HUDWindow::onClick(int x, int y) {
    const int hit = frameHit(mButtons, x, y, true);
    // A miss is answered with the empty string and makes no sound, so callers can tell it from a
    // button's name.
    if (hit < 0) return base::WString();
    hudServices().play(u"simple");
    return mButtons[static_cast<std::size_t>(hit)]->mName;
}
