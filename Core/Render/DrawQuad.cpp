#include "Core/Render/DrawQuad.h"

#include <cstring>

#include "Core/Render/SVertex2D.h"
#include "Core/Render/VertexFormat.h"

namespace render {

void WriteQuad(SVertex2D* v, std::uint16_t* indices, std::uint32_t baseIndex, const math::Point4& a,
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

ZMResultEnum OffsetHalfPixel(void* vertices, const VertexFormat& format, std::uint32_t count) {
    const std::size_t floats = format.position.components >= 3 ? 3 : 2;
    auto* position = static_cast<std::uint8_t*>(vertices) + format.position.offset;
    for (std::uint32_t k = 0; k < count; ++k, position += format.stride) {
        float p[3];
        std::memcpy(p, position, floats * sizeof(float));
        p[0] -= 0.5f;
        p[1] -= 0.5f;
        p[2] = 0.0f;
        std::memcpy(position, p, floats * sizeof(float));
    }
    return RESULT_OK;
}

}  // namespace render
