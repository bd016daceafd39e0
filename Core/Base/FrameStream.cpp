#include "Core/Base/FrameStream.h"

#include <algorithm>

#include "Core/Base/ClampedSeek.h"

namespace base {

FrameStream::FrameStream(Stream* inner, bool ownsInner, std::uint32_t base, std::uint32_t length)
    : mInner(inner, ownsInner), mBase(base), mLength(length) {}

FrameStream::~FrameStream() = default;

std::uint32_t FrameStream::Read(void* buffer, std::uint32_t count) {
    const std::uint32_t k = std::min(count, mLength - std::min(mPosition, mLength));
    if (k == 0 || !mInner) return 0;
    const std::uint64_t at = static_cast<std::uint64_t>(mBase) + mPosition;
    // An absolute position past 2 GiB needs more than one signed seek; reading
    // after a seek that did not arrive would take bytes from the wrong place.
    if (at > 0xFFFFFFFFu || !mInner->SeekTo(static_cast<std::uint32_t>(at))) return 0;
    const std::uint32_t got = mInner->Read(buffer, k);
    mPosition += std::min(got, k);
    return std::min(got, k);
}

std::uint32_t FrameStream::Write(const void* /*buffer*/, std::uint32_t /*count*/) { return 0; }

std::uint32_t FrameStream::Seek(std::int32_t offset, std::int32_t origin) {
    mPosition = ClampedSeek(mPosition, mLength, offset, origin);
    return mPosition;
}

}  // namespace base
