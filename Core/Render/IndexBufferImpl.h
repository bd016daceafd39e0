#pragma once
#include <cstdint>

#include "Core/Render/Buffer.h"

namespace render {

// A device index buffer of 2- or 4-byte indices.
class IndexBufferImpl : public Buffer {
public:
    // Create sets the element size (the index size) and the capacity.
    explicit IndexBufferImpl(Render* render) : Buffer(render, 0) {}

    // Creates the device buffer of `count` indices; fails when one already exists.
    virtual ZMResultEnum Create(std::uint32_t indexSize, std::uint32_t count, bool dynamic) = 0;
};

}  // namespace render
