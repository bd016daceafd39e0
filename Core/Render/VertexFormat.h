#pragma once
#include <cstdint>
#include <vector>

#include "Core/Render/VertexElement.h"

namespace math {
class Transform3D;
}

namespace render {

class BufferDoubleCacheCreator;

// Element kinds and the fixed-function vertex code (FVF) bits they declare.
enum VertexElementKind : std::int32_t {
    ELEMENT_POSITION = 0,       // 3 floats
    ELEMENT_POSITION_XYZW = 1,  // 4 floats, already transformed
    ELEMENT_NORMAL = 2,
    ELEMENT_DIFFUSE = 3,   // packed ARGB
    ELEMENT_SPECULAR = 4,  // packed ARGB
    ELEMENT_TEXCOORD = 5,
};

constexpr std::uint32_t FVF_XYZ = 0x002;
constexpr std::uint32_t FVF_XYZW = 0x4002;
constexpr std::uint32_t FVF_NORMAL = 0x010;
constexpr std::uint32_t FVF_DIFFUSE = 0x040;
constexpr std::uint32_t FVF_SPECULAR = 0x080;
constexpr std::uint32_t FVF_TEXCOUNT_SHIFT = 8;

// A vertex layout: where the position and texture coordinates lie (so transforms
// work on any format), the FVF code the device declares, and the size of the
// per-frame cache the renderer keeps for it.
struct VertexFormat {
    struct TexCoord {
        std::uint32_t components = 0;
        std::uint32_t offset = 0;
    };

    std::int32_t index = 0;          // registration order
    std::uint32_t cacheSize = 0;     // vertices per main cache buffer
    std::uint32_t overflowSize = 0;  // vertices per overflow buffer; both 0: no cache
    std::uint32_t stride = 0;        // bytes per vertex
    std::uint32_t fvf = 0;
    VertexElement position;  // copy of the first element
    std::vector<VertexElement> elements;
    std::vector<TexCoord> texCoords;
};

// Builds one element and ORs its FVF bits into `format`. `texCoordCounter` counts the
// texture-coordinate elements of the format so far; a texture-coordinate element
// advances it.
VertexElement BuildVertexElement(const char* name, std::uint32_t offset, std::uint32_t size,
                                 std::int32_t kind, std::int32_t& texCoordCounter, std::uint32_t components,
                                 VertexFormat& format);

// The registered formats: SVertex2D (0), SVertexGeom (1), SVertexRT (2). They are
// registered on first use of any of these lookups, in that order, and live until exit.
std::int32_t GetVertexFormatCount();
// Null for an index that is not registered.
const VertexFormat* GetVertexFormat(std::int32_t index);
const BufferDoubleCacheCreator* GetBufferDoubleCacheCreator(std::int32_t index);

// Transforms the positions (x, y, z) of `count` vertices in place, walking by the
// format's stride from its position element.
void TransformVertices3D(void* data, const VertexFormat& format, std::uint32_t count,
                         math::Transform3D& transform);

}  // namespace render
