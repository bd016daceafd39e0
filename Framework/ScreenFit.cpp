/*
 * Works out how the design area lands on a monitor, using arithmetic alone. FitScreen fills one
 * ScreenFit in stages that each read the previous one's results: the window and back buffer size,
 * the visible ratio with its bars, the view with the mouse conversion, and finally the drawing
 * values. Content that would be enlarged vertically goes through an off-screen target, the rest
 * straight into the back buffer. ClientToGame later applies the stored conversion to single
 * points.
 */
#include "Framework/ScreenFit.h"

#include <cstdint>
#include <initializer_list>

namespace framework {

namespace {

using U32 = std::uint32_t;

// Euclid's method: for 1024 and 768 the remainders are 256 and 0, giving 256. With a smaller than
// b, the first round just swaps them.
U32 Gcd(U32 a, U32 b) {
    while (b != 0) {
        U32 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

struct Ratio {
    U32 a;
    U32 b;
};

// Both numbers zero would divide by zero; FitScreen rejects such sizes beforehand. 1024x768
// becomes 4:3, which also keeps later products small.
Ratio Reduce(U32 a, U32 b) {
    U32 g = Gcd(a, b);
    return {a / g, b / g};
}

math::Matrix4 Translation(float x, float y) {
    math::Matrix4 m = math::Matrix4::Identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    return m;
}

}  // namespace

namespace {

// The window inside the monitor's work area, centred; full screen on the
// monitor when windowed play is not asked for or the window does not fit.
void PlaceWindow(const ScreenFitInput& in, ScreenModeParam& p) {
    const app::MonitorInfo& monitor = in.monitor;
    bool windowed = in.windowed;
    if (windowed) {
        const int width = in.gameWidth + in.frameLeft + in.frameRight;
        const int height = in.designHeight + in.frameTop + in.frameBottom;
        // The outer size with its frame must fit the work area, not just the client area: 768
        // lines plus 29 of frame do not fit into 760.
        if (height > monitor.workHeight || width > monitor.workWidth) {
            windowed = false;
            p.tooLarge = true;
        } else {
            p.render.width = static_cast<U32>(in.gameWidth);
            p.render.height = static_cast<U32>(in.designHeight);
            p.windowWidth = width;
            p.windowHeight = height;
            // Work area coordinates are desktop ones and need not start at 0. A 1030 wide window
            // in a 1280 wide area at 0 gets x 125.
            p.windowX = monitor.workX + (monitor.workWidth - width) / 2;
            p.windowY = monitor.workY + (monitor.workHeight - height) / 2;
        }
    }
    if (!windowed) {
        // Full screen covers the whole monitor, including what the work area leaves out.
        p.render.width = static_cast<U32>(monitor.width);
        p.render.height = static_cast<U32>(monitor.height);
        p.windowWidth = monitor.width;
        p.windowHeight = monitor.height;
        p.windowX = monitor.x;
        p.windowY = monitor.y;
    }
    p.render.windowed = windowed ? 1 : 0;
}

// Letterboxing: the content's size on the screen and the bars beside it; the
// ratio of what stays visible of the design.
Ratio Letterbox(const Ratio& design, const Ratio& game, ScreenFit& fit) {
    const U32 sw = fit.param.render.width;
    const U32 sh = fit.param.render.height;
    const Ratio screen = Reduce(sw, sh);
    // Stays in force when the screen's ratio lies between the design's and the game's: the content
    // then fills the screen without bars.
    Ratio visible{screen.a, screen.b};
    U32 cw = sw;
    U32 ch = sh;
    // Compares the two ratios in integers. For a 5:4 screen and a 4:3 design, 5 * 3 / 4 gives 3,
    // less than 4, so the screen is narrower.
    if (screen.a * design.b / screen.b < design.a || screen.a < screen.b * design.a / design.b) {
        // Narrower than the design: bars above and below.
        visible = design;
        // On 1280x1024 with a 4:3 design the content is 960 high, leaving bars of 32.
        ch = design.b * sw / design.a;
        fit.barsShown = true;
        fit.sideBars = false;
        const float barHeight = static_cast<float>(sh - ch) / 2.0f;
        fit.bar1 = {0.0f, 0.0f, static_cast<float>(sw), barHeight};
        fit.bar2 = {0.0f, static_cast<float>(sh) - barHeight, static_cast<float>(sw), barHeight};
    } else if (screen.b * game.a / game.b < screen.a || game.a < screen.a * game.b / screen.b) {
        // Wider than the game: bars left and right.
        visible = game;
        // On 1920x1080 with a 4:3 game the content is 1440 wide, leaving bars of 240.
        cw = game.a * sh / game.b;
        fit.barsShown = true;
        fit.sideBars = true;
        const float barWidth = static_cast<float>(sw - cw) / 2.0f;
        fit.bar1 = {0.0f, 0.0f, barWidth, static_cast<float>(sh)};
        fit.bar2 = {static_cast<float>(sw) - barWidth, 0.0f, barWidth, static_cast<float>(sh)};
    }
    fit.contentWidth = static_cast<float>(cw);
    fit.contentHeight = static_cast<float>(ch);
    return visible;
}

// Drawing straight into the back buffer: the view scaled and moved into the
// content rectangle; the bars in view coordinates.
void DrawDirect(ScreenFit& fit) {
    ScreenModeParam& p = fit.param;
    const float fsw = static_cast<float>(p.render.width);
    const float fsh = static_cast<float>(p.render.height);
    const float fcw = fit.contentWidth;
    const float fch = fit.contentHeight;
    p.useRenderTarget = false;
    p.render.ortho = 0;
    // Screen pixels per view unit.
    const float sx = fcw / fit.view.width;
    const float sy = fch / fit.view.height;
    const float mx = (fsw - fcw) * 0.5f;
    const float my = (fsh - fch) * 0.5f;
    math::Matrix4 view = Translation(-fit.view.x, -fit.view.y);
    for (int row = 0; row < 4; ++row) {
        // Scales the translation in row 3 too; the margins are added afterwards because they are
        // already in pixels. A point x ends at (x - view.x) * sx + mx.
        view.m[row][0] *= sx;
        view.m[row][1] *= sy;
    }
    view.m[3][0] += mx;
    view.m[3][1] += my;
    fit.viewMatrix = view;
    p.render.projection = view;
    p.render.viewportScaleX = sx;
    p.render.viewportScaleY = sy;
    // This offset is added before scaling, so the pixel margin is divided by the scale to give the
    // same mapping as the matrix.
    p.render.viewportOffsetX = mx / sx - fit.view.x;
    p.render.viewportOffsetY = my / sy - fit.view.y;
    if (fit.barsShown) {
        for (math::Rect* bar : {&fit.bar1, &fit.bar2}) {
            // Undoes the view mapping, since the bars are drawn through it. At 1280x720 with a
            // 1024x768 view, sx is 0.9375 and the left bar runs from about -170.7 to 0.
            bar->x = (bar->x - mx) / sx + fit.view.x;
            bar->y = (bar->y - my) / sy + fit.view.y;
            bar->width /= sx;
            bar->height /= sy;
        }
    }
}

// Drawing into a render target of the view's size, which is then drawn
// scaled about the screen's centre.
void DrawThroughTarget(const Ratio& visible, U32 dh, ScreenFit& fit) {
    ScreenModeParam& p = fit.param;
    p.useRenderTarget = true;
    p.render.ortho = 1;
    // The same truncating formula as the view's width in FitScreen, so one target pixel is one
    // view unit.
    p.targetWidth = visible.a * dh / visible.b;
    p.targetHeight = dh;
    fit.targetViewMatrix = Translation(-fit.view.x, -fit.view.y);
    p.targetProjection = fit.targetViewMatrix;
    p.targetViewportScaleX = 1.0f;
    p.targetViewportScaleY = 1.0f;
    p.targetViewportOffsetX = -fit.view.x;
    p.targetViewportOffsetY = -fit.view.y;
    // A 1024x768 view shown at 1440x1080 is enlarged by 1.40625.
    fit.targetDrawScaleX = fit.contentWidth / fit.view.width;
    fit.targetDrawScaleY = fit.contentHeight / fit.view.height;
    fit.targetDrawCentreX = static_cast<float>(p.render.width) * 0.5f;
    fit.targetDrawCentreY = static_cast<float>(p.render.height) * 0.5f;
}

}  // namespace

// On failure out is left untouched. The size test also keeps the divisions below from meeting a
// zero.
ZMResultEnum FitScreen(const ScreenFitInput& in, ScreenFit* out) {
    const app::MonitorInfo& monitor = in.monitor;
    if (in.designWidth <= 0 || in.designHeight <= 0 || in.gameWidth <= 0 || monitor.width <= 0 ||
        monitor.height <= 0) {
        return RESULT_FAIL;
    }
    ScreenFit fit;
    const U32 dw = static_cast<U32>(in.designWidth);
    const U32 dh = static_cast<U32>(in.designHeight);
    const U32 gw = static_cast<U32>(in.gameWidth);
    PlaceWindow(in, fit.param);
    const Ratio visible = Letterbox(Reduce(dw, dh), Reduce(gw, dh), fit);

    const float viewWidth = static_cast<float>(visible.a * dh / visible.b);
    const float viewHeight = static_cast<float>(dh);
    // Centres the view on the design. On a 1280x800 screen with a 1024x768 design and a 1366 wide
    // game, the view is 1228 wide and starts at -102.
    fit.view = {(static_cast<float>(dw) - viewWidth) * 0.5f, 0.0f, viewWidth, viewHeight};
    const float fsw = static_cast<float>(fit.param.render.width);
    const float fsh = static_cast<float>(fit.param.render.height);
    fit.coordScaleX = viewWidth / fit.contentWidth;
    fit.coordScaleY = viewHeight / fit.contentHeight;
    // Offsets are in client pixels and added before scaling, so view.x is divided by the scale
    // first.
    fit.coordOffsetX = (fit.contentWidth - fsw) * 0.5f + fit.view.x / fit.coordScaleX;
    fit.coordOffsetY = (fit.contentHeight - fsh) * 0.5f;

    // In windowed mode the back buffer is as high as the design, so this branch is taken there.
    if (static_cast<U32>(fit.contentHeight) <= dh) {
        DrawDirect(fit);
    } else {
        DrawThroughTarget(visible, dh, fit);
    }
    *out = fit;
    return RESULT_OK;
}

// At 1280x720 with a 1024x768 view the offset is -160 and the scale 1024 / 960, so client x 160
// gives 0 and 640 gives 512. Points on the bars fall outside the view and are not clamped.
math::Point2 ClientToGame(const ScreenFit& fit, const math::Point2& client) {
    return {fit.coordScaleX * (client.x + fit.coordOffsetX), fit.coordScaleY * (client.y + fit.coordOffsetY)};
}

}  // namespace framework
