/*
 * Shifts positions inside vertices of varying layout, stepping by the stride and using memcpy
 * because the raw bytes need not be aligned for floats.
 */
#include "Core/Render/DrawQuad.h"

#include <cstring>

#include "Core/Render/VertexFormat.h"

namespace render {

ZMResultEnum OffsetHalfPixel(void* vertices, const VertexFormat& format, std::uint32_t count) {
    // A two-component position has no z, and writing one would overwrite whatever follows it.
    const bool hasZ = format.position.components >= 3;
    auto* position = static_cast<std::uint8_t*>(vertices) + format.position.offset;
    for (std::uint32_t k = 0; k < count; ++k, position += format.stride) {
        float p[2];
        std::memcpy(p, position, sizeof p);
        p[0] -= 0.5f;
        p[1] -= 0.5f;
        std::memcpy(position, p, sizeof p);
        if (hasZ) {
            const float z = 0.0f;
            std::memcpy(position + sizeof p, &z, sizeof z);
        }
    }
    return RESULT_OK;
}

}  // namespace render
