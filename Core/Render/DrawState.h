#pragma once
#include <cstdint>

#include "Core/Render/BlendMode.h"
#include "Core/Render/Rect.h"

namespace render {

class Texture;
class ShaderImpl;
class VertexBufferImpl;
class IndexBufferImpl;

// The pipeline state a draw asks for. The renderer compares it field by field with
// what it last recorded and writes only the differences.
struct DrawState {
    Texture* target = nullptr;  // null: the back buffer
    // Map design units to target pixels for the scissor rectangle.
    float viewportScaleX = 1.0f;
    float viewportScaleY = 1.0f;
    float viewportOffsetX = 0.0f;
    float viewportOffsetY = 0.0f;
    ShaderImpl* shader = nullptr;
    VertexBufferImpl* vertexBuffer = nullptr;
    IndexBufferImpl* indexBuffer = nullptr;  // null: not indexed
    std::int32_t blendMode = BLEND_OPAQUE;
    std::uint8_t scissorEnable = 0;
    math::Rect scissorRect;  // design units
    std::uint8_t depthEnable = 0;
    std::uint8_t depthWrite = 1;
};

}  // namespace render
