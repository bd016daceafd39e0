#pragma once
// The process as our Win32 layer sees it: one module (the executable), and COM
// initialisation, which has nothing to do here.
#include "Platform/Win32/Win32Types.h"

// The handle of the executable for a null name; null (ERROR_MOD_NOT_FOUND) for any other.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
HMODULE GetModuleHandleA(LPCSTR moduleName);
// The executable's full path (from /proc/self/exe), terminated. A path that does
// not fit is cut to size - 1 units with ERROR_INSUFFICIENT_BUFFER; returns the
// number of units written without the terminator, 0 on failure.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR path, DWORD size);

// The process's current folder. FALSE (with the last error) when the folder
// does not exist or cannot be entered; the current folder is then unchanged.
BOOL SetCurrentDirectoryW(LPCWSTR path);
// Writes the current folder (terminated) and returns its length; when it does
// not fit, returns the size needed including the terminator and writes nothing.
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);

HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
