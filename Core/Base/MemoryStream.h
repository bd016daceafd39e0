#pragma once
// A stream over an owned, growable byte buffer. Reads, writes and seeks never
// fail, except a write that would pass the 4 GiB range or cannot get memory
// (it then writes nothing and returns 0).
#include <cstdint>

#include "Core/Base/Stream.h"

namespace base {

class MemoryStream : public Stream {
public:
    MemoryStream() = default;
    // A copy of size bytes of data, position 0.
    MemoryStream(const void* data, std::uint32_t size);
    ~MemoryStream() override;

    bool IsEof() override { return mPosition == mSize; }
    std::uint32_t GetSize() override { return mSize; }
    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    // Grows through Resize (position + count, true) when the write passes the
    // end, so a derived class decides how far to grow.
    std::uint32_t Write(const void* buffer, std::uint32_t count) override;
    std::uint32_t Seek(std::int32_t offset, std::int32_t origin) override;
    // With keep, the first min(size, newSize) bytes survive; otherwise the
    // contents are undefined. The position is kept within the new size. When
    // memory runs out nothing changes.
    virtual void Resize(std::uint32_t newSize, bool keep);

    const unsigned char* GetData() const { return mBuffer; }
    unsigned char* GetData() { return mBuffer; }
    std::uint32_t GetPosition() const { return mPosition; }

protected:
    unsigned char* mBuffer = nullptr;
    std::uint32_t mPosition = 0;
    std::uint32_t mSize = 0;
};

}  // namespace base
