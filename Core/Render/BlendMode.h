/*
 * Blend choices held as 32-bit integers, the width of CMD_BLEND_MODE's operand.
 */
#pragma once
#include <cstdint>

namespace render {

enum BlendMode : std::int32_t {
    BLEND_OPAQUE = 0,
    BLEND_ALPHA = 1,
    BLEND_ADDITIVE = 2,
};

}  // namespace render
