#pragma once
#include <cstdint>

#include "Core/Base/MemoryStream.h"

namespace render {

// The renderer's recorded command stream. It grows geometrically (by half, or to the
// request plus 1 KiB when that is more) and never shrinks; between frames it is
// rewound to position 0, not cleared, so a steady frame allocates nothing.
class CommandBuffer : public base::MemoryStream {
public:
    void Resize(std::uint32_t newSize, bool keep) override;
};

}  // namespace render
