#include "Core/Base/RandomFloat.h"

#include <cstdint>

namespace math {
namespace {

std::uint32_t g_counter = 0;

}  // namespace

float RandomFloat() {
    const std::uint32_t c = ++g_counter;
    std::uint32_t h = (c ^ 0xBC602Fu) * 0x9E3779B9u;
    h = h ^ (h << 6) ^ (h >> 26);
    h = h * 0x9E3779B9u;
    const std::uint32_t r = h + ((h >> 12) ^ (h << 5));
    // Rounded to single precision before scaling, as the sequence always was.
    const float rounded = static_cast<float>(static_cast<double>(r));
    return rounded * 0x1p-32f;
}

void ResetRandomFloat() { g_counter = 0; }

}  // namespace math
