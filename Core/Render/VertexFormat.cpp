/*
 * Describes the vertex layouts the renderer knows and derives each one's FVF code from a small
 * table of elements. The first lookup constructs one Registry, whose constructor registers the
 * layouts in a fixed order; each registration appends a format and a matching cache creator at the
 * same index. The GetFormat methods bind each vertex type to its index and keep the reference.
 * TransformVertices3D then uses a format's position offset and stride to transform vertices
 * without knowing their type.
 */
#include "Core/Render/VertexFormat.h"

#include <cstring>
#include <memory>

#include "Core/Render/BufferDoubleCacheCreator.h"
#include "Core/Render/SVertex2D.h"
#include "Core/Render/SVertexGeom.h"
#include "Core/Render/SVertexRT.h"
#include "Core/Render/Transform3D.h"

namespace render {

namespace {

// The member order matters because the tables below use plain brace lists. Size is not always 4
// bytes per component: a packed colour has 4 components in 4 bytes.
struct ElementSpec {
    const char* name;
    std::uint32_t offset;
    std::uint32_t size;
    std::uint32_t components;
    std::int32_t kind;
};

struct Registry {
    std::vector<VertexFormat> formats;
    std::vector<std::unique_ptr<BufferDoubleCacheCreator>> creators;

    template <class T, std::size_t N>
    void Register(std::uint32_t cacheSize, std::uint32_t overflowSize, const ElementSpec (&specs)[N]) {
        VertexFormat format;
        format.index = static_cast<std::int32_t>(formats.size());
        format.cacheSize = cacheSize;
        format.overflowSize = overflowSize;
        // The stride comes from the type while the offsets come from the table, so the two must be
        // changed together.
        format.stride = sizeof(T);
        format.fvf = 0;
        std::int32_t texCoords = 0;
        for (const ElementSpec& spec : specs) {
            format.elements.push_back(BuildVertexElement(spec.name, spec.offset, spec.size, spec.kind,
                                                         texCoords, spec.components, format));
            if (spec.kind == ELEMENT_TEXCOORD) {
                format.texCoords.push_back({spec.components, spec.offset});
            }
        }
        // The position therefore has to be the first entry of every table.
        format.position = format.elements.front();
        // The count is known only after the loop. For SVertex2D, 0x4002, 0x040 and 0x080 with one
        // coordinate set, 0x100, give 0x41C2.
        if (texCoords >= 1 && texCoords <= 8) {
            format.fvf |= static_cast<std::uint32_t>(texCoords) << FVF_TEXCOUNT_SHIFT;
        }
        formats.push_back(format);
        creators.push_back(std::make_unique<BufferDoubleCacheCreatorConcrete<T>>());
    }

    Registry() {
        // The order fixes the format indices the device and the caches are found by.
        Register<SVertex2D>(40960, 10240,
                            {{"pos", 0, 16, 4, ELEMENT_POSITION_XYZW},
                             {"diff", 16, 4, 4, ELEMENT_DIFFUSE},
                             {"spec", 20, 4, 4, ELEMENT_SPECULAR},
                             {"tutv", 24, 8, 2, ELEMENT_TEXCOORD}});
        Register<SVertexGeom>(5120, 1024,
                              {{"pos", 0, 12, 3, ELEMENT_POSITION}, {"diff", 12, 4, 4, ELEMENT_DIFFUSE}});
        // Zero sizes mean no per-frame cache, but a creator is still added so that both vectors
        // keep the same indices.
        Register<SVertexRT>(0, 0,
                            {{"pos", 0, 16, 4, ELEMENT_POSITION_XYZW}, {"tutv", 16, 8, 2, ELEMENT_TEXCOORD}});
    }
};

const Registry& GetRegistry() {
    // The registry is const once built, so its vectors no longer grow and pointers into them stay
    // valid. Nothing run by its constructor may call GetRegistry, as the static would still be
    // initializing.
    static const Registry registry;
    return registry;
}

// Each set has a two-bit size code starting at bit 16: three components in set 1 give 1 << 18, or
// 0x40000. Set 8 would need a shift of 32, which is undefined for a 32-bit value, hence the early
// return.
std::uint32_t TexCoordSizeBits(std::uint32_t components, std::int32_t set) {
    const std::uint32_t shift = 16 + 2 * static_cast<std::uint32_t>(set);
    if (shift >= 32) {
        return 0;
    }
    switch (components) {
        case 1:
            return 3u << shift;
        case 3:
            return 1u << shift;
        case 4:
            return 2u << shift;
        default:
            return 0;  // 2 components is the default size
    }
}

}  // namespace

VertexElement BuildVertexElement(const char* name, std::uint32_t offset, std::uint32_t size,
                                 std::int32_t kind, std::int32_t& texCoordCounter, std::uint32_t components,
                                 VertexFormat& format) {
    VertexElement element;
    element.name = name;
    element.components = components;
    element.size = size;
    element.offset = offset;
    switch (kind) {
        case ELEMENT_POSITION:
            format.fvf |= FVF_XYZ;
            break;
        case ELEMENT_POSITION_XYZW:
            format.fvf |= FVF_XYZW;
            break;
        case ELEMENT_NORMAL:
            format.fvf |= FVF_NORMAL;
            break;
        case ELEMENT_DIFFUSE:
            format.fvf |= FVF_DIFFUSE;
            break;
        case ELEMENT_SPECULAR:
            format.fvf |= FVF_SPECULAR;
            break;
        case ELEMENT_TEXCOORD:
            // The counter is still this element's own set number here, so it must be advanced
            // afterwards.
            format.fvf |= TexCoordSizeBits(components, texCoordCounter);
            ++texCoordCounter;
            break;
        default:
            break;
    }
    return element;
}

std::int32_t GetVertexFormatCount() { return static_cast<std::int32_t>(GetRegistry().formats.size()); }

const VertexFormat* GetVertexFormat(std::int32_t index) {
    const Registry& registry = GetRegistry();
    if (index < 0 || static_cast<std::size_t>(index) >= registry.formats.size()) {
        return nullptr;
    }
    return &registry.formats[static_cast<std::size_t>(index)];
}

const BufferDoubleCacheCreator* GetBufferDoubleCacheCreator(std::int32_t index) {
    const Registry& registry = GetRegistry();
    if (index < 0 || static_cast<std::size_t>(index) >= registry.creators.size()) {
        return nullptr;
    }
    return registry.creators[static_cast<std::size_t>(index)].get();
}

// Asked for by every draw: looked up once.
const VertexFormat& SVertex2D::GetFormat() {
    // The index must match the registration order in Registry, and the dereference relies on it
    // being registered.
    static const VertexFormat& format = *GetVertexFormat(0);
    return format;
}
const VertexFormat& SVertexGeom::GetFormat() {
    static const VertexFormat& format = *GetVertexFormat(1);
    return format;
}
const VertexFormat& SVertexRT::GetFormat() {
    static const VertexFormat& format = *GetVertexFormat(2);
    return format;
}

void TransformVertices3D(void* data, const VertexFormat& format, std::uint32_t count,
                         math::Transform3D& transform) {
    // Only x, y and z are rewritten, so the fourth float of an XYZW position keeps its value. The
    // transform is not const because its matrix may be rebuilt.
    transform.TransformPositions(static_cast<std::uint8_t*>(data) + format.position.offset, format.stride,
                                 count);
}

}  // namespace render
