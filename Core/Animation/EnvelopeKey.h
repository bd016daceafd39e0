#pragma once
#include <cstdint>

namespace animation {

// One key of an envelope; 36 bytes, the same in memory and in the file.
struct EnvelopeKey {
    enum Shape : std::uint32_t { TCB = 0, HERMITE = 1, BEZIER = 2, LINEAR = 3, STEPPED = 4, BEZIER_2D = 5 };

    float value = 0.0f;
    float time = 0.0f;
    std::uint32_t shape = TCB;
    // TCB: tension, continuity, bias. Hermite/Bezier: incoming, outgoing tangent.
    // 2D Bezier: incoming handle time and value offsets, then the outgoing ones.
    float p1 = 0.0f, p2 = 0.0f, p3 = 0.0f, p4 = 0.0f, p5 = 0.0f, p6 = 0.0f;
};

static_assert(sizeof(EnvelopeKey) == 36, "the key is read from the file as it stands");

}  // namespace animation
