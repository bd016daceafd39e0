/*
 * Builds the shared stream operations on the virtual Read, Write, Seek and GetSize, so they work
 * for whatever stream implements those four. Numbers are split and assembled byte by byte, which
 * keeps the stored order independent of the machine. The string readers take a count first and
 * compare it with GetRemaining before they size a buffer. Failure is told by the return value
 * alone, and the position is not moved back after it.
 */
#include "Core/Base/Stream.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

namespace base {

namespace {

constexpr std::uint32_t kCopyChunk = 0x100000;

// A short read leaves *value untouched. The bytes 34 12 00 00 give 0x1234.
bool ReadU32(Stream* stream, std::uint32_t* value) {
    unsigned char bytes[4];
    if (stream->Read(bytes, 4) != 4) return false;
    *value = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
             (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return true;
}

}  // namespace

ZMResultEnum Stream::WriteValue(std::uint32_t value) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 24)};
    return Write(bytes, 4) == 4 ? RESULT_OK : RESULT_FAIL;
}

std::uint32_t Stream::GetRemaining() {
    const std::uint32_t size = GetSize();
    // A zero offset from the current position moves nothing and yields the position.
    const std::uint32_t position = Seek(0, SEEK_FROM_CURRENT);
    return position < size ? size - position : 0;
}

bool Stream::SeekTo(std::uint32_t position) {
    // The largest step a signed offset can hold. A target of 3000000000 takes two steps,
    // 2147483647 and then 852516353.
    constexpr std::uint32_t kStep = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
    std::uint32_t at = Seek(0, SEEK_FROM_START);
    if (at != 0) return false;
    while (at < position) {
        const std::uint32_t step = std::min(position - at, kStep);
        const std::uint32_t next = Seek(static_cast<std::int32_t>(step), SEEK_FROM_CURRENT);
        // A stream that stops elsewhere ends the loop here, which could otherwise run without
        // progress.
        if (next != at + step) return false;
        at = next;
    }
    return at == position;
}

ZMResultEnum Stream::CopyFrom(Stream* source, std::uint32_t count) {
    if (source == nullptr) return RESULT_FAIL;
    std::uint32_t n;
    if (count == 0xFFFFFFFFu) {
        n = source->GetSize();
        source->Seek(0, SEEK_FROM_START);
    } else {
        // A count beyond the source's end is cut to what is left and is not a failure.
        n = std::min(count, source->GetRemaining());
    }
    if (n == 0) return RESULT_OK;
    std::uint32_t chunk = std::min(n, kCopyChunk);
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[chunk]);
    if (!buffer) return RESULT_FAIL;
    while (n > 0) {
        const std::uint32_t got = source->Read(buffer.get(), chunk);
        if (got == 0) return RESULT_FAIL;  // the source ended early: never wait for more
        if (Write(buffer.get(), got) != got) return RESULT_FAIL;
        n -= std::min(got, n);
        // Shrinks the last request so that no source bytes beyond the count are consumed.
        chunk = std::min(chunk, n);
    }
    return RESULT_OK;
}

ZMResultEnum ReadString(Stream* stream, String& out) {
    std::uint32_t n = 0;
    if (!ReadU32(stream, &n)) return RESULT_FAIL;
    if (n > stream->GetRemaining()) return RESULT_FAIL;
    out.resize(n);
    if (n == 0) return RESULT_OK;
    return stream->Read(out.data(), n) == n ? RESULT_OK : RESULT_FAIL;
}

ZMResultEnum ReadWString(Stream* stream, WString& out) {
    std::uint32_t n = 0;
    if (!ReadU32(stream, &n)) return RESULT_FAIL;
    // Doubled in 64 bits: in 32 bits a count of 0x80000001 would wrap to 2 and pass the check
    // below.
    const std::uint64_t bytes = static_cast<std::uint64_t>(n) * 2;
    if (bytes > stream->GetRemaining()) return RESULT_FAIL;
    String raw(static_cast<std::size_t>(bytes), '\0');
    out.resize(n);
    if (n == 0) return RESULT_OK;
    const std::uint32_t got = stream->Read(raw.data(), static_cast<std::uint32_t>(bytes));
    // After a short read the whole units that arrived are still decoded, and an odd last byte is
    // dropped.
    for (std::uint32_t i = 0; i < got / 2; ++i) {
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                       (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
    }
    return got == bytes ? RESULT_OK : RESULT_FAIL;
}

ZMResultEnum WriteWString(Stream* stream, const WString& s) {
    // 0x7FFFFFFF units double to 0xFFFFFFFE bytes, which still fits the 32-bit write count.
    // Testing before the count goes out leaves the stream untouched on refusal.
    if (s.size() > 0x7FFFFFFFu) return RESULT_FAIL;
    if (stream->WriteValue(static_cast<std::uint32_t>(s.size())) != RESULT_OK) return RESULT_FAIL;
    String raw;
    raw.reserve(s.size() * 2);
    for (const char16_t unit : s) {
        raw.push_back(static_cast<char>(unit & 0xFF));
        raw.push_back(static_cast<char>(unit >> 8));
    }
    const auto bytes = static_cast<std::uint32_t>(raw.size());
    if (bytes == 0) return RESULT_OK;
    return stream->Write(raw.data(), bytes) == bytes ? RESULT_OK : RESULT_FAIL;
}

}  // namespace base
