#pragma once
// The seek rule of the engine's streams over a known size: the target is
// taken relative to the start, the position or the end, and clamped into
// [0, size], so no offset, however large or negative, leaves the stream.
// An unknown origin keeps the position.
#include <algorithm>
#include <cstdint>

#include "Core/Base/Stream.h"

namespace base {

inline std::uint32_t ClampedSeek(std::uint32_t position, std::uint32_t size, std::int32_t offset,
                                 std::int32_t origin) {
    std::int64_t target;
    switch (origin) {
        case Stream::SEEK_FROM_START:
            target = offset;
            break;
        case Stream::SEEK_FROM_CURRENT:
            target = static_cast<std::int64_t>(position) + offset;
            break;
        case Stream::SEEK_FROM_END:
            target = static_cast<std::int64_t>(size) + offset;
            break;
        default:
            return position;
    }
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(target, 0, size));
}

}  // namespace base
