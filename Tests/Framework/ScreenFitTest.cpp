// The fitting of the design area (1024 x 768) to screens and windows, as a table.
#include <gtest/gtest.h>

#include <string>

#include "Framework/ScreenFit.h"

namespace {

// A negative work size means the same as the monitor's, so two arguments describe a screen without
// a task bar. Zero is kept as zero, which the test of empty sizes relies on.
app::MonitorInfo Monitor(int width, int height, int workWidth = -1, int workHeight = -1) {
    app::MonitorInfo m;
    m.width = width;
    m.height = height;
    m.workWidth = workWidth < 0 ? width : workWidth;
    m.workHeight = workHeight < 0 ? height : workHeight;
    m.primary = true;
    return m;
}

// One row of the table. The rows are initialised by position, so a field added or moved here has
// to be added or moved in each row.
struct FitCase {
    std::string name;
    int gameWidth;
    bool windowed;
    app::MonitorInfo monitor;
    // Expected:
    bool windowedResult;
    bool tooLarge;
    // A window is centred: 1024x768 on 1920x1080 gives (1920 - 1024) / 2 = 448 and (1080 - 768) /
    // 2 = 156.
    int windowX, windowY;
    unsigned renderWidth, renderHeight;
    // The visible part of the design space. At game width 1366 on 1920x1080, 768 units of height
    // leave 768 * 1920 / 1080 = 1365.33 of width, cut to 1365, and centring on 1024 gives x =
    // (1024 - 1365) / 2 = -170.5.
    math::Rect view;
    bool bars, sideBars;
    // For 1280x720 the content is 960 wide, leaving bars of 160 pixels; at a scale of 720 / 768 =
    // 0.9375 that is 512 / 3 design units. For 1280x1024, which uses a target, the 32 is in
    // pixels.
    math::Rect bar1, bar2;  // screen pixels with a target, design units without
    bool target;
    unsigned targetWidth, targetHeight;
    // Screen pixels per target pixel, 1440 / 1024 = 1.40625 for full HD. Like the target size, it
    // is compared only in rows that use a target.
    float drawScaleX, drawScaleY;
};

// clang-format off
const FitCase kCases[] = {
    {"1024x768 windowed on a full-HD monitor", 1024, true, Monitor(1920, 1080), true, false, 448, 156, 1024, 768,
     {0, 0, 1024, 768}, false, false, {}, {}, false, 0, 0, 1, 1},
    {"1024x768 window filling its monitor", 1024, true, Monitor(1024, 768), true, false, 0, 0, 1024, 768,
     {0, 0, 1024, 768}, false, false, {}, {}, false, 0, 0, 1, 1},
    {"1920x1080 at game width 1024", 1024, false, Monitor(1920, 1080), false, false, 0, 0, 1920, 1080,
     {0, 0, 1024, 768}, true, true, {0, 0, 240, 1080}, {1680, 0, 240, 1080}, true, 1024, 768, 1.40625f,
     1.40625f},
    {"1920x1080 at game width 1366", 1366, false, Monitor(1920, 1080), false, false, 0, 0, 1920, 1080,
     {-170.5f, 0, 1365, 768}, false, false, {}, {}, true, 1365, 768, 1920.0f / 1365.0f, 1.40625f},
    {"1600x1200 through a target", 1024, false, Monitor(1600, 1200), false, false, 0, 0, 1600, 1200,
     {0, 0, 1024, 768}, false, false, {}, {}, true, 1024, 768, 1.5625f, 1.5625f},
    {"1280x1024 with top and bottom bars through a target", 1024, false, Monitor(1280, 1024), false, false, 0, 0,
     1280, 1024, {0, 0, 1024, 768}, true, false, {0, 0, 1280, 32}, {0, 992, 1280, 32}, true, 1024, 768, 1.25f,
     1.25f},
    {"1280x720 direct with side bars", 1024, false, Monitor(1280, 720), false, false, 0, 0, 1280, 720,
     {0, 0, 1024, 768}, true, true, {-512.0f / 3.0f, 0, 512.0f / 3.0f, 768}, {1024, 0, 512.0f / 3.0f, 768},
     false, 0, 0, 1, 1},
    {"1000x800 (5:4) direct with top and bottom bars", 1024, false, Monitor(1000, 800), false, false, 0, 0, 1000,
     800, {0, 0, 1024, 768}, true, false, {0, -25.0f * 1.024f, 1024, 25.0f * 1.024f}, {0, 768, 1024, 25.6f},
     false, 0, 0, 1, 1},
    {"a window too large for its monitor falls back to full screen", 1024, true, Monitor(1024, 600, 1024, 560),
     false, true, 0, 0, 1024, 600, {0, 0, 1024, 768}, true, true, {-143.36f, 0, 143.36f, 768},
     {1024, 0, 143.36f, 768}, false, 0, 0, 1, 1},
};
// clang-format on

void ExpectRect(const math::Rect& actual, const math::Rect& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3) << what;
}

// Multiplies the point as a row vector, so the translation is read from the fourth row. Depth and
// w are left out, since only a flat scale and shift are checked.
math::Point2 ViewToScreen(const math::Matrix4& m, float x, float y) {
    return {x * m.m[0][0] + y * m.m[1][0] + m.m[3][0], x * m.m[0][1] + y * m.m[1][1] + m.m[3][1]};
}

TEST(ScreenFitTest, TableOfScreens) {
    for (const FitCase& c : kCases) {
        SCOPED_TRACE(c.name);
        framework::ScreenFitInput in;
        in.gameWidth = c.gameWidth;
        in.windowed = c.windowed;
        in.monitor = c.monitor;
        framework::ScreenFit fit;
        ASSERT_EQ(framework::FitScreen(in, &fit), RESULT_OK);
        const framework::ScreenModeParam& p = fit.param;
        // Compared with the expected value, not the requested one, because a window that does not
        // fit comes back as full screen.
        EXPECT_EQ(p.render.windowed != 0, c.windowedResult);
        EXPECT_EQ(p.tooLarge, c.tooLarge);
        EXPECT_EQ(p.windowX, c.windowX);
        EXPECT_EQ(p.windowY, c.windowY);
        EXPECT_EQ(p.render.width, c.renderWidth);
        EXPECT_EQ(p.render.height, c.renderHeight);
        ExpectRect(fit.view, c.view, "view");
        EXPECT_EQ(fit.barsShown, c.bars);
        // The bar rectangles and their direction are checked only when bars are shown; rows
        // without bars leave them empty.
        if (c.bars) {
            EXPECT_EQ(fit.sideBars, c.sideBars);
            ExpectRect(fit.bar1, c.bar1, "bar 1");
            ExpectRect(fit.bar2, c.bar2, "bar 2");
        }
        EXPECT_EQ(p.useRenderTarget, c.target);
        EXPECT_EQ(p.render.ortho != 0, c.target);
        const float sw = static_cast<float>(c.renderWidth);
        const float sh = static_cast<float>(c.renderHeight);
        // Margins on each side of the centred content. The checks below use them to tie the
        // target's place, the view matrix and the click conversion to the same rectangle.
        const float mx = (sw - fit.contentWidth) * 0.5f;
        const float my = (sh - fit.contentHeight) * 0.5f;
        if (c.target) {
            EXPECT_EQ(p.targetWidth, c.targetWidth);
            EXPECT_EQ(p.targetHeight, c.targetHeight);
            EXPECT_NEAR(fit.targetDrawScaleX, c.drawScaleX, 1e-5);
            EXPECT_NEAR(fit.targetDrawScaleY, c.drawScaleY, 1e-5);
            // The target is drawn around the screen's centre, so its left edge is the centre less
            // half its scaled width: 960 - 1024 * 1.40625 / 2 = 240, the margin at full HD. Half a
            // pixel is allowed there.
            EXPECT_FLOAT_EQ(fit.targetDrawCentreX, sw / 2);
            EXPECT_FLOAT_EQ(fit.targetDrawCentreY, sh / 2);
            // The scaled target covers exactly the content on screen.
            EXPECT_NEAR(fit.targetDrawCentreX - p.targetWidth * fit.targetDrawScaleX / 2, mx, 0.5);
            EXPECT_NEAR(fit.targetDrawCentreY - p.targetHeight * fit.targetDrawScaleY / 2, my, 0.5);
            // Shifts the view's left edge to the target's first column: a view starting at -170.5
            // needs an offset of 170.5.
            EXPECT_FLOAT_EQ(p.targetViewportOffsetX, -fit.view.x);
        } else {
            // The view's corners land on the content's corners on screen.
            math::Point2 topLeft = ViewToScreen(fit.viewMatrix, fit.view.x, fit.view.y);
            math::Point2 bottomRight =
                ViewToScreen(fit.viewMatrix, fit.view.x + fit.view.width, fit.view.y + fit.view.height);
            EXPECT_NEAR(topLeft.x, mx, 1e-3);
            EXPECT_NEAR(topLeft.y, my, 1e-3);
            EXPECT_NEAR(bottomRight.x, mx + fit.contentWidth, 1e-2);
            EXPECT_NEAR(bottomRight.y, my + fit.contentHeight, 1e-2);
        }
        // ToGameCoords: the content's edges on screen are the view's edges.
        math::Point2 a = framework::ClientToGame(fit, {mx, my});
        // The opposite corner is needed as well: the first alone would fix the shift but not the
        // scale.
        math::Point2 b = framework::ClientToGame(fit, {mx + fit.contentWidth, my + fit.contentHeight});
        EXPECT_NEAR(a.x, fit.view.x, 1e-2);
        EXPECT_NEAR(a.y, fit.view.y, 1e-2);
        EXPECT_NEAR(b.x, fit.view.x + fit.view.width, 1e-2);
        EXPECT_NEAR(b.y, fit.view.y + fit.view.height, 1e-2);
        // A click on a bar is outside the view.
        if (c.bars) {
            // One pixel from the screen's edge and halfway along the bar. At full HD, x = 1
            // becomes (1 - 240) / 1.40625, about -170, left of a view that starts at 0.
            math::Point2 onBar =
                framework::ClientToGame(fit, c.sideBars ? math::Point2{1, sh / 2} : math::Point2{sw / 2, 1});
            if (c.sideBars)
                EXPECT_LT(onBar.x, fit.view.x);
            else
                EXPECT_LT(onBar.y, fit.view.y);
        }
    }
}

// Checks the conversion against plain numbers instead of the fit's own fields. The content starts
// at 240 with scale 1.40625, so 960 becomes 720 / 1.40625 = 512, and its right edge 1680 becomes
// 1024.
TEST(ScreenFitTest, ConversionAtFullHd) {
    framework::ScreenFitInput in;
    in.windowed = false;
    in.monitor = Monitor(1920, 1080);
    framework::ScreenFit fit;
    ASSERT_EQ(framework::FitScreen(in, &fit), RESULT_OK);
    math::Point2 centre = framework::ClientToGame(fit, {960, 540});
    EXPECT_NEAR(centre.x, 512, 1e-3);
    EXPECT_NEAR(centre.y, 384, 1e-3);
    math::Point2 right = framework::ClientToGame(fit, {1680, 1080});
    EXPECT_NEAR(right.x, 1024, 1e-3);
    EXPECT_NEAR(right.y, 768, 1e-3);
}

TEST(ScreenFitTest, WindowFrameAndWorkAreaOffset) {
    framework::ScreenFitInput in;
    in.monitor = Monitor(1920, 1080, 1920, 1040);
    // A monitor and work area away from the origin show that the offsets are added to the window's
    // position.
    in.monitor.x = 100;
    in.monitor.workX = 100;
    in.monitor.workY = 40;
    in.frameLeft = in.frameRight = 3;
    in.frameTop = 22;
    in.frameBottom = 3;
    framework::ScreenFit fit;
    ASSERT_EQ(framework::FitScreen(in, &fit), RESULT_OK);
    // The outer size includes the frame: 1024 + 3 + 3 = 1030 and 768 + 22 + 3 = 793. The render
    // size checked below stays at 1024x768, the area inside the frame.
    EXPECT_EQ(fit.param.windowWidth, 1030);
    EXPECT_EQ(fit.param.windowHeight, 793);
    EXPECT_EQ(fit.param.windowX, 100 + (1920 - 1030) / 2);
    // Centred in the work area, not the monitor: 40 + (1040 - 793) / 2 with integer division is 40
    // + 123 = 163.
    EXPECT_EQ(fit.param.windowY, 40 + (1040 - 793) / 2);
    EXPECT_EQ(fit.param.render.width, 1024u);
    EXPECT_EQ(fit.param.render.height, 768u);
    // The frame pushes the window over the work area: full screen instead.
    in.monitor.workHeight = 790;
    // 768 rows of content would fit into 790, but the framed height of 793 does not, so the frame
    // must be counted when deciding.
    ASSERT_EQ(framework::FitScreen(in, &fit), RESULT_OK);
    EXPECT_TRUE(fit.param.tooLarge);
    EXPECT_EQ(fit.param.render.windowed, 0);
    EXPECT_EQ(fit.param.windowX, 100);
}

TEST(ScreenFitTest, EmptyOrZeroSizesFail) {
    framework::ScreenFitInput in;
    in.monitor = Monitor(0, 0);
    in.windowed = false;
    framework::ScreenFit fit;
    // A marker value: a fitting that fails must leave the caller's result untouched, so the 7 has
    // to be there afterwards.
    fit.coordScaleX = 7.0f;
    EXPECT_EQ(framework::FitScreen(in, &fit), RESULT_FAIL);
    EXPECT_EQ(fit.coordScaleX, 7.0f);
    in.monitor = Monitor(1024, 768);
    // The monitor is valid again, so this failure can come only from the game width.
    in.gameWidth = 0;
    EXPECT_EQ(framework::FitScreen(in, &fit), RESULT_FAIL);
}

}  // namespace
