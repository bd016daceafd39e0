#pragma once
// A Win32 file handle with the path it was opened with. It lives beside the
// streams in the base library (not in Core/File) because base::FileStream holds
// one, and the base library must not depend on the file library.
#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Base/String.h"

namespace file {

class FileHandleWin32 {
public:
    // Access codes: 0 read, 1 write, 2 read and write (anything else: none).
    // Disposition codes: 0 create always, 1 create new, 2 open existing.
    enum : int { ACCESS_READ = 0, ACCESS_WRITE = 1, ACCESS_READ_WRITE = 2 };
    enum : int { CREATE_ALWAYS_CODE = 0, CREATE_NEW_CODE = 1, OPEN_EXISTING_CODE = 2 };

    FileHandleWin32() = default;
    FileHandleWin32(const FileHandleWin32&) = delete;
    FileHandleWin32& operator=(const FileHandleWin32&) = delete;
    virtual ~FileHandleWin32();

    // Stores the path first; 1 when the file cannot be opened. A handle that
    // is still open is closed first rather than left behind.
    ZMResultEnum Open(const base::WString& path, int access, int disposition);
    // 0 and cleared when an open handle was closed; 1 (state kept) otherwise.
    ZMResultEnum Close();

    bool IsOpen() const;
    const base::WString& GetPath() const { return mPath; }

    // One ReadFile / WriteFile; the count moved, 0 on failure or when closed.
    std::uint32_t Read(void* buffer, std::uint32_t count);
    std::uint32_t Write(const void* buffer, std::uint32_t count);
    // SetFilePointer with a signed 32-bit distance (method 0 begin, 1 current,
    // 2 end); false when it failed, leaving the position where it was.
    bool SetPointer(std::int32_t offset, int method, std::uint32_t* position);
    // The full 64-bit size, or false when closed.
    bool GetSize(std::uint64_t* size) const;
    // Pushes written bytes to the disk; 1 when closed or when that fails.
    ZMResultEnum Flush();

private:
    void* mHandle = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));
    base::WString mPath;
};

// Renames from over to in one step, so a reader sees the old file or the new
// one whole (how every written file is published); 1 on failure.
ZMResultEnum ReplaceFileWith(const base::WString& from, const base::WString& to);
// Deletes a file; 1 when it does not exist or cannot be deleted.
ZMResultEnum DeleteFilePath(const base::WString& path);

}  // namespace file
