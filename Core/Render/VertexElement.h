#pragma once
#include <cstdint>
#include <string>

namespace render {

// One field of a vertex layout.
struct VertexElement {
    std::string name;
    std::uint32_t components = 0;
    std::uint32_t size = 0;    // bytes
    std::uint32_t offset = 0;  // bytes from the start of the vertex
};

}  // namespace render
