#pragma once
#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Render/GraphicsFriend.h"
#include "Core/Render/PrimitiveType.h"

namespace render {

class DrawParam;
class IndexBufferImpl;
class Shader;
class VertexBufferImpl;
struct VertexFormat;

// A draw of caller-made vertices (lines, filled rectangles, vertex lists) already in
// a cache buffer. The format is one of the registered formats, which live until exit.
class DrawCustomParam : public GraphicsFriend {
public:
    explicit DrawCustomParam(Graphics* graphics) : GraphicsFriend(graphics) {}
    DrawCustomParam(const DrawCustomParam& other) = default;
    DrawCustomParam& operator=(const DrawCustomParam&) = delete;

    // Nothing is drawn without vertex data (the caches could not supply it).
    ZMResultEnum Draw(DrawParam* transform);

    // Primitives drawn from `n` vertices or indices of `type`.
    static std::int32_t DerivePrimitiveCount(PrimitiveType type, std::int32_t n);

    PrimitiveType mType = PRIMITIVE_TRIANGLE_LIST;
    void* mVertices = nullptr;
    const VertexFormat* mFormat = nullptr;
    std::int32_t mStartVertex = 0;
    std::int32_t mVertexCount = 0;
    VertexBufferImpl* mVertexBuffer = nullptr;
    std::int32_t mStartIndex = 0;
    std::int32_t mIndexCount = 0;
    IndexBufferImpl* mIndexBuffer = nullptr;  // null: not indexed
    Shader* mShader = nullptr;
    std::int32_t mPrimitiveCount = 0;  // 0: derived when drawn
};

}  // namespace render
