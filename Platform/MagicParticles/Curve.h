#pragma once
// A value over a particle's life: keys at life fractions 0..1, linear between
// them, held flat before the first and after the last. One to three channels.
#include <array>
#include <vector>

namespace magic {

class Curve {
public:
    static constexpr int kMaxKeys = 16;

    struct Key {
        float t = 0.0f;
        std::array<float, 3> v{};
    };

    Curve() = default;
    // A curve that is `value` everywhere, in every channel.
    explicit Curve(int channels, float value);

    int Channels() const { return mChannels; }
    const std::vector<Key>& Keys() const { return mKeys; }
    // Keys must come in ascending t; the reader checks that.
    void SetKeys(int channels, std::vector<Key> keys);

    // Writes Channels() values for life fraction t.
    void Eval(float t, float* out) const;

private:
    int mChannels = 1;
    std::vector<Key> mKeys;
};

}  // namespace magic
