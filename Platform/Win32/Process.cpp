#include "Platform/Win32/Process.h"

#include <unistd.h>

#include <climits>
#include <string>

#include "Platform/Win32/Errors.h"
#include "Platform/Win32/PathText.h"

namespace {
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
HMODULE const kModule = reinterpret_cast<HMODULE>(static_cast<UINT_PTR>(0x400000));
}  // namespace

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    if (moduleName) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return kModule;
}

HMODULE GetModuleHandleA(LPCSTR moduleName) { return GetModuleHandleW(moduleName ? u"?" : nullptr); }

DWORD GetModuleFileNameW(HMODULE module, LPWSTR path, DWORD size) {
    if ((module && module != kModule) || !path || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    char buffer[PATH_MAX + 1];
    ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
    std::u16string wide;
    if (n <= 0 || !win32::Utf8ToWide(std::string(buffer, static_cast<std::size_t>(n)), &wide)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        path[0] = 0;
        return 0;
    }
    if (wide.size() >= size) {
        wide.resize(size - 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
    }
    wide.copy(path, wide.size());
    path[wide.size()] = 0;
    return static_cast<DWORD>(wide.size());
}

HRESULT CoInitialize(LPVOID) { return S_OK; }
void CoUninitialize() {}
