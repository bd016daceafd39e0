#pragma once
#include <cstdint>

namespace render {

struct VertexFormat;

// Coloured lines and rectangles.
struct SVertexGeom {
    float x, y, z;
    std::uint32_t diffuse;  // ARGB

    static const VertexFormat& GetFormat();
};

static_assert(sizeof(SVertexGeom) == 16);

}  // namespace render
