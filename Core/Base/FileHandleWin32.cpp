/*
 * Wraps one Win32 file handle for reading, writing, seeking and sizing, beside two free functions
 * that replace and delete files by path. INVALID_HANDLE_VALUE stands for closed: Open stores a new
 * handle, Close puts that value back, and the destructor calls Close.
 */
#include "Core/Base/FileHandleWin32.h"

#include "Platform/Win32/Files.h"

namespace file {

namespace {

LPCWSTR AsWin32(const base::WString& s) { return s.c_str(); }

}  // namespace

FileHandleWin32::~FileHandleWin32() { Close(); }

ZMResultEnum FileHandleWin32::Open(const base::WString& path, int access, int disposition) {
    if (mHandle != INVALID_HANDLE_VALUE && CloseHandle(mHandle)) mHandle = INVALID_HANDLE_VALUE;
    // Kept even when the open below fails; only a successful Close clears it.
    mPath = path;
    DWORD desired = 0;
    DWORD share = 0;
    switch (access) {
        case ACCESS_READ:
            desired = GENERIC_READ;
            // Others may read and write the file meanwhile, but not delete or rename it, as
            // FILE_SHARE_DELETE is absent.
            share = FILE_SHARE_READ | FILE_SHARE_WRITE;
            break;
        case ACCESS_WRITE:
            desired = GENERIC_WRITE;
            share = FILE_SHARE_READ | FILE_SHARE_WRITE;
            break;
        case ACCESS_READ_WRITE:
            desired = GENERIC_READ | GENERIC_WRITE;
            share = FILE_SHARE_READ | FILE_SHARE_WRITE;
            break;
        default:
            break;
    }
    DWORD creation = 0;
    switch (disposition) {
        case CREATE_ALWAYS_CODE:
            creation = CREATE_ALWAYS;
            break;
        case CREATE_NEW_CODE:
            creation = CREATE_NEW;
            break;
        case OPEN_EXISTING_CODE:
            creation = OPEN_EXISTING;
            break;
        // An unknown code leaves 0, which CreateFileW rejects, so Open fails.
        default:
            break;
    }
    mHandle = CreateFileW(AsWin32(path), desired, share, nullptr, creation, 0, nullptr);
    return mHandle == INVALID_HANDLE_VALUE ? RESULT_FAIL : RESULT_OK;
}

ZMResultEnum FileHandleWin32::Close() {
    // Closing twice is harmless: the second call only returns RESULT_FAIL.
    if (mHandle == INVALID_HANDLE_VALUE || !CloseHandle(mHandle)) return RESULT_FAIL;
    mHandle = INVALID_HANDLE_VALUE;
    mPath.clear();
    return RESULT_OK;
}

bool FileHandleWin32::IsOpen() const { return mHandle != INVALID_HANDLE_VALUE; }

std::uint32_t FileHandleWin32::Read(void* buffer, std::uint32_t count) {
    DWORD done = 0;
    // A result of 0 means either a failure or the end of the file.
    if (!ReadFile(mHandle, buffer, count, &done, nullptr)) return 0;
    return done;
}

std::uint32_t FileHandleWin32::Write(const void* buffer, std::uint32_t count) {
    DWORD done = 0;
    if (!WriteFile(mHandle, buffer, count, &done, nullptr)) return 0;
    return done;
}

bool FileHandleWin32::SetPointer(std::int32_t offset, int method, std::uint32_t* position) {
    const DWORD how = method == 0 ? FILE_BEGIN : (method == 1 ? FILE_CURRENT : FILE_END);
    // The failure value 0xFFFFFFFF can also be a real position, so the error code decides, and a
    // stale one must be cleared first.
    SetLastError(ERROR_SUCCESS);
    const DWORD result = SetFilePointer(mHandle, offset, nullptr, how);
    if (GetLastError() != ERROR_SUCCESS) return false;
    *position = result;
    return true;
}

bool FileHandleWin32::GetSize(std::uint64_t* size) const {
    if (!IsOpen()) return false;
    DWORD high = 0;
    const DWORD low = GetFileSize(mHandle, &high);
    // The low half alone may be 0xFFFFFFFF in a valid size, hence the second test. A high half of
    // 1 and a low half of 5 make 4294967301 bytes.
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return false;
    *size = (static_cast<std::uint64_t>(high) << 32) | low;
    return true;
}

ZMResultEnum FileHandleWin32::Flush() {
    // Needs a handle opened for writing; with read access alone the flush fails.
    return IsOpen() && FlushFileBuffers(mHandle) ? RESULT_OK : RESULT_FAIL;
}

ZMResultEnum ReplaceFileWith(const base::WString& from, const base::WString& to) {
    // Returns once the move has reached the disk. Copying is not allowed, so both paths must be on
    // one volume.
    return MoveFileExW(AsWin32(from), AsWin32(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? RESULT_OK
               : RESULT_FAIL;
}

ZMResultEnum DeleteFilePath(const base::WString& path) {
    // A file that does not exist counts as a failure.
    return DeleteFileW(AsWin32(path)) ? RESULT_OK : RESULT_FAIL;
}

}  // namespace file
