#pragma once
#include <cstdint>

namespace render {

struct VertexFormat;

// Textured sprites and text.
struct SVertex2D {
    float x, y, z, w;
    std::uint32_t diffuse;   // ARGB
    std::uint32_t specular;  // ARGB; green and blue carry the tint shader's weights
    float u, v;

    static const VertexFormat& GetFormat();
};

static_assert(sizeof(SVertex2D) == 32);

}  // namespace render
