#pragma once
// The emitters' random numbers: splitmix64, the same sequence on every
// platform and compiler for a given seed.
#include <cstdint>

namespace magic {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) : mState(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [value - spread, value + spread].
    float Around(float value, float spread) {
        if (spread == 0.0f) return value;
        return value + static_cast<float>((Unit() * 2.0 - 1.0) * spread);
    }

    // A seed for a copy, different for every copy number.
    static std::uint64_t Mix(std::uint64_t seed, std::uint64_t n) {
        Random r(seed ^ (n * 0xD1B54A32D192ED03ull));
        return r.Next();
    }

private:
    std::uint64_t mState;
};

}  // namespace magic
