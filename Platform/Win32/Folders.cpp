/*
 * Builds a per-user folder path from environment variables and copies it as UTF-16 into the
 * caller's buffer. It neither creates the folder nor checks that it exists.
 */
#include "Platform/Win32/Folders.h"

#include <cstdlib>
#include <string>

#include "Platform/Win32/Files.h"
#include "Platform/Win32/PathText.h"

namespace {

bool AbsoluteEnv(const char* name, std::string* out) {
    const char* value = std::getenv(name);
    // A relative value counts as unset, since it would depend on the current folder.
    if (value == nullptr || value[0] != '/') return false;
    *out = value;
    return true;
}

}  // namespace

HRESULT SHGetFolderPathW(HWND /*owner*/, int folder, HANDLE /*token*/, DWORD /*flags*/, LPWSTR path) {
    if (path == nullptr) return E_INVALIDARG;
    // Ensures that later failures leave an empty string, not old buffer contents.
    path[0] = 0;
    std::string result;
    if (folder == CSIDL_APPDATA) {
        if (!AbsoluteEnv("XDG_DATA_HOME", &result)) {
            if (!AbsoluteEnv("HOME", &result)) return E_FAIL;
            while (result.size() > 1 && result.back() == '/') result.pop_back();
            result += "/.local/share";
        }
    } else if (folder == CSIDL_PERSONAL) {
        if (!AbsoluteEnv("HOME", &result)) return E_FAIL;
    } else {
        return E_INVALIDARG;
    }
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    std::u16string wide;
    // At most 259 units fit, because the terminator needs the last one.
    if (!win32::Utf8ToWide(result, &wide) || wide.size() >= MAX_PATH) return E_FAIL;
    for (std::size_t i = 0; i < wide.size(); ++i) path[i] = wide[i];
    path[wide.size()] = 0;
    return S_OK;
}
