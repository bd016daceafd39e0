#pragma once

namespace render {

struct VertexFormat;

// Drawing a render target onto the back buffer.
struct SVertexRT {
    float x, y, z, w;
    float u, v;

    static const VertexFormat& GetFormat();
};

static_assert(sizeof(SVertexRT) == 24);

}  // namespace render
