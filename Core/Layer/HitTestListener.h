#pragma once
// The receiver of the mouse events a hit test delivers to a layer. Before each
// call the search writes where the hit was into the listener's copy of the
// call; the listener answers by writing mResult:
//   0 handled: the search ends (the default answer),
//   1 go on: the layers below are searched as if this hit had missed,
//   2 stop here: the search unwinds to this listener's layer, which drops its
//     remaining children and runs its own test.
// A non-zero code returned by an operation aborts the whole search.
#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Render/Point3.h"

namespace layer {

class Layer;

class HitTestListener {
public:
    enum : std::int32_t { RESULT_HANDLED = 0, RESULT_GO_ON = 1, RESULT_STOP_HERE = 2 };

    HitTestListener() = default;
    virtual ~HitTestListener() = default;

    virtual ZMResultEnum OnLayerMouseDown(math::Point3& point, std::int32_t button);
    virtual ZMResultEnum OnLayerMouseUp(math::Point3& point, std::int32_t button);
    // Never called by the search: double clicks are searched as presses.
    virtual ZMResultEnum OnLayerMouseDoubleClick(math::Point3& point, std::int32_t button);
    virtual ZMResultEnum OnLayerMouseMove(math::Point3& point);
    virtual ZMResultEnum OnLayerMouseDrag(math::Point3& point);
    // Wheel turns keep their sign (-120 is a turn towards the user).
    virtual ZMResultEnum OnLayerMouseWheel(math::Point3& point, std::int32_t wheel);
    virtual ZMResultEnum OnBubbledMouseDown(math::Point3& point, std::int32_t button);
    virtual ZMResultEnum OnBubbledMouseUp(math::Point3& point, std::int32_t button);
    virtual ZMResultEnum OnBubbledMouseDoubleClick(math::Point3& point, std::int32_t button);
    virtual ZMResultEnum OnBubbledMouseMove(math::Point3& point);
    virtual ZMResultEnum OnBubbledMouseDrag(math::Point3& point);
    virtual ZMResultEnum OnBubbledMouseWheel(math::Point3& point, std::int32_t wheel);

    // The current call.
    Layer* mHitLayer = nullptr;
    Layer* mLayer = nullptr;
    math::Point3 mLocalPoint;
    std::int32_t mResult = RESULT_HANDLED;
    std::uint8_t mHandledBefore = 0;
    // Events (their bubble bits) this listener also receives from hits below
    // its layer that other listeners took.
    std::uint8_t mBubbleMask = 0;
};

}  // namespace layer
