#pragma once
// A layer that draws nothing and catches the mouse inside its rectangle (the
// root of every frame is one). The owner writes the rectangle and then
// invalidates the local box.
#include "Core/Layer/Layer.h"

namespace layer {

class RectHitLayer : public Layer {
public:
    RectHitLayer() = default;

    void UpdateLocalBounds() override;
    bool HitTestPoint(const math::Point3& point) override;
    // Gives the layer a box of its own (the frames that use it as their root do).
    void EnableLocalBounds() {
        mHasLocalBounds = 1;
        mLocalBoundsValid = 0;
    }

    float mX = 0.0f;
    float mY = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
};

}  // namespace layer
