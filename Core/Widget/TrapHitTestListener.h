#pragma once
// Swallows the events over a control's decoration layers: a press activates
// the owner's frame, a move or drag clears its hover focus, and nothing passes
// to the layers below.
#include "Core/Layer/HitTestListener.h"

namespace widget {

class Widget;

class TrapHitTestListener : public layer::HitTestListener {
public:
    explicit TrapHitTestListener(Widget* owner) : mOwner(owner) {}

    ZMResultEnum OnLayerMouseDown(math::Point3& point, std::int32_t button) override;
    ZMResultEnum OnLayerMouseDoubleClick(math::Point3& point, std::int32_t button) override;
    ZMResultEnum OnLayerMouseMove(math::Point3& point) override;
    ZMResultEnum OnLayerMouseDrag(math::Point3& point) override;

    Widget* GetOwner() const { return mOwner; }

private:
    ZMResultEnum Activate();
    ZMResultEnum ClearHover();

    Widget* mOwner;
};

}  // namespace widget
