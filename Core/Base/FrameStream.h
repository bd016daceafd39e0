#pragma once
// A read-only window onto bytes [base, base + length) of another stream: how
// pack entries are read. The inner stream is positioned anew before every read.
#include <cstdint>

#include "Core/Base/MaybeOwned.h"
#include "Core/Base/Stream.h"

namespace base {

class FrameStream : public Stream {
public:
    FrameStream(Stream* inner, bool ownsInner, std::uint32_t base, std::uint32_t length);
    ~FrameStream() override;

    bool IsEof() override { return mPosition == mLength; }
    std::uint32_t GetSize() override { return mLength; }
    // Reads what the inner stream gives of the window; a window that runs past
    // the inner stream's end yields only the bytes that exist.
    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    std::uint32_t Write(const void* buffer, std::uint32_t count) override;
    std::uint32_t Seek(std::int32_t offset, std::int32_t origin) override;

private:
    MaybeOwned<Stream> mInner;
    std::uint32_t mBase;
    std::uint32_t mPosition = 0;
    std::uint32_t mLength;
};

}  // namespace base
