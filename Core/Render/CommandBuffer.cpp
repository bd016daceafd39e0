/*
 * Holds the slow path of recording: when Reserve finds too little room, Grow resizes the stream
 * and checks again, setting the sticky failure if it still falls short.
 */
#include "Core/Render/CommandBuffer.h"

namespace render {

void CommandBuffer::Resize(std::uint32_t newSize, bool /*keep*/) {
    const auto grown = static_cast<std::uint64_t>(static_cast<double>(mSize) * 1.5);
    // From 1000 bytes, a request for 1200 gives 1500, while one for 1600 gives 2624.
    std::uint64_t target = newSize < grown ? grown : std::uint64_t{newSize} + 1024;
    if (target > mSizeLimit) {
        target = mSizeLimit;
    }
    if (target <= mSize) {
        return;
    }
    // The recorded commands must survive growth, whatever the caller asked.
    base::MemoryStream::Resize(static_cast<std::uint32_t>(target), true);
}

bool CommandBuffer::Grow(std::uint32_t count) {
    // Keeps mPosition + count from wrapping past 32 bits.
    if (count <= 0xFFFFFFFFu - mPosition) {
        Resize(mPosition + count, true);
        // Resize reports nothing and may stop at the size limit, so the room is measured again.
        if (mPosition <= mSize && count <= mSize - mPosition) {
            return true;
        }
    }
    mFailed = true;
    return false;
}

std::uint32_t CommandBuffer::Write(const void* buffer, std::uint32_t count) {
    if (count == 0) {
        return 0;
    }
    if (!Reserve(count)) {
        return 0;
    }
    return base::MemoryStream::Write(buffer, count);
}

std::uint32_t CommandBuffer::Seek(std::int32_t offset, std::int32_t origin) {
    const std::uint32_t position = base::MemoryStream::Seek(offset, origin);
    if (position == 0) {
        mFailed = false;
    }
    return position;
}

}  // namespace render
