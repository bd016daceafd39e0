/*
 * Presents each SDL display as a monitor handle holding its index plus one, which enumeration
 * passes to the callback and the info query turns back into an index.
 */
#include "Platform/Win32/Monitors.h"

#include <SDL.h>

#include "Platform/Win32/WindowSystem.h"

using namespace win32;

BOOL EnumDisplayMonitors(HDC__* dc, const RECT* clip, MONITORENUMPROC proc, LPARAM data) {
    if (dc || clip || !proc || !EnsureVideo()) return FALSE;
    int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) != 0) continue;
        // SDL gives position and size, RECT wants edges: x 1920 with width 1280 becomes left 1920,
        // right 3200.
        RECT rect{r.x, r.y, r.x + r.w, r.y + r.h};
        if (!proc(reinterpret_cast<HMONITOR>(static_cast<UINT_PTR>(i + 1)), nullptr, &rect, data)) break;
    }
    return TRUE;
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
    if (!info || info->cbSize != sizeof(MONITORINFO) || !EnsureVideo()) return FALSE;
    int index = static_cast<int>(reinterpret_cast<UINT_PTR>(monitor)) - 1;
    // A null handle gives index -1 and is refused here.
    if (index < 0 || index >= SDL_GetNumVideoDisplays()) return FALSE;
    SDL_Rect r, work;
    if (SDL_GetDisplayBounds(index, &r) != 0) return FALSE;
    if (SDL_GetDisplayUsableBounds(index, &work) != 0) work = r;
    info->rcMonitor = {r.x, r.y, r.x + r.w, r.y + r.h};
    info->rcWork = {work.x, work.y, work.x + work.w, work.y + work.h};
    info->dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}
