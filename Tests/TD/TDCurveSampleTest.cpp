/*
 * Checks the curves that links follow: quadratic Bezier curves, optionally moved sideways by an
 * offset along their normal. The tests measure a curve, sample it at even spacing, walk along it
 * by distance, and then move and look up positions on the finished samples. Much of the weight is
 * on input that could keep a walk from ending, such as curves without extent, infinities and
 * values that are not numbers. Two small angle and ring helpers are tested at the end.
 */
#include "Source/TD/TDCurveSample.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Source/TD/TDGeometry.h"

namespace {

using math::Point2;

float dist(Point2 a, Point2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Samples 10 units apart along the x axis: x = 0, 10, ..., 10 (n - 1).
TDCurve evenSamples(int n) {
    TDCurve out;
    // A sample lists its normal first and its position second, so this is a normal of (0, 1) at
    // (10 i, 0).
    for (int i = 0; i < n; ++i) out.push_back({0.0f, 1.0f, 10.0f * i, 0.0f});
    return out;
}

TEST(TDCurveSample, StraightLinkOfLength100) {
    // With the control point half way between the ends, the curve is a straight line walked at
    // constant speed, so the true length is known to be 100.
    const float length = offsetCurveLength(0.0f, {0, 0}, {50, 0}, {100, 0});
    EXPECT_NEAR(length, 100.0f, 0.05f);
    // Moving a straight line sideways keeps its length.
    EXPECT_NEAR(offsetCurveLength(10.0f, {0, 0}, {50, 0}, {100, 0}), 100.0f, 0.05f);
}

TEST(TDCurveSample, StraightSamplingCountsSpacingAndNormals) {
    struct Case {
        const char* name;
        float offset;
    };
    // clang-format off
    const Case cases[] = {
        {.name = "centre line", .offset = 0.0f},
        {.name = "moved down",  .offset = 10.0f},
        {.name = "moved up",    .offset = -20.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDCurve samples;
        sampleOffsetCurve(samples, c.offset, {0, 0}, {100, 0}, {200, 0});
        // A length of 200 gives 20 samples 10 apart. The start is sampled and the end is not, so
        // the last one lies near 190 and not at 200.
        ASSERT_EQ(samples.size(), 20u);
        EXPECT_FLOAT_EQ(samples.front().mX, 0.0f);
        EXPECT_NEAR(samples.back().mX, 190.0f, 0.2f);  // each step overshoots a little
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // y down on the screen: the normal of a link running right points down.
            EXPECT_FLOAT_EQ(samples[i].mNormalX, 0.0f) << i;
            EXPECT_FLOAT_EQ(samples[i].mNormalY, 1.0f) << i;
            EXPECT_NEAR(samples[i].mY, c.offset, 1e-4f) << i;
            // The first sample has no predecessor to measure from.
            if (i > 0) {
                EXPECT_NEAR(samples[i].mX - samples[i - 1].mX, 10.0f, 0.02f) << i;
            }
        }
    }
}

TEST(TDCurveSample, CurvedSamplingIsEvenAndStopsShortOfTheEnd) {
    const Point2 p0{0, 0}, a{100, 150}, p2{200, 0};
    for (float offset : {0.0f, -20.0f, 20.0f}) {
        SCOPED_TRACE(offset);
        TDCurve samples;
        sampleOffsetCurve(samples, offset, p0, a, p2);
        // The count is the same for all three offsets although the moved curves differ in length;
        // the spacing takes up the difference, which is why the step below is the length over 20.
        ASSERT_EQ(samples.size(), 20u);
        const float step = offsetCurveLength(offset, p0, a, p2) / 20.0f;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            const float chord = dist({samples[i].mX, samples[i].mY}, {samples[i - 1].mX, samples[i - 1].mY});
            // The straight chord is a little shorter than the piece of curve it spans, hence a
            // tolerance of 2 % of the step.
            EXPECT_NEAR(chord, step, step * 0.02f) << i;
        }
        // The end point lies about one more step beyond the last sample.
        const Point2 end = {p2.x + offset * samples.back().mNormalX, p2.y + offset * samples.back().mNormalY};
        EXPECT_NEAR(dist({samples.back().mX, samples.back().mY}, end), step, step * 0.1f);
    }
}

TEST(TDCurveSample, NormalNearTheEndKeepsItsDirection) {
    const Point2 p0{0, 0}, a{100, 150}, p2{200, 0};
    // At 0.995 the chord is taken backward from 0.98 and turned: the normal of the
    // chord from B(0.98) to B(0.995), as if the curve were still walked forward.
    const Point2 from = bezierPoint(0.98f, p0, a, p2);
    const Point2 to = bezierPoint(0.995f, p0, a, p2);
    const float len = dist(from, to);
    const Point2 n = bezierNormal(0.995f, p0, a, p2);
    // The normal is the direction (dx, dy) turned into (-dy, dx) and scaled to length 1. For a
    // curve running right, (1, 0) becomes (0, 1), which is down on the screen.
    EXPECT_FLOAT_EQ(n.x, -(to.y - from.y) / len);
    EXPECT_FLOAT_EQ(n.y, (to.x - from.x) / len);
    const Point2 before = bezierNormal(0.985f, p0, a, p2);
    // For two normals of length 1 this product is the cosine of the angle between them: above 0.99
    // they are within about 8 degrees. A normal flipped by the backward chord would give about -1.
    EXPECT_GT(n.x * before.x + n.y * before.y, 0.99f);
    // Parameters past the end use the end's normal; the unguarded form takes its
    // chord past the end instead.
    const Point2 atEnd = bezierNormal(1.0f, p0, a, p2);
    const Point2 past = bezierNormal(1.5f, p0, a, p2);
    // Compared exactly, since a parameter past the end must give the very same normal and not one
    // computed further out.
    EXPECT_EQ(past.x, atEnd.x);
    EXPECT_EQ(past.y, atEnd.y);
    const Point2 unguarded = bezierNormalUnguarded(1.0f, p0, a, p2);
    EXPECT_GT(unguarded.x * atEnd.x + unguarded.y * atEnd.y, 0.99f);
    // A curve without extent has no normal.
    const Point2 none = bezierNormal(0.5f, {5, 5}, {5, 5}, {5, 5});
    // The chord has length 0 here, and the answer is a zero vector and not the result of a
    // division by 0.
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
}

TEST(TDCurveSample, DegenerateCurvesEnd) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Point2 p0, a, p2;
        float offset;
        bool anySamples;  // rounding noise may still be sampled, within bounds
    };
    // clang-format off
    const Case cases[] = {
        {.name = "one point",       .p0 = {5, 5},      .a = {5, 5},      .p2 = {5, 5},     .offset = 0,  .anySamples = false},
        {.name = "one point moved", .p0 = {5, 5},      .a = {5, 5},      .p2 = {5, 5},     .offset = 20, .anySamples = true},
        {.name = "not a number",    .p0 = {nan, 0},    .a = {50, 0},     .p2 = {100, 0},   .offset = 0,  .anySamples = false},
        {.name = "infinite",        .p0 = {0, 0},      .a = {inf, 0},    .p2 = {100, 0},   .offset = 0,  .anySamples = false},
        {.name = "overflowing",     .p0 = {-3e38f, 0}, .a = {0, 3e38f},  .p2 = {3e38f, 0}, .offset = 0,  .anySamples = false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDCurve samples;
        sampleOffsetCurve(samples, c.offset, c.p0, c.a, c.p2);
        if (!c.anySamples) {
            // Checked just for the cases that must stay empty. The others may go either way, so a
            // sample appearing there is no failure.
            EXPECT_TRUE(samples.empty());
        }
        // Holds for all the cases, whatever the input: the sampling must end after a bounded
        // number of points.
        EXPECT_LE(samples.size(), 64u);
    }
    // A step the curve never covers gives up two units of t later.
    EXPECT_NEAR(nextSampleParameter(0.0f, 1e9f, 0.0f, {0, 0}, {50, 0}, {100, 0}), 2.0f, 0.01f);
    // Comparisons with a value that is not a number are false, so the step never counts as
    // covered, and the same limit on t ends the search.
    EXPECT_NEAR(nextSampleParameter(0.0f, nan, 0.0f, {0, 0}, {50, 0}, {100, 0}), 2.0f, 0.01f);
    // A step of 0 is reached where it starts.
    EXPECT_EQ(nextSampleParameter(0.25f, 0.0f, 0.0f, {0, 0}, {50, 0}, {100, 0}), 0.25f);
}

TEST(TDCurveSample, StepAlongCurve) {
    const Point2 p0{0, 0}, a{50, 0}, p2{100, 0};
    struct Case {
        const char* name;
        float t, distance;
        // A tolerance of 0 asks for the exact value, used where the result is clamped to 1 or t
        // comes back unchanged. On this line of 100 units a distance of 25 is 0.25 of t. A start
        // of -5 is first raised to 0, so 10 units lead to 0.1.
        float expected, tolerance;
    };
    // clang-format off
    const Case cases[] = {
        {.name = "a quarter",            .t = 0.0f,  .distance = 25.0f, .expected = 0.25f, .tolerance = 0.0015f},
        {.name = "past the end",         .t = 0.99f, .distance = 50.0f, .expected = 1.0f,  .tolerance = 0.0f},
        {.name = "no distance",          .t = 0.4f,  .distance = 0.0f,  .expected = 0.4f,  .tolerance = 0.0f},
        {.name = "negative distance",    .t = 0.4f,  .distance = -3.0f, .expected = 0.4f,  .tolerance = 0.0f},
        {.name = "before the start",     .t = -5.0f, .distance = 10.0f, .expected = 0.1f,  .tolerance = 0.0015f},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(stepAlongCurve(c.t, c.distance, 0.0f, p0, a, p2), c.expected, c.tolerance);
    }
    // Dots every 25 units: a bounded walk that ends at 1.
    int steps = 0;
    // The loop ends only because the last step lands on exactly 1: about 0.25, 0.5, 0.75, then 1.
    // A result that crept towards 1 without reaching it would keep it running.
    for (float t = 0.0f; t < 1.0f; t = stepAlongCurve(t, 25.0f, 0.0f, p0, a, p2)) ++steps;
    EXPECT_EQ(steps, 4);
    // A start that is not a number also answers 1, so a walk like the one above ends there too.
    EXPECT_EQ(stepAlongCurve(std::numeric_limits<float>::quiet_NaN(), 2000.0f, 0.0f, p0, a, p2), 1.0f);
}

TEST(TDCurveSample, AdvanceOnSampledCurve) {
    const TDCurve twenty = evenSamples(20);
    struct Case {
        const char* name;
        TDCurve samples;
        // Progress 1 spans the gaps between samples: 20 samples have 19 gaps, so 10 units are
        // 1/19. The result is held at 0 below but may pass 1 above, as 0.98 + 1/19 does. The
        // spacing is taken from the first two samples; when they coincide, or there are fewer than
        // two, the answer is 1, the end.
        float progress, distance, expected;
    };
    // clang-format off
    const Case cases[] = {
        {.name = "one segment",         .samples = twenty, .progress = 0.0f,  .distance = 10.0f,  .expected = 1.0f / 19.0f},
        {.name = "past the last sample", .samples = twenty, .progress = 0.98f, .distance = 10.0f, .expected = 0.98f + 1.0f / 19.0f},
        {.name = "back past the start", .samples = twenty, .progress = 0.01f, .distance = -50.0f, .expected = 0.0f},
        {.name = "one sample",          .samples = evenSamples(1), .progress = 0.2f, .distance = 1.0f, .expected = 1.0f},
        {.name = "no samples",          .samples = {},     .progress = 0.2f,  .distance = 1.0f,   .expected = 1.0f},
        {.name = "first two together",  .samples = {{0, 1, 5, 5}, {0, 1, 5, 5}, {0, 1, 9, 9}},
                                        .progress = 0.2f,  .distance = 1.0f,   .expected = 1.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(advanceOnSampledCurve(c.samples, c.progress, c.distance), c.expected);
    }
}

TEST(TDCurveSample, PointOnSampledCurve) {
    const TDCurve twenty = evenSamples(20);
    struct Case {
        const char* name;
        TDCurve samples;
        // Here progress is multiplied by the number of samples, not the number of gaps: 0.5 * 20
        // is sample 10, at x 100. 0.99 falls at 19.8, which carries on 0.8 of a gap past sample
        // 19, to 198. From 1 upward the answer is the last sample itself, 190.
        float progress, expectedX;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // clang-format off
    const Case cases[] = {
        {.name = "start",              .samples = twenty, .progress = 0.0f,          .expectedX = 0.0f},
        {.name = "half: sample 10",    .samples = twenty, .progress = 0.5f,          .expectedX = 100.0f},
        {.name = "0.99: beyond 19",    .samples = twenty, .progress = 0.99f,         .expectedX = 198.0f},
        {.name = "end: sample 19",     .samples = twenty, .progress = 1.0f,          .expectedX = 190.0f},
        {.name = "n / (n - 1)",        .samples = twenty, .progress = 20.0f / 19.0f, .expectedX = 190.0f},
        {.name = "far past the end",   .samples = twenty, .progress = 7.0f,          .expectedX = 190.0f},
        {.name = "before the start",   .samples = twenty, .progress = -0.5f,         .expectedX = 0.0f},
        {.name = "not a number",       .samples = twenty, .progress = nan,           .expectedX = 0.0f},
        {.name = "one sample",         .samples = {{0, 1, 7, 3}}, .progress = 0.5f,  .expectedX = 7.0f},
        {.name = "no samples",         .samples = {},     .progress = 0.5f,          .expectedX = 0.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Values below 0 and those that are not numbers give the first sample, and an empty curve
        // gives x 0, so no case reads outside the list.
        EXPECT_NEAR(pointOnSampledCurve(c.samples, c.progress).x, c.expectedX, 1e-3f);
    }
}

// The result is brought back into 0 up to but not including 360: 45 - 90 = -45 becomes 315, and
// -10 - 90 = -100 becomes 260, while 90 gives 0.
TEST(TDGeometry, TurnAngleBack90) {
    // clang-format off
    const struct { float in, out; } cases[] = {
        {45, 315}, {90, 0}, {270, 180}, {-10, 260}, {0, 270}, {359, 269},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_FLOAT_EQ(turnAngleBack90(c.in), c.out) << c.in;
}

TEST(TDGeometry, RandomPointInRingStaysInTheRing) {
    // The points are random, so a single draw would prove little; each of the 200 has to keep
    // within both radii.
    for (int i = 0; i < 200; ++i) {
        const Point2 p = randomPointInRing(100.0f, 50.0f, 30.0f, 10.0f);
        const float d = dist(p, {100.0f, 50.0f});
        // Around the centre (100, 50) the inner radius is 10 and the outer 30. The small margin
        // allows for float rounding when the distance is computed back from the point.
        EXPECT_GE(d, 10.0f - 1e-3f);
        EXPECT_LE(d, 30.0f + 1e-3f);
    }
}

}  // namespace
