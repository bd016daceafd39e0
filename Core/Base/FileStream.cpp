/*
 * Forwards stream calls to one Win32 file handle, narrowing its 64-bit size to the 32-bit range of
 * a stream.
 */
#include "Core/Base/FileStream.h"

namespace base {

std::uint32_t FileStream::GetSize() {
    std::uint64_t size = 0;
    if (!mFile.GetSize(&size)) return 0;
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
}

std::uint32_t FileStream::Read(void* buffer, std::uint32_t count) { return mFile.Read(buffer, count); }

std::uint32_t FileStream::Write(const void* buffer, std::uint32_t count) {
    return mFile.Write(buffer, count);
}

std::uint32_t FileStream::Seek(std::int32_t offset, std::int32_t origin) {
    std::uint32_t position = 0;
    if (mFile.SetPointer(offset, origin, &position)) return position;
    // A move by zero fetches the unchanged position after a failed seek; if that fails too, the
    // result is 0.
    if (mFile.SetPointer(0, SEEK_FROM_CURRENT, &position)) return position;
    return 0;
}

}  // namespace base
