/*
 * Evaluates a keyed curve by finding the two keys around t and blending each channel between them;
 * a curve without keys gives zeros.
 */
#include "Platform/MagicParticles/Curve.h"

#include <utility>

namespace magic {

Curve::Curve(int channels, float value) : mChannels(channels) {
    Key k;
    k.v = {value, value, value};
    mKeys.push_back(k);
}

void Curve::SetKeys(int channels, std::vector<Key> keys) {
    mChannels = channels;
    mKeys = std::move(keys);
}

void Curve::Eval(float t, float* out) const {
    if (mKeys.empty()) {
        for (int c = 0; c < mChannels; ++c) out[c] = 0.0f;
        return;
    }
    const Key* a = &mKeys.front();
    const Key* b = a;
    if (t <= mKeys.front().t) {
        b = a;
    } else if (t >= mKeys.back().t) {
        a = b = &mKeys.back();
    } else {
        // Here t lies strictly between the first and last key, so a later key is found.
        for (std::size_t i = 1; i < mKeys.size(); ++i) {
            if (t < mKeys[i].t) {
                a = &mKeys[i - 1];
                b = &mKeys[i];
                break;
            }
        }
    }
    const float span = b->t - a->t;
    // Outside the keys a and b are the same, so f is 0. With keys 10 at 0.2 and 30 at 0.6, t = 0.3
    // gives f = 0.25 and the value 15.
    const float f = span > 0.0f ? (t - a->t) / span : 0.0f;
    for (int c = 0; c < mChannels; ++c) out[c] = a->v[c] + (b->v[c] - a->v[c]) * f;
}

}  // namespace magic
