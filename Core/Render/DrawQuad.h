#pragma once
#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Render/Point2.h"
#include "Core/Render/Point4.h"

namespace render {

struct SVertex2D;
struct VertexFormat;

// Four vertices from corner 0 to corner 1 (clockwise from the top-left on screen)
// and six indices of the triangles 0-1-2 and 0-2-3 from `baseIndex`. Colours are
// the caller's.
void WriteQuad(SVertex2D* vertices, std::uint16_t* indices, std::uint32_t baseIndex,
               const math::Point4& corner0, const math::Point4& corner1, const math::Point2& uv0,
               const math::Point2& uv1);

// Moves `count` positions up and left by half a pixel so texel centres land on pixel
// centres, and zeroes their z. Result 0.
ZMResultEnum OffsetHalfPixel(void* vertices, const VertexFormat& format, std::uint32_t count);

}  // namespace render
