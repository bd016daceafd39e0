/*
 * Holds one last-error code per thread and translates errno values into it, so a POSIX failure
 * reaches callers as a Win32 code.
 */
#include "Platform/Win32/Errors.h"

#include <cerrno>

namespace {
thread_local DWORD gLastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return gLastError; }

void SetLastError(DWORD code) { gLastError = code; }

namespace win32 {

// Overwrites the code even for 0, which sets ERROR_SUCCESS. A caller that needs another code sets
// it afterwards, as CreateFileW does to turn EEXIST into ERROR_FILE_EXISTS.
void SetLastErrorFromErrno(int error) {
    DWORD code;
    switch (error) {
        case 0:
            code = ERROR_SUCCESS;
            break;
        case ENOENT:
            code = ERROR_FILE_NOT_FOUND;
            break;
        case ENOTDIR:
            code = ERROR_PATH_NOT_FOUND;
            break;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
            code = ERROR_ACCESS_DENIED;
            break;
        case EBADF:
            code = ERROR_INVALID_HANDLE;
            break;
        case ENOMEM:
            code = ERROR_NOT_ENOUGH_MEMORY;
            break;
        case EEXIST:
            code = ERROR_ALREADY_EXISTS;
            break;
        case ENOSPC:
        case EDQUOT:
            code = ERROR_DISK_FULL;
            break;
        case ENAMETOOLONG:
            code = ERROR_FILENAME_EXCED_RANGE;
            break;
        case ENOTEMPTY:
            code = ERROR_DIR_NOT_EMPTY;
            break;
        case EINVAL:
            code = ERROR_INVALID_PARAMETER;
            break;
        // An errno not listed above, such as EIO, gives the same code as EINVAL.
        default:
            code = ERROR_INVALID_PARAMETER;
            break;
    }
    gLastError = code;
}

}  // namespace win32
