#pragma once
// One sample of a link curve, and the curve arithmetic the paths are built from.
//
// A link is the quadratic curve B(t) = (1-t)^2 P0 + 2t(1-t) A + t^2 P2 from its
// start point P0 through the pull of its anchor A to its end point P2. Units walk
// a copy moved sideways by their lateral offset o: Q(t) = B(t) + o N(t), N a unit
// normal. Everything is single precision and the step sizes are part of the
// result (lengths, sample places), so this file builds without contraction.
#include <span>
#include <vector>

#include "Core/Render/Point2.h"

struct TDCurveSample {
    float mNormalX = 0.0f;
    float mNormalY = 0.0f;
    float mX = 0.0f;
    float mY = 0.0f;
};

// A sampled, laterally moved link curve, first sample at the link's start.
using TDCurve = std::vector<TDCurveSample>;

// B(t), also past t = 1 (the formula continues beyond the end point).
math::Point2 bezierPoint(float t, math::Point2 p0, math::Point2 a, math::Point2 p2);

// Unit normal at t from the chord to t + 0.01; near the end the chord is taken
// backward from 0.98 and turned, so the last samples do not flip. (0, 0) where
// the chord has no length.
math::Point2 bezierNormal(float t, math::Point2 p0, math::Point2 a, math::Point2 p2);
// The same chord to t + 0.01 without the turn near the end (used for stepping).
math::Point2 bezierNormalUnguarded(float t, math::Point2 p0, math::Point2 a, math::Point2 p2);

// Arc length of the moved curve, summed over steps of 0.0001 in t.
float offsetCurveLength(float o, math::Point2 p0, math::Point2 a, math::Point2 p2);

// The first parameter from t on, in steps of 0.0001, at which the arc length of
// the moved curve since t reaches `step`; past t = 1 the curve goes on beyond the
// end point. Gives up two units of t after t (a step the curve never covers, or
// a step that is not a positive finite number).
float nextSampleParameter(float t, float step, float o, math::Point2 p0, math::Point2 a, math::Point2 p2);

// Appends the samples of the moved curve: the one at t = 0 and one each time the
// arc length since the last reaches a twentieth of the whole, about 20 in all,
// the last near nineteen twentieths. A curve shorter than 0.01 (a point up to
// rounding) or of no finite length appends nothing.
void sampleOffsetCurve(TDCurve& out, float o, math::Point2 p0, math::Point2 a, math::Point2 p2);

// Walks the moved curve from t (below 0 counts as 0) in steps of 0.001 until
// `distance` of arc length is covered; 1 when the curve ends first, t itself for
// a distance of 0 or less.
float stepAlongCurve(float t, float distance, float o, math::Point2 p0, math::Point2 a, math::Point2 p2);

// New progress after walking `distance` along evenly spaced samples (progress 0
// at the first sample, 1 at the last), measured by the first two samples; never
// below 0. Fewer than two samples, or a first segment without length, give 1: the
// walker leaves the curve.
float advanceOnSampledCurve(std::span<const TDCurveSample> samples, float progress, float distance);

// The position at a progress, clamped into 0..1: it runs from the first sample
// to about a segment beyond the last (where the link ends) and is the last sample
// at exactly 1. No samples give (0, 0).
math::Point2 pointOnSampledCurve(std::span<const TDCurveSample> samples, float progress);
