#pragma once
// Display monitors of our Win32 layer: one per SDL display, the first primary.
// The work area is SDL's usable bounds (the desktop minus panels).
#include "Platform/Win32/Win32Types.h"

constexpr DWORD MONITORINFOF_PRIMARY = 0x00000001u;

struct MONITORINFO {
    DWORD cbSize;  // must be sizeof(MONITORINFO), 40
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
using LPMONITORINFO = MONITORINFO*;

struct HDC__;
using MONITORENUMPROC = BOOL (*)(HMONITOR monitor, HDC__* dc, RECT* monitorRect, LPARAM data);

// Calls the procedure for every display in order until it returns FALSE. A null
// device and clip rectangle mean the whole desktop (the only form supported).
BOOL EnumDisplayMonitors(HDC__* dc, const RECT* clip, MONITORENUMPROC proc, LPARAM data);
// FALSE for an unknown monitor or a wrong cbSize.
BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info);
