#pragma once
#include <cstdint>

namespace render {

// One range handed out by a frame cache: `count` elements from `start` inside
// `buffer` (a VertexBuffer<T> or IndexBuffer<T>). Callers put buffer->GetImpl() into
// the draw state and pass `start` to Draw or DrawIndexed.
template <class B>
struct BufferAllocation {
    std::uint32_t start = 0;
    std::uint32_t count = 0;
    B* buffer = nullptr;
};

}  // namespace render
