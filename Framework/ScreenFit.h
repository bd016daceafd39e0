#pragma once
// Fitting the design area to a screen, as a pure function of the sizes and the
// monitor: the window and back-buffer size, the visible part of design space,
// the letterbox bars, the client-to-game conversion and whether the picture is
// drawn directly or through an off-screen target at design resolution (when it
// would otherwise be magnified). The projections are left without the
// renderer's pixel-to-clip part, which the application multiplies in.
#include "Core/App/Win32/MonitorInfo.h"
#include "Core/Base/Result.h"
#include "Core/Render/Point2.h"
#include "Core/Render/Rect.h"
#include "Framework/ScreenModeParam.h"

namespace framework {

struct ScreenFitInput {
    int designWidth = 1024;
    int designHeight = 768;
    int gameWidth = 1024;
    bool windowed = true;
    app::MonitorInfo monitor;
    // How far the windowed style grows the client rectangle on each side.
    int frameLeft = 0;
    int frameTop = 0;
    int frameRight = 0;
    int frameBottom = 0;
};

struct ScreenFit {
    // The record, with render.projection holding `viewMatrix` alone and
    // targetProjection `targetViewMatrix` alone.
    ScreenModeParam param;
    // Direct drawing: design point to back-buffer pixel.
    math::Matrix4 viewMatrix = math::Matrix4::Identity();
    // Target drawing: design point to target pixel.
    math::Matrix4 targetViewMatrix = math::Matrix4::Identity();
    float contentWidth = 0.0f;
    float contentHeight = 0.0f;
    float coordScaleX = 1.0f;
    float coordScaleY = 1.0f;
    float coordOffsetX = 0.0f;
    float coordOffsetY = 0.0f;
    math::Rect view;
    bool barsShown = false;
    bool sideBars = false;
    // Screen pixels when drawing through the target; design units when direct.
    math::Rect bar1;
    math::Rect bar2;
    float targetDrawScaleX = 1.0f;
    float targetDrawScaleY = 1.0f;
    float targetDrawCentreX = 0.0f;
    float targetDrawCentreY = 0.0f;
};

// 1 (and `out` untouched) when a size is not positive.
ZMResultEnum FitScreen(const ScreenFitInput& in, ScreenFit* out);

// scale · (client + offset) on each axis.
math::Point2 ClientToGame(const ScreenFit& fit, const math::Point2& client);

}  // namespace framework
