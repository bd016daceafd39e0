/*
 * Answers questions about the running process from Linux calls, converting paths between UTF-8 and
 * UTF-16 on the way. One fixed module handle stands for the executable: the handle lookup gives it
 * out, and the file name query accepts it or null. Failures are reported through the last error
 * along with a zero, null or FALSE result.
 */
#include "Platform/Win32/Process.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "Platform/Win32/Errors.h"
#include "Platform/Win32/PathText.h"

namespace {
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
// Just a non-null token to compare with; nothing here reads memory through it.
HMODULE const kModule = reinterpret_cast<HMODULE>(static_cast<UINT_PTR>(0x400000));
}  // namespace

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    if (moduleName) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return kModule;
}

// The wide version tests the name only for null, so any non-null text gives the same refusal.
HMODULE GetModuleHandleA(LPCSTR moduleName) { return GetModuleHandleW(moduleName ? u"?" : nullptr); }

DWORD GetModuleFileNameW(HMODULE module, LPWSTR path, DWORD size) {
    if ((module && module != kModule) || !path || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    char buffer[PATH_MAX + 1];
    // readlink does not terminate its result, so the string below is built from the returned
    // length.
    ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
    std::u16string wide;
    if (n <= 0 || !win32::Utf8ToWide(std::string(buffer, static_cast<std::size_t>(n)), &wide)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        path[0] = 0;
        return 0;
    }
    // The terminator needs a unit as well: 10 units with size 10 are cut to 9.
    if (wide.size() >= size) {
        wide.resize(size - 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
    }
    wide.copy(path, wide.size());
    path[wide.size()] = 0;
    return static_cast<DWORD>(wide.size());
}

BOOL SetCurrentDirectoryW(LPCWSTR path) {
    std::string utf8;
    if (!path || !win32::WideToUtf8(path, &utf8) || utf8.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (chdir(utf8.c_str()) != 0) {
        win32::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
    char cwd[PATH_MAX + 1];
    std::u16string wide;
    if (!getcwd(cwd, sizeof cwd) || !win32::Utf8ToWide(cwd, &wide)) {
        win32::SetLastErrorFromErrno(errno);
        return 0;
    }
    if (!buffer || wide.size() + 1 > size) return static_cast<DWORD>(wide.size() + 1);
    wide.copy(buffer, wide.size());
    buffer[wide.size()] = 0;
    return static_cast<DWORD>(wide.size());
}

HRESULT CoInitialize(LPVOID) { return S_OK; }
void CoUninitialize() {}
