#pragma once
// The debugger output channel of our Win32 layer: standard error, as UTF-8.
#include "Platform/Win32/Win32Types.h"

// Writes the text unchanged (no line end added); unpaired surrogates become U+FFFD.
void OutputDebugStringW(LPCWSTR text);
void OutputDebugStringA(LPCSTR text);
