/*
 * Pins down the arithmetic that turns colours, pixel positions and rectangles into device values.
 * The colour tests pack floats into a 32-bit word and unpack them again, while the view tests send
 * points through the matrix from MakeOrtho and rectangles through ToScreenRect. RecordingRender
 * serves as the renderer, and InitRender has to run before a test reads the projection or relies
 * on the viewport.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Core/Render/Color.h"
#include "Tests/Core/Render/RecordingRender.h"

namespace {

// A channel is clamped to 0..1, scaled by 255 and cut to a whole number, so 0.5 becomes 127.5 and
// then 0x7F. NaN ends up as 0.
TEST(ColorTest, PacksAsAarrggbbWithEachChannelClamped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        render::Color c;
        std::uint32_t argb;
    };
    // clang-format off
    const Case cases[] = {
        {{1, 0.5f, 0, 1}, 0xFFFF7F00u},
        {{0.2f, 0.4f, 0.6f, 1}, 0xFF336699u},
        {{0, 0, 0, 0}, 0x00000000u},
        {{1, 1, 1, 1}, 0xFFFFFFFFu},
        {{0.999f, 0.001f, 0.5f, 0.25f}, 0x3FFE007Fu},  // truncated, not rounded
        {{1.5f, 0, 0, 1}, 0xFFFF0000u},                // over-bright stays full, does not wrap to 0x7E
        {{0, 0, 0, -0.1f}, 0x00000000u},               // a fade past 0 stays transparent
        {{-3, 2, 100, 1e30f}, 0xFF00FFFFu},
        {{nan, 0, 0, 1}, 0xFF000000u},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(c.c.ToARGB(), c.argb) << std::hex << c.argb;
    }
}

TEST(ColorTest, UnpacksEachByteOver255AndRoundTrips) {
    const render::Color c = render::Color::FromARGB(0xFF336699u);
    EXPECT_FLOAT_EQ(c.r, 0.2f);
    EXPECT_FLOAT_EQ(c.g, 0.4f);
    EXPECT_FLOAT_EQ(c.b, 0.6f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    // Each of the four bytes runs through all 256 values. Because ToARGB truncates, a quotient k /
    // 255 that came back even slightly below k would lose a whole step, which this loop would
    // show.
    for (std::uint32_t k = 0; k < 256; ++k) {
        const std::uint32_t word = k << 24 | (255 - k) << 16 | k << 8 | (k ^ 0x5A);
        EXPECT_EQ(render::Color::FromARGB(word).ToARGB(), word) << std::hex << word;
    }
    const render::Color defaults;
    EXPECT_EQ(defaults.ToARGB(), 0xFFFFFFFFu);
}

// Multiplies the row vector (x, y, 0, 1) by the matrix, so the translation is in row 3. For a
// width of 1024, x = 512 gives 512 * 2 / 1024 - 1 = 0.
math::Point3 Project(const math::Matrix4& m, float x, float y) {
    return {x * m.m[0][0] + y * m.m[1][0] + m.m[3][0], x * m.m[0][1] + y * m.m[1][1] + m.m[3][1],
            m.m[2][2] * 0 + m.m[3][2]};
}

TEST(MakeOrthoTest, MapsPixelCornersToClipCorners) {
    rendertest::RecordingRender render;
    struct Case {
        float w, h, x, y, cx, cy;
    };
    // clang-format off
    const Case cases[] = {
        {1024, 768, 0, 0, -1, 1},      {1024, 768, 1024, 768, 1, -1}, {1024, 768, 512, 384, 0, 0},
        {1366, 768, 1366, 0, 1, 1},    {800, 600, 0, 600, -1, -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        math::Matrix4 m;
        EXPECT_EQ(render.MakeOrtho(c.w, c.h, true, &m), RESULT_OK);
        const math::Point3 p = Project(m, c.x, c.y);
        EXPECT_NEAR(p.x, c.cx, 1e-6f);
        EXPECT_NEAR(p.y, c.cy, 1e-6f);
        EXPECT_EQ(m.m[2][2], 1.0f);
        EXPECT_EQ(m.m[3][3], 1.0f);
        EXPECT_EQ(m.m[0][1] + m.m[0][2] + m.m[0][3] + m.m[1][0] + m.m[2][3] + m.m[3][2], 0.0f);
    }
}

// Scale applies to position and size, the offset to the position only: x = 1 at scale 1.5 and
// offset 100 gives 101, width 3 gives 4. Values outside the int32 range stop at its limits.
TEST(ToScreenRectTest, ScalesOffsetsAndTruncatesWithThePendingViewport) {
    struct Case {
        float sx, sy, ox, oy;
        math::Rect in;
        math::IntRect out;
    };
    // clang-format off
    const Case cases[] = {
        {1, 1, 0, 0, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {2, 0.5f, 0, 0, {10, 20, 30, 40}, {20, 10, 60, 20}},
        {1.5f, 1.5f, 100, 8, {1, 1, 3, 3}, {101, 9, 4, 4}},       // 101.5, 9.5, 4.5, 4.5 truncate down
        {1, 1, 0, 0, {-1.7f, -0.5f, 2.9f, 0.9f}, {-1, 0, 2, 0}},  // toward zero, also below zero
        {1, 1, 0, 0, {3e9f, -3e9f, 1, 1}, {INT32_MAX, INT32_MIN, 1, 1}},
    };
    // clang-format on
    for (const Case& c : cases) {
        rendertest::RecordingRender render;
        render::RenderInitParam param;
        param.width = 1024;
        param.height = 768;
        param.viewportScaleX = c.sx;
        param.viewportScaleY = c.sy;
        param.viewportOffsetX = c.ox;
        param.viewportOffsetY = c.oy;
        ASSERT_EQ(render.InitRender(nullptr, param), RESULT_OK);
        math::IntRect r;
        render.ToScreenRect(c.in, &r);
        EXPECT_EQ(r, c.out) << r.x << "," << r.y << "," << r.width << "," << r.height;
    }
}

TEST(InitRenderTest, TakesTheProjectionFromTheParameters) {
    rendertest::RecordingRender render;
    render::RenderInitParam param;
    param.width = 1024;
    param.height = 768;
    ASSERT_EQ(render.InitRender(nullptr, param), RESULT_OK);
    EXPECT_FLOAT_EQ(render.mProjection.m[0][0], 2.0f / 1024);
    EXPECT_FLOAT_EQ(render.mProjection.m[1][1], -2.0f / 768);

    // With ortho at 0 the caller's matrix is used as it is, and width and height no longer shape
    // the projection.
    param.ortho = 0;
    param.projection.m[0][0] = 7;
    ASSERT_EQ(render.InitRender(nullptr, param), RESULT_OK);
    EXPECT_EQ(render.mProjection.m[0][0], 7);
}

}  // namespace
