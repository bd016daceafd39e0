#pragma once
#include <cstdint>

#include "Core/Render/Buffer.h"

namespace render {

struct VertexFormat;

// A device vertex buffer. The format index is kept here, not only in the backend, so
// the renderer can tell when a buffer change also needs a vertex-format change.
class VertexBufferImpl : public Buffer {
public:
    // Create sets the element size (the stride), the capacity and the format index.
    explicit VertexBufferImpl(Render* render) : Buffer(render, 0) {}

    // Creates the device buffer of `count` vertices; fails when one already exists.
    virtual ZMResultEnum Create(const VertexFormat& format, std::uint32_t count, bool dynamic) = 0;

    std::int32_t GetFormatIndex() const { return mFormatIndex; }

protected:
    std::int32_t mFormatIndex = 0;
};

}  // namespace render
