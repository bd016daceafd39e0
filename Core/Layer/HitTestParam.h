#pragma once
// The state of one listener call of a hit test.
#include <cstdint>

#include "Core/Render/Point3.h"

namespace layer {

class HitTestListener;
class Layer;

struct HitTestParam {
    Layer* hitLayer = nullptr;  // the layer whose own test succeeded
    math::Point3 hitPoint;      // in the hit layer's space
    Layer* layer = nullptr;     // the layer whose listener is called
    math::Point3 localPoint;    // in that layer's space
    HitTestListener* listener = nullptr;
    std::int32_t result = 0;
    std::uint8_t bubbled = 0;
    std::uint8_t handledBefore = 0;
};

}  // namespace layer
