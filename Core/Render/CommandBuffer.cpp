#include "Core/Render/CommandBuffer.h"

namespace render {

void CommandBuffer::Resize(std::uint32_t newSize, bool /*keep*/) {
    const auto grown = static_cast<std::uint64_t>(static_cast<double>(mSize) * 1.5);
    std::uint64_t target = newSize < grown ? grown : std::uint64_t{newSize} + 1024;
    if (target > 0xFFFFFFFFu) {
        target = 0xFFFFFFFFu;
    }
    // The recorded commands must survive growth, whatever the caller asked.
    base::MemoryStream::Resize(static_cast<std::uint32_t>(target), true);
}

}  // namespace render
