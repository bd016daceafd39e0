#pragma once
#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Render/Point2.h"
#include "Core/Render/Point4.h"
#include "Core/Render/SVertex2D.h"

namespace render {

struct VertexFormat;

// Four vertices from corner 0 to corner 1 (clockwise from the top-left on screen)
// and six indices of the triangles 0-1-2 and 0-2-3 from `baseIndex`. Colours are
// the caller's.
inline void WriteQuad(SVertex2D* v, std::uint16_t* indices, std::uint32_t baseIndex, const math::Point4& a,
                      const math::Point4& b, const math::Point2& uv0, const math::Point2& uv1) {
    auto set = [](SVertex2D& out, float x, float y, float z, float w, float u, float vv) {
        out.x = x;
        out.y = y;
        out.z = z;
        out.w = w;
        out.u = u;
        out.v = vv;
    };
    set(v[0], a.x, a.y, a.z, a.w, uv0.x, uv0.y);
    set(v[1], b.x, a.y, a.z, a.w, uv1.x, uv0.y);
    set(v[2], b.x, b.y, b.z, b.w, uv1.x, uv1.y);
    set(v[3], a.x, b.y, b.z, b.w, uv0.x, uv1.y);
    const std::uint32_t order[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k) {
        indices[k] = static_cast<std::uint16_t>(baseIndex + order[k]);
    }
}

// Moves `count` positions up and left by half a pixel so texel centres land on pixel
// centres, and zeroes their z. Result 0.
ZMResultEnum OffsetHalfPixel(void* vertices, const VertexFormat& format, std::uint32_t count);
// The same for an array of SVertex2D.
inline void OffsetHalfPixel(SVertex2D* vertices, std::uint32_t count) {
    for (std::uint32_t k = 0; k < count; ++k) {
        vertices[k].x -= 0.5f;
        vertices[k].y -= 0.5f;
        vertices[k].z = 0.0f;
    }
}

}  // namespace render
