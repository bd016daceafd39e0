/*
 * Draws, moves and retires short-lived labels. add returns the new label for the caller to fill
 * in, update ages the labels and erases the finished ones, and draw paints the rest in the order
 * they were added. The fade is worked out from the age while drawing, so no alpha is stored.
 */
#include "Source/TD/TDFloatingLabels.h"

#include <algorithm>

#include "Core/Render/Graphics.h"
#include "Core/Render/Transform2D.h"

namespace {

// A label fades out over the last quarter of a second of its life.
constexpr float kFade = 0.25f;
// Its text starts this far right of its place, at this scale.
constexpr float kTextOffset = 14.0f;
constexpr float kTextScale = 0.75f;

}  // namespace

void TDFloatingLabel::draw(render::Graphics* graphics) const {
    if (graphics == nullptr) return;
    // The factor 4 is 1 / kFade, so the two must change together. With a life of 0.75 the fade
    // starts after 0.5, and at age 0.65 the alpha is 0.1 * 4 = 0.4.
    if (mAge > mLife - kFade) graphics->mColor = render::Color(1.0f, 1.0f, 1.0f, (mLife - mAge) * 4.0f);
    if (mIcon != nullptr) {
        graphics->DrawImage(mIcon).Translate({mX, mY})->SetAnchor(render::DrawImageParam::ANCHOR_CENTER,
                                                                  render::DrawImageParam::ANCHOR_CENTER);
    }
    if (!mText.empty()) {
        math::Transform2D placement;
        placement.Scale(kTextScale, kTextScale);
        placement.Translate(mX + kTextOffset, mY);
        auto pending = graphics->DrawText(mText);
        pending->SetAnchor(render::DrawTextParam::ANCHOR_LEFT, render::DrawTextParam::ANCHOR_CENTER);
        pending.Transform(placement);
    }
    // A label that is not yet fading sets no colour, so without this reset it would take over the
    // alpha of a fading one drawn before it.
    graphics->mColor = render::Color();
}

TDFloatingLabels::TDFloatingLabels(render::ImageHandle* immuneIcon, render::ImageHandle* moneyIcon)
    : mImmuneIcon(immuneIcon), mMoneyIcon(moneyIcon) {}

TDFloatingLabel& TDFloatingLabels::add(int kind, float x, float y) {
    auto label = std::make_unique<TDFloatingLabel>();
    label->mKind = kind;
    label->mX = x;
    label->mY = y;
    // Other kinds, such as SUMMARY, keep a null icon, and draw then shows the text alone.
    if (kind == TDFloatingLabel::IMMUNE) label->mIcon = mImmuneIcon;
    if (kind == TDFloatingLabel::MONEY) label->mIcon = mMoneyIcon;
    mLabels.push_back(std::move(label));
    // Labels are held by pointer, so this reference survives growth of the vector; it ends when
    // update erases the label or clear is called.
    return *mLabels.back();
}

void TDFloatingLabels::draw(render::Graphics* graphics) const {
    for (const std::unique_ptr<TDFloatingLabel>& label : mLabels) label->draw(graphics);
}

void TDFloatingLabels::update(float dt) {
    for (const std::unique_ptr<TDFloatingLabel>& label : mLabels) {
        if (!label->mAlive) continue;
        label->mAge += dt;
        label->mX += label->mVelocityX * 10.0f * dt;
        label->mY += label->mVelocityY * 10.0f * dt;
        label->mAlive = label->mAge < label->mLife;
    }
    // Erasing waits until the loop is done, so the loop's iterators stay valid. A label whose
    // mAlive was cleared elsewhere goes here too, without another move.
    std::erase_if(mLabels, [](const std::unique_ptr<TDFloatingLabel>& l) { return !l->mAlive; });
}
