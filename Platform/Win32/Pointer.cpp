#include <SDL.h>
#include <SDL_syswm.h>

#include "Platform/Win32/WindowSystem.h"

namespace win32 {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib is the library SDL's X11 driver has loaded already; it is looked up the
// same way rather than linked, so other drivers need nothing of it.
using XQueryPointerFn = int (*)(::Display*, ::Window, ::Window*, ::Window*, int*, int*, int*, int*,
                                unsigned int*);

XQueryPointerFn LoadXQueryPointer() {
    static void* library = SDL_LoadObject("libX11.so.6");
    static auto fn =
        library ? reinterpret_cast<XQueryPointerFn>(SDL_LoadFunction(library, "XQueryPointer")) : nullptr;
    return fn;
}

bool QueryX11(SDL_Window* window, POINT* point) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XQueryPointerFn query = LoadXQueryPointer();
    if (!query) return false;
    ::Display* display = info.info.x11.display;
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    // The root of the window's screen; for one screen, the window's own root.
    if (!query(display, info.info.x11.window, &root, &child, &rootX, &rootY, &x, &y, &mask)) return false;
    *point = {rootX, rootY};
    return true;
}
#endif

}  // namespace

bool QueryPointer(POINT* point) {
#if defined(SDL_VIDEO_DRIVER_X11)
    for (auto& [id, w] : System().windows) {
        if (w->sdl) {
            if (QueryX11(w->sdl, point)) return true;
            break;
        }
    }
#endif
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    *point = {x, y};
    return true;
}

}  // namespace win32
