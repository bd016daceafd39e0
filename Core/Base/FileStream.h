#pragma once
// A stream over a Win32 file handle. It reports no errors of its own: a failed
// read or write gives 0, a failed seek leaves the position and returns it.
#include <cstdint>

#include "Core/Base/FileHandleWin32.h"
#include "Core/Base/Stream.h"

namespace base {

class FileStream : public Stream {
public:
    FileStream() = default;
    ~FileStream() override = default;

    // Always false, also at the end of the file: readers work from GetSize.
    bool IsEof() override { return false; }
    // 0 when closed. A file of 4 GiB or more reports 0xFFFFFFFF: the range of
    // a stream, so everything read stays within the file.
    std::uint32_t GetSize() override;
    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    std::uint32_t Write(const void* buffer, std::uint32_t count) override;
    std::uint32_t Seek(std::int32_t offset, std::int32_t origin) override;

    ZMResultEnum Open(const WString& path, int access, int disposition) {
        return mFile.Open(path, access, disposition);
    }
    file::FileHandleWin32& GetHandle() { return mFile; }

private:
    file::FileHandleWin32 mFile;
};

}  // namespace base
