#pragma once
// What one fitting decides for the window, the back buffer and the off-screen
// target of a screen mode.
#include <cstdint>

#include "Core/Render/Matrix4.h"
#include "Core/Render/RenderInitParam.h"

namespace framework {

struct ScreenModeParam {
    int windowX = 0;
    int windowY = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    render::RenderInitParam render;
    // Windowed mode was asked for but the window does not fit the monitor's work area.
    bool tooLarge = false;
    bool useRenderTarget = false;
    std::uint32_t targetWidth = 0;
    std::uint32_t targetHeight = 0;
    math::Matrix4 targetProjection = math::Matrix4::Identity();
    float targetViewportScaleX = 1.0f;
    float targetViewportScaleY = 1.0f;
    float targetViewportOffsetX = 0.0f;
    float targetViewportOffsetY = 0.0f;
};

}  // namespace framework
