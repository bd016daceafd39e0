#pragma once
// The per-user folders of our Win32 layer: the application-data folder is the
// XDG data home ($XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share); the documents folder is $HOME.
#include "Platform/Win32/Win32Types.h"

constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// Fills path (MAX_PATH units, terminated, no trailing "/") and returns S_OK;
// E_FAIL when the folder is unknown (no usable $HOME) or does not fit;
// E_INVALIDARG for another CSIDL or a null buffer.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);
