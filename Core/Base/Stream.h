#pragma once
// A byte stream: size, position, read, write and seek over a file, a memory
// block or a window of another stream. Sizes and positions are unsigned 32-bit;
// seek offsets are signed 32-bit. Multi-byte values are little-endian.
#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Base/String.h"

namespace base {

class Stream {
public:
    enum : std::int32_t { SEEK_FROM_START = 0, SEEK_FROM_CURRENT = 1, SEEK_FROM_END = 2 };

    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    virtual bool IsEof() { return false; }
    virtual std::uint32_t GetSize() = 0;
    virtual ~Stream() = default;
    // The bytes actually read or written; a short count is the caller's failure.
    virtual std::uint32_t Read(void* buffer, std::uint32_t count) = 0;
    virtual std::uint32_t Write(const void* buffer, std::uint32_t count) = 0;
    // Returns the new position; origin 0 start, 1 current, 2 end.
    virtual std::uint32_t Seek(std::int32_t offset, std::int32_t origin) = 0;

    // The 4 little-endian bytes of value; 1 when fewer were written.
    ZMResultEnum WriteValue(std::uint32_t value);

    // Copies count bytes after the source's position into this stream, or the
    // whole source from its start when count is 0xFFFFFFFF, through one buffer
    // of at most 1 MiB. Stops at a source read that gives no bytes or a short
    // write here: then 1, with the bytes moved so far left written.
    ZMResultEnum CopyFrom(Stream* source, std::uint32_t count);

    // Bytes between the position and the end (0 when the position is past it).
    std::uint32_t GetRemaining();
    // Moves to an absolute position of the full unsigned range, which a single
    // signed seek cannot reach; false when the stream did not end up there.
    bool SeekTo(std::uint32_t position);
};

// A u32 byte count, then that many bytes. The count is checked against the
// bytes left in the stream before anything is allocated; 1 (out unchanged)
// when the count is short or larger than the rest, 1 when the bytes come short.
ZMResultEnum ReadString(Stream* stream, String& out);
// A u32 count of UTF-16 units, then the units, 2 bytes each; checked as above.
ZMResultEnum ReadWString(Stream* stream, WString& out);
// The u32 unit count, then each unit; 1 at the first short write.
ZMResultEnum WriteWString(Stream* stream, const WString& s);

}  // namespace base
