/*
 * Grows a button image while the pointer is over it and draws it scaled about the middle of the
 * game area. hoverTest() sets mHovered, update() moves mHoverScale toward its limit, and draw()
 * applies it. The area given to setGameArea() is shared by every button frame, is not copied, and
 * has to outlive their drawing.
 */
#include "Source/TD/TDButtonFrame.h"

#include <algorithm>

#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"

namespace {
const math::Rect* gGameArea = nullptr;

constexpr float kHoverScaleMax = 1.1f;
constexpr float kGrowRate = 0.5f;
constexpr float kShrinkRate = 1.0f;
}  // namespace

void TDButtonFrame::setGameArea(const math::Rect* area) { gGameArea = area; }

void TDButtonFrame::hoverTest(int x, int y) {
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    const bool inside =
        px > mRect.x && px < mRect.x + mRect.width && py > mRect.y && py < mRect.y + mRect.height;
    mHovered = inside ? 1 : 0;
}

void TDButtonFrame::update(float dt) {
    if (mHovered == 1) {
        // Growing from 1.0 to 1.1 takes 0.2 s at 0.5 per second; shrinking back takes 0.1 s.
        mHoverScale = std::min(mHoverScale + dt * kGrowRate, kHoverScaleMax);
    } else {
        mHoverScale = std::max(mHoverScale - dt * kShrinkRate, 1.0f);
    }
}

void TDButtonFrame::draw(render::Graphics* graphics, float layoutScale) {
    render::ImageHandle* image = getImage();
    if (graphics == nullptr || image == nullptr) return;
    const float mx = gGameArea != nullptr ? gGameArea->width * 0.5f : 0.0f;
    const float my = gGameArea != nullptr ? gGameArea->height * 0.5f : 0.0f;
    const float cx = mRect.x + mRect.width * 0.5f;
    const float cy = mRect.y + mRect.height * 0.5f;
    // One scale and one move: a point p of the image (from its centre) lands at
    // ((p * hover + c - m) * layoutScale) + m.
    math::Transform2D placement;
    const float scale = mHoverScale * layoutScale;
    placement.Scale(scale, scale);
    // With m = 400, c = 500 and layoutScale 2 the centre lands at 600. Without a game area m is 0,
    // so positions scale from the origin.
    placement.Translate((cx - mx) * layoutScale + mx, (cy - my) * layoutScale + my);
    graphics->mColor = mColor;
    {
        auto pending = graphics->DrawImage(image);
        pending->SetAnchor(render::DrawImageParam::ANCHOR_CENTER, render::DrawImageParam::ANCHOR_CENTER);
        pending.Transform(placement);
    }
    graphics->mColor = render::Color();
}
