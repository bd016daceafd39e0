#pragma once
// The performance counter and Sleep of our Win32 layer (CLOCK_MONOTONIC).
#include "Platform/Win32/Win32Types.h"

// The counter ticks in nanoseconds: the frequency is always 1e9.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
void Sleep(DWORD milliseconds);
