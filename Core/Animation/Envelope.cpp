/*
 * Reads keyed curves from a stream and evaluates them at a given time. Evaluate first lets the
 * pre- or post-behaviour answer directly or move the time back into the keys' range, then finds
 * the pair of keys around it, and Interpolate blends that pair. Tangents are value changes over
 * the whole interval, not per unit of time, so a slope needs a division by the interval's length.
 * The keys must be in ascending time order, because the range and the interval search rely on it.
 */
#include "Core/Animation/Envelope.h"

#include <cmath>
#include <cstring>

#include "Core/Base/Stream.h"

namespace animation {

namespace {

constexpr float kIntervalSlack = 0.0002f;
constexpr float kBezierTolerance = 0.0001f;
// Bisection halves the parameter each time; a float has run out of bits long
// before this, so further rounds could never get closer.
constexpr int kMaxBisections = 64;

// Keys at the same time (or a previous/next key at key1's time) would divide
// by zero; such a ratio contributes nothing instead.
float Ratio(float numerator, float denominator) {
    return denominator != 0.0f ? numerator / denominator : 0.0f;
}

// The tangent leaving key0, chosen by key0's own shape even though the later key picks the curve.
// The ratio r rescales a change measured from previous to key1 down to this interval. Linear
// example: times 0, 1, 3 and values 0, 4, 6 give r = 2/3 and a tangent of 2/3 * (4 + 2) = 4, which
// is the overall slope 2 times the interval's length 2.
float OutTangent(const EnvelopeKey& key0, const EnvelopeKey& key1, const EnvelopeKey* previous) {
    const float d = key1.value - key0.value;
    const float r = previous != nullptr ? Ratio(key1.time - key0.time, key1.time - previous->time) : 0.0f;
    switch (key0.shape) {
        case EnvelopeKey::TCB: {
            const float a = (1.0f - key0.p1) * (1.0f + key0.p2) * (1.0f + key0.p3);
            const float b = (1.0f - key0.p1) * (1.0f - key0.p2) * (1.0f - key0.p3);
            return previous != nullptr ? r * (a * (key0.value - previous->value) + b * d) : b * d;
        }
        case EnvelopeKey::HERMITE:
        case EnvelopeKey::BEZIER:
            return previous != nullptr ? key0.p2 * r : key0.p2;
        case EnvelopeKey::LINEAR:
            return previous != nullptr ? r * (key0.value - previous->value + d) : d;
        case EnvelopeKey::BEZIER_2D: {
            const float v = key0.p4 * (key1.time - key0.time);
            // Slope of the handle times the interval's length. For a handle with almost no time
            // offset the factor 100000 (1 / 0.00001) replaces the division by nearly zero.
            return std::fabs(key0.p3) > 0.00001f ? v / key0.p3 : v * 100000.0f;
        }
        default:
            return 0.0f;
    }
}

// The counterpart for the tangent arriving at key1: key1's shape decides, and r scales by the span
// from key0 to next.
float InTangent(const EnvelopeKey& key0, const EnvelopeKey& key1, const EnvelopeKey* next) {
    const float d = key1.value - key0.value;
    const float r = next != nullptr ? Ratio(key1.time - key0.time, next->time - key0.time) : 0.0f;
    switch (key1.shape) {
        case EnvelopeKey::TCB: {
            const float a = (1.0f - key1.p1) * (1.0f - key1.p2) * (1.0f + key1.p3);
            const float b = (1.0f - key1.p1) * (1.0f + key1.p2) * (1.0f - key1.p3);
            return next != nullptr ? r * (b * (next->value - key1.value) + a * d) : a * d;
        }
        case EnvelopeKey::HERMITE:
        case EnvelopeKey::BEZIER:
            return next != nullptr ? key1.p1 * r : key1.p1;
        case EnvelopeKey::LINEAR:
            return next != nullptr ? r * (next->value - key1.value + d) : d;
        case EnvelopeKey::BEZIER_2D: {
            const float v = key1.p2 * (key1.time - key0.time);
            return std::fabs(key1.p1) > 0.00001f ? v / key1.p1 : v * 100000.0f;
        }
        default:
            return 0.0f;
    }
}

// A cubic Bezier in power form: s = 0 gives a, and at s = 1 the terms cancel to d.
float Bezier(float a, float b, float c, float d, float s) {
    return a + 3.0f * (b - a) * s + (3.0f * (c - b) - 3.0f * (b - a)) * s * s +
           (d - a - 3.0f * (c - b)) * s * s * s;
}

// The curve gives time and value both as functions of s, so s is first searched for until its time
// matches t, then used for the value. Halving works only while time rises with s, so the handles
// must not fold the curve back.
float Bezier2D(const EnvelopeKey& key0, const EnvelopeKey& key1, float t) {
    // A key0 of another shape has no handle time, so its control point lies a third of the way
    // along: keys at 0 and 3 put x1 at 1. Its value offset below is a third of p2 to match.
    const float x1 =
        key0.time + (key0.shape == EnvelopeKey::BEZIER_2D ? key0.p3 : (key1.time - key0.time) / 3.0f);
    const float x2 = key1.time + key1.p1;
    float lo = 0.0f;
    float hi = 1.0f;
    float s = 0.5f;
    for (int i = 0; i < kMaxBisections; ++i) {
        s = lo + (hi - lo) * 0.5f;
        const float x = Bezier(key0.time, x1, x2, key1.time, s);
        // The tolerance is in time units. Far from zero, neighbouring floats lie further apart
        // than this (about 0.00024 at 2048), so the search may instead end at the round limit with
        // the last s tried.
        if (std::fabs(t - x) <= kBezierTolerance) break;
        if (x > t) {
            hi = s;
        } else {
            lo = s;
        }
    }
    const float y1 = key0.value + (key0.shape == EnvelopeKey::BEZIER_2D ? key0.p4 : key0.p2 / 3.0f);
    const float y2 = key1.value + key1.p2;
    return Bezier(key0.value, y1, y2, key1.value, s);
}

// fmod keeps the sign of k, so comparing with zero also works for repetitions before the first
// key: -1 gives -1 and counts as odd.
bool IsOdd(float k) { return std::fmod(k, 2.0f) != 0.0f; }

// The value at t between two neighbouring keys, shaped by the later key;
// previous and next (when there are such keys) shape the tangents.
float Interpolate(const EnvelopeKey& key0, const EnvelopeKey& key1, const EnvelopeKey* previous,
                  const EnvelopeKey* next, float t) {
    // Exact hits return the key's own value, which is also how a stepped key takes effect at its
    // own time.
    if (t == key0.time) return key0.value;
    if (t == key1.time) return key1.value;
    const float dt = key1.time - key0.time;
    if (dt == 0.0f) return key1.value;  // two keys at one time: the later one holds
    const float u = (t - key0.time) / dt;

    switch (key1.shape) {
        case EnvelopeKey::TCB:
        case EnvelopeKey::HERMITE:
        case EnvelopeKey::BEZIER: {
            // Hermite weights: h1 and h2 blend the values, h3 and h4 the tangents. At u = 0.5 they
            // are 0.5, 0.5, 0.125 and -0.125. No factor dt appears because the tangents already
            // cover the whole interval.
            const float u2 = u * u;
            const float u3 = u2 * u;
            const float h2 = 3.0f * u2 - 2.0f * u3;
            const float h1 = 1.0f - h2;
            const float h4 = u3 - u2;
            const float h3 = h4 - u2 + u;
            return h1 * key0.value + h2 * key1.value + h3 * OutTangent(key0, key1, previous) +
                   h4 * InTangent(key0, key1, next);
        }
        case EnvelopeKey::LINEAR:
            return key0.value + u * (key1.value - key0.value);
        case EnvelopeKey::STEPPED:
            return key0.value;
        case EnvelopeKey::BEZIER_2D:
            return Bezier2D(key0, key1, t);
        default:
            return 0.0f;
    }
}

}  // namespace

ZMResultEnum Envelope::Read(base::Stream* stream) {
    mKeys.clear();
    std::uint32_t header[3];
    if (stream == nullptr || stream->Read(header, sizeof header) != sizeof header) return RESULT_FAIL;
    const std::uint32_t count = header[0];
    // The count comes from the file: it must fit in what the stream still holds.
    if (count > stream->GetRemaining() / sizeof(EnvelopeKey)) return RESULT_FAIL;
    std::vector<EnvelopeKey> keys(count);
    const std::uint32_t bytes = count * static_cast<std::uint32_t>(sizeof(EnvelopeKey));
    if (bytes > 0 && stream->Read(keys.data(), bytes) != bytes) return RESULT_FAIL;
    // Assigned only once every read has succeeded; a failed read keeps the earlier behaviours,
    // though the keys are already cleared.
    mPre = header[1];
    mPost = header[2];
    mKeys = std::move(keys);
    return RESULT_OK;
}

float Envelope::Evaluate(float t) const {
    const size_t n = mKeys.size();
    if (n == 0) return 0.0f;
    const EnvelopeKey& first = mKeys.front();
    const EnvelopeKey& last = mKeys.back();
    // A single key has no interval, so its value holds at every time and the behaviours are not
    // consulted.
    if (n == 1) return first.value;
    if (std::isnan(t)) return first.value;
    // An infinite time has no position within a repetition (the mapping would subtract infinity
    // from infinity), so the nearest end's value is returned whatever the behaviour.
    if (std::isinf(t)) return t < 0.0f ? first.value : last.value;

    const float span = last.time - first.time;
    float offset = 0.0f;

    // Where t falls within the keys' range, and which repetition k it is in.
    float mapped = first.time;
    float k = 0.0f;
    if (span != 0.0f) {
        const float m = std::floor((t - first.time) / span);
        mapped = t - span * m;
        // The half rounds the quotient to the nearest whole number before trunc, so division error
        // cannot shift k. Keys from 0 to 10: t = 25 maps to 5 with k = 2, and t = -5 maps to 5
        // with k = -1.
        const float h = mapped > t ? 0.5f : -0.5f;
        k = -std::trunc((mapped - t) / span + h);
    }
    // Mirrored within the range; the plain "span - t" is only right when the
    // first key is at time 0.
    const float mirrored = first.time + last.time - mapped;

    // Outside the keys: the behaviour either gives the value at once or moves t
    // back into the range (with an offset for offset repeat).
    const bool before = t < first.time;
    if (before || t > last.time) {
        switch (before ? mPre : mPost) {
            case RESET:
                return 0.0f;
            case CONSTANT:
                return before ? first.value : last.value;
            case REPEAT:
                t = mapped;
                break;
            case OSCILLATE:
                // Odd repetitions run backwards: with keys from 0 to 10, t = 13 maps to 3 with k =
                // 1 and is read at 7.
                t = IsOdd(k) ? mirrored : mapped;
                break;
            case OFFSET_REPEAT:
                t = mapped;
                offset = k * (last.value - first.value);
                break;
            case LINEAR: {
                if (before) {
                    const EnvelopeKey& second = mKeys[1];
                    // Continues in a straight line from the first key. Linear keys (time 0, value
                    // 0) and (time 2, value 10) have tangent 10 and slope 5, so t = -1 gives -5.
                    return first.value + Ratio(OutTangent(first, second, nullptr), second.time - first.time) *
                                             (t - first.time);
                }
                const EnvelopeKey& beforeLast = mKeys[n - 2];
                return last.value + Ratio(InTangent(beforeLast, last, nullptr), last.time - beforeLast.time) *
                                        (t - last.time);
            }
            default:
                break;
        }
    }

    size_t i = 0;
    bool found = false;
    for (; i + 1 < n; ++i) {
        // Takes the first interval that ends at or after t. The slack keeps a time that rounding
        // pushed just past a key in the interval ending there.
        if (t <= mKeys[i + 1].time + kIntervalSlack) {
            found = true;
            break;
        }
    }
    const EnvelopeKey* previous = nullptr;
    const EnvelopeKey* next = nullptr;
    if (found) {
        if (i > 0) previous = &mKeys[i - 1];
        if (i + 2 < n) next = &mKeys[i + 2];
    } else {
        // Past the last key with an unknown behaviour value: the last interval's curve is
        // extended, without neighbours for its tangents.
        i = n - 2;
    }
    const EnvelopeKey& key0 = mKeys[i];
    const EnvelopeKey& key1 = mKeys[i + 1];

    return Interpolate(key0, key1, previous, next, t) + offset;
}

}  // namespace animation
