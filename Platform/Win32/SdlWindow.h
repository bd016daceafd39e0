#pragma once
// The SDL window behind an HWND, for the other layers (the Direct3D device draws
// into it). Null for an unknown or message-only window.
#include "Platform/Win32/Win32Types.h"

struct SDL_Window;

namespace win32 {
SDL_Window* GetSdlWindow(HWND window);
}  // namespace win32
