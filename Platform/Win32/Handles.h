#pragma once
// Kernel handles of our layer: every HANDLE it hands out (files, searches,
// threads) points at one of these objects, so CloseHandle can release any kind.
#include "Platform/Win32/Win32Types.h"

namespace win32 {

struct HandleObject {
    virtual ~HandleObject() = default;
};

// The object behind a handle, or null for null and INVALID_HANDLE_VALUE.
inline HandleObject* FromHandle(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
    return static_cast<HandleObject*>(handle);
}

}  // namespace win32

// Releases a handle of any kind; FALSE with ERROR_INVALID_HANDLE for a null or
// invalid one. A search handle must be closed with FindClose instead.
BOOL CloseHandle(HANDLE handle);
