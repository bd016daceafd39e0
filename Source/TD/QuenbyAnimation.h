#pragma once
// The animation step the skinned widgets share.
#include <cmath>

#include "Core/Layer/Layer.h"

namespace quenby {

// v moves toward target at speed per second, landing on it rather than past it.
inline float approach(float v, float target, float speed, float dt) {
    const float step = speed * dt;
    if (step > std::fabs(v - target)) return target;
    return v < target ? v + step : v - step;
}

// The ease of a value 0..1: slow at both ends.
inline float ease(float t) { return 0.5f - 0.5f * std::cos(3.14159265f * t); }

// The layer's x and y scale (z 0, as the controls draw flat).
inline void setScale(layer::Layer& layer, float scale) { layer.SetScale(math::Point3{scale, scale, 0.0f}); }

}  // namespace quenby
