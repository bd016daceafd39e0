#include "Source/TD/TDCurveSample.h"

#include <cmath>

namespace {

float distanceBetween(math::Point2 a, math::Point2 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

math::Point2 normalOfChord(math::Point2 from, math::Point2 to) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0f) return {};
    return {-dy / length, dx / length};
}

math::Point2 offsetPoint(float t, float o, math::Point2 p0, math::Point2 a, math::Point2 p2) {
    const math::Point2 b = bezierPoint(t, p0, a, p2);
    const math::Point2 n = bezierNormal(t, p0, a, p2);
    return {b.x + o * n.x, b.y + o * n.y};
}

math::Point2 offsetPointUnguarded(float t, float o, math::Point2 p0, math::Point2 a, math::Point2 p2) {
    const math::Point2 b = bezierPoint(t, p0, a, p2);
    const math::Point2 n = bezierNormalUnguarded(t, p0, a, p2);
    return {b.x + o * n.x, b.y + o * n.y};
}

// 0.0001 steps over two units of t: far more than any finite curve needs to
// cover a twentieth of its own length, so only a step it can never cover ends here.
constexpr int kMaxSampleSteps = 20000;
// A sampling yields about 20; the cap only bounds curves whose length rounds badly.
constexpr std::size_t kMaxSamples = 64;
// Shorter moved curves are points (their length is rounding error) and get no samples.
constexpr float kMinSampledLength = 0.01f;

}  // namespace

math::Point2 bezierPoint(float t, math::Point2 p0, math::Point2 a, math::Point2 p2) {
    const float u = 1.0f - t;
    const float w0 = u * u;
    const float w1 = 2.0f * t * u;
    const float w2 = t * t;
    return {w0 * p0.x + w1 * a.x + w2 * p2.x, w0 * p0.y + w1 * a.y + w2 * p2.y};
}

math::Point2 bezierNormal(float t, math::Point2 p0, math::Point2 a, math::Point2 p2) {
    const float from = t >= 1.0f ? 1.0f : t;
    float to = from + 0.01f;
    bool backward = false;
    if (to >= 1.0f) {
        to = 0.98f;
        backward = true;
    }
    const math::Point2 n = normalOfChord(bezierPoint(from, p0, a, p2), bezierPoint(to, p0, a, p2));
    if (backward) return {-n.x, -n.y};
    return n;
}

math::Point2 bezierNormalUnguarded(float t, math::Point2 p0, math::Point2 a, math::Point2 p2) {
    const float from = t >= 1.0f ? 1.0f : t;
    return normalOfChord(bezierPoint(from, p0, a, p2), bezierPoint(from + 0.01f, p0, a, p2));
}

float offsetCurveLength(float o, math::Point2 p0, math::Point2 a, math::Point2 p2) {
    math::Point2 previous = offsetPoint(0.0f, o, p0, a, p2);
    float length = 0.0f;
    for (float u = 0.0f; u <= 1.0f; u += 0.0001f) {
        const math::Point2 p = offsetPoint(u, o, p0, a, p2);
        length += distanceBetween(p, previous);
        previous = p;
    }
    return length;
}

float nextSampleParameter(float t, float step, float o, math::Point2 p0, math::Point2 a, math::Point2 p2) {
    math::Point2 previous = offsetPoint(t, o, p0, a, p2);
    float accumulated = 0.0f;
    float w = t;
    for (int i = 0; i < kMaxSampleSteps; ++i) {
        const math::Point2 p = offsetPoint(w, o, p0, a, p2);
        accumulated += distanceBetween(p, previous);
        if (accumulated >= step) return w;
        previous = p;
        w += 0.0001f;
    }
    return w;
}

void sampleOffsetCurve(TDCurve& out, float o, math::Point2 p0, math::Point2 a, math::Point2 p2) {
    const float length = offsetCurveLength(o, p0, a, p2);
    // A step of 0 would give the same parameter back forever; a curve of one
    // point still has a length of rounding errors.
    if (!(length >= kMinSampledLength) || !std::isfinite(length)) return;
    const float step = length / 20.0f;
    std::size_t count = 0;
    for (float t = 0.0f; t <= 1.0f && count < kMaxSamples; ++count) {
        const math::Point2 n = bezierNormal(t, p0, a, p2);
        const math::Point2 p = offsetPoint(t, o, p0, a, p2);
        out.push_back({n.x, n.y, p.x, p.y});
        t = nextSampleParameter(t, step, o, p0, a, p2);
    }
}

float stepAlongCurve(float t, float distance, float o, math::Point2 p0, math::Point2 a, math::Point2 p2) {
    if (!(t >= 0.0f)) t = 0.0f;  // also NaN: the walk below then ends within 1000 steps
    if (distance <= 0.0f) return t;
    math::Point2 previous = offsetPointUnguarded(t, o, p0, a, p2);
    float accumulated = 0.0f;
    float u = t;
    for (;;) {
        u += 0.001f;
        if (u > 1.0f) return 1.0f;
        const math::Point2 p = offsetPointUnguarded(u, o, p0, a, p2);
        accumulated += distanceBetween(p, previous);
        previous = p;
        if (accumulated >= distance) return u;
    }
}

float advanceOnSampledCurve(std::span<const TDCurveSample> samples, float progress, float distance) {
    if (samples.size() < 2) return 1.0f;
    const float segment = distanceBetween({samples[1].mX, samples[1].mY}, {samples[0].mX, samples[0].mY});
    if (!(segment > 0.0f)) return 1.0f;
    const float n = static_cast<float>(samples.size());
    const float result = progress + (distance / segment) * (1.0f / (n - 1.0f));
    if (!(result >= 0.0f)) return 0.0f;
    return result;
}

math::Point2 pointOnSampledCurve(std::span<const TDCurveSample> samples, float progress) {
    if (samples.empty()) return {};
    // Past 1 the segment index would run off the end.
    if (!(progress >= 0.0f)) progress = 0.0f;
    if (progress > 1.0f) progress = 1.0f;
    const std::size_t n = samples.size();
    const float count = static_cast<float>(n);
    const std::size_t b = static_cast<std::size_t>((count - 1.0f) * progress);
    const TDCurveSample& s = samples[b];
    if (b + 1 >= n) return {s.mX, s.mY};
    // The fraction is taken over n while the index is taken over n - 1, so the
    // walk ends a segment past the last sample, where the link itself ends.
    const float f = (progress - static_cast<float>(b) / count) * count;
    const TDCurveSample& next = samples[b + 1];
    return {s.mX + f * (next.mX - s.mX), s.mY + f * (next.mY - s.mY)};
}
