#pragma once
// What a desktop's close button sends a window (WM_DELETE_WINDOW), kept apart
// from the tests because Xlib's macros clash with GoogleTest's names.
#include <string>

bool SendDesktopClose(const std::string& display, unsigned long window);
