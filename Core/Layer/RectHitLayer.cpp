/*
 * Turns the rectangle into a flat box: mX 10 and mWidth 30 span 10 to 40.
 */
#include "Core/Layer/RectHitLayer.h"

namespace layer {

void RectHitLayer::UpdateLocalBounds() {
    mLocalBox.min = math::Point3{mX, mY, 0.0f};
    mLocalBox.max = math::Point3{mX + mWidth, mY + mHeight, 0.0f};
}

bool RectHitLayer::HitTestPoint(const math::Point3&) { return true; }

}  // namespace layer
