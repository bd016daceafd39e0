#pragma once
#include <cstdint>

#include "Core/Render/Matrix4.h"

namespace render {

// How the renderer is set up for a screen mode: back-buffer size, window mode, the
// projection and the default viewport that maps design units to back-buffer pixels.
struct RenderInitParam {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t windowed = 1;
    std::uint8_t ortho = 1;  // 1: build the projection with MakeOrtho; 0: use `projection`
    math::Matrix4 projection = math::Matrix4::Identity();
    float viewportScaleX = 1.0f;
    float viewportScaleY = 1.0f;
    float viewportOffsetX = 0.0f;
    float viewportOffsetY = 0.0f;
};

}  // namespace render
