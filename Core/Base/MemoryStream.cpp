/*
 * Keeps bytes in one heap block with a shared read and write position. Read stops at the end,
 * while Write first asks Resize for room and then checks what it got. A size of 0 goes with a null
 * buffer, so both are changed together.
 */
#include "Core/Base/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Core/Base/ClampedSeek.h"

namespace base {

MemoryStream::MemoryStream(const void* data, std::uint32_t size) {
    if (size == 0) return;
    mBuffer = new (std::nothrow) unsigned char[size];
    if (mBuffer == nullptr) return;
    if (data != nullptr) {
        std::memcpy(mBuffer, data, size);
    } else {
        std::memset(mBuffer, 0, size);
    }
    // Set last, so a failed allocation leaves an empty stream.
    mSize = size;
}

MemoryStream::~MemoryStream() { delete[] mBuffer; }

std::uint32_t MemoryStream::Read(void* buffer, std::uint32_t count) {
    // The inner min keeps the subtraction from wrapping. With size 10 and position 8, a request
    // for 5 gives 2.
    const std::uint32_t k = std::min(count, mSize - std::min(mPosition, mSize));
    if (k == 0) return 0;
    std::memcpy(buffer, mBuffer + mPosition, k);
    mPosition += k;
    return k;
}

std::uint32_t MemoryStream::Write(const void* buffer, std::uint32_t count) {
    if (count == 0) return 0;
    // Compares by subtraction because position + count could wrap: at position 0xFFFFFFF0, 15
    // bytes pass and 16 are refused.
    if (count > 0xFFFFFFFFu - mPosition) return 0;
    if (count > mSize - std::min(mPosition, mSize)) {
        Resize(mPosition + count, /*keep=*/true);
        // A derived Resize may grow further; one that could not grow at all
        // leaves too little room, and the write is refused whole.
        if (mSize < mPosition || count > mSize - mPosition) return 0;
    }
    std::memcpy(mBuffer + mPosition, buffer, count);
    mPosition += count;
    return count;
}

std::uint32_t MemoryStream::Seek(std::int32_t offset, std::int32_t origin) {
    mPosition = ClampedSeek(mPosition, mSize, offset, origin);
    return mPosition;
}

void MemoryStream::Resize(std::uint32_t newSize, bool keep) {
    unsigned char* fresh = nullptr;
    if (newSize > 0) {
        fresh = new (std::nothrow) unsigned char[newSize];
        // The old block is still untouched here, which is why allocation comes before the delete.
        if (fresh == nullptr) return;
    }
    if (keep && mBuffer != nullptr && fresh != nullptr) {
        std::memcpy(fresh, mBuffer, std::min(mSize, newSize));
    }
    delete[] mBuffer;
    mBuffer = fresh;
    mSize = newSize;
    mPosition = std::min(mPosition, newSize);
}

}  // namespace base
