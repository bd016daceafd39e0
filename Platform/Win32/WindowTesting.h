#pragma once
// Seams for tests of code above the window layer, where no real pointer or
// keyboard exists (the SDL dummy video driver, message-only windows).
#include "Platform/Win32/Win32Types.h"

namespace win32::testing {

// While set, GetCursorPos reports the point and WindowFromPoint the given window
// (null: no window of ours) for every point.
void OverridePointer(POINT screenPoint, HWND windowUnderPointer);
void ClearPointerOverride();
// Drops every queued message and releases every key and button.
void ResetInput();

}  // namespace win32::testing
