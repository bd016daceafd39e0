/*
 * Answers the Win32 window calls on top of SDL2. A handle is an id in the map of one shared
 * WindowSystem; Find turns it into a WindowData, whose recorded place, style and visibility answer
 * queries, while changes are passed on to its SDL window. Besides ordinary windows the map holds
 * message-only ones, which have no SDL window, and proxies for another process's window, whose
 * show requests are sent to that process. A class must be registered before a window is made from
 * it, and an ordinary window needs SDL video, which EnsureVideo starts on demand.
 */
#include "Platform/Win32/Windows.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "Platform/Win32/Debug.h"
#include "Platform/Win32/Errors.h"
#include "Platform/Win32/Monitors.h"
#include "Platform/Win32/PathText.h"
#include "Platform/Win32/SdlWindow.h"
#include "Platform/Win32/WindowSystem.h"
#include "Platform/Win32/WindowTesting.h"

namespace win32 {

WindowSystem& System() {
    // Never destroyed: windows still open at exit are destroyed by singleton
    // teardown, which runs after function-local statics are gone.
    static WindowSystem* system = new WindowSystem;
    return *system;
}

// The pointer lives until DestroyWindow erases the entry. A window still handling WM_DESTROY is
// found too, so callers that care must test destroying themselves.
WindowData* Find(HWND window) {
    auto& windows = System().windows;
    auto it = windows.find(reinterpret_cast<UINT_PTR>(window));
    return it == windows.end() ? nullptr : it->second.get();
}

bool EnsureVideo() {
    WindowSystem& s = System();
    // There is one attempt: after a failure, later calls report the recorded result and do not
    // start SDL again.
    if (s.videoTried) return s.videoReady;
    s.videoTried = true;
    // A click that activates the window is also a click, and losing the focus
    // leaves the window as it is (the program pauses itself), as on the
    // desktop the program was written for.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A double click is a second press within the desktop's 4 x 4 pixel square.
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "2");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        return false;
    }
    SDL_StartTextInput();  // key-downs carry the text they type, for ToUnicode
    SDL_Keymod mods = SDL_GetModState();
    // The low bit of a key's state is its toggle. Locks switched on before the start send no key
    // press, so they are copied in here.
    if (mods & KMOD_CAPS) s.keys[0x14] |= 1;
    if (mods & KMOD_NUM) s.keys[0x90] |= 1;
    s.videoReady = true;
    return true;
}

std::uint64_t NowMs() { return SDL_GetTicks64(); }

// Message-only windows and proxies give null as well, not only unknown handles.
SDL_Window* GetSdlWindow(HWND window) {
    WindowData* w = Find(window);
    return w ? w->sdl : nullptr;
}

namespace {

// WS_CAPTION is two bits, and WS_DLGFRAME alone is enough. WS_POPUPWINDOW has only the WS_BORDER
// bit of the pair, so it counts as borderless.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME) != 0; }

// Full screen is a borderless window over the whole display, as the program
// sizes it; SDL's own full-screen modes would fight that placement.
void ApplyPlacement(WindowData& w) {
    if (!w.sdl) return;
    // The frame comes first, so that size and position are set on the window with its final
    // border.
    SDL_SetWindowBordered(w.sdl, HasCaption(w.style) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowSize(w.sdl, w.width, w.height);
    SDL_SetWindowPosition(w.sdl, w.x, w.y);
}

// The visible flag changes even when there is no SDL window. A minimized window still counts as
// visible, as in Win32.
void ShowLocal(WindowData& w, int command) {
    switch (command) {
        case SW_HIDE:
            w.visible = false;
            if (w.sdl) SDL_HideWindow(w.sdl);
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            w.visible = true;
            if (w.sdl) {
                SDL_ShowWindow(w.sdl);
                SDL_MinimizeWindow(w.sdl);
            }
            break;
        // SW_SHOWMAXIMIZED has the same value, 3, so this label serves both names.
        case SW_MAXIMIZE:
            w.visible = true;
            if (w.sdl) {
                SDL_ShowWindow(w.sdl);
                SDL_MaximizeWindow(w.sdl);
            }
            break;
        case SW_RESTORE:
            w.visible = true;
            if (w.sdl) {
                SDL_ShowWindow(w.sdl);
                SDL_RestoreWindow(w.sdl);
            }
            break;
        // SW_SHOW and SW_SHOWNORMAL end up here: the window is shown, with no call to restore it
        // from a minimized or maximized state.
        default:
            w.visible = true;
            if (w.sdl) SDL_ShowWindow(w.sdl);
            break;
    }
}

}  // namespace

void ApplyRemoteShow(WindowData& w, int command) {
    OutputDebugStringA("Restoring the window at the request of a later start\n");
    // Another process cannot hide this window: SW_HIDE (0) is carried out as SW_SHOW (5).
    ShowLocal(w, command == SW_HIDE ? SW_SHOW : command);
    if (w.sdl) SDL_RaiseWindow(w.sdl);
}

}  // namespace win32

using namespace win32;

// Only the name, procedure and style are kept. Each window copies the last two when it is made.
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WindowSystem& s = System();
    std::u16string name(windowClass->lpszClassName);
    if (s.classProcs.count(name)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    s.classProcs[name] = windowClass->lpfnWndProc;
    s.classStyles[name] = windowClass->style;
    // The new class is already counted, so the first one gets 0xC001. CreateWindowExW looks
    // classes up by name, so this value cannot stand in for the name there.
    return static_cast<ATOM>(0xC000 + s.classProcs.size());
}

HWND CreateWindowExW(DWORD, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU, HINSTANCE, LPVOID) {
    WindowSystem& s = System();
    if (!className || !s.classProcs.count(className)) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    auto w = std::make_unique<WindowData>();
    // The id is taken for good only after the SDL window exists, so a failure before that leaves
    // the map and the counter as they were.
    w->id = s.nextId;
    w->className = className;
    w->title = title ? title : u"";
    w->style = style;
    w->proc = s.classProcs[w->className];
    w->classStyle = s.classStyles[w->className];
    w->x = x;
    w->y = y;
    // A zero or negative size becomes 1, here and in SetWindowPos, so the recorded rectangle is
    // not empty.
    w->width = std::max(width, 1);
    w->height = std::max(height, 1);
    w->messageOnly = parent == HWND_MESSAGE;
    if (!w->messageOnly) {
        if (!EnsureVideo()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        std::string utf8;
        WideToUtf8(w->title.c_str(), &utf8);
        // Created hidden, so nothing appears before the procedure has accepted WM_CREATE and the
        // placement is applied.
        Uint32 flags = SDL_WINDOW_HIDDEN | (HasCaption(style) ? 0 : SDL_WINDOW_BORDERLESS);
        w->sdl = SDL_CreateWindow(utf8.c_str(), x, y, w->width, w->height, flags | SDL_WINDOW_OPENGL);
        // Drivers without OpenGL (the dummy one of headless tests) still make a window.
        if (!w->sdl) w->sdl = SDL_CreateWindow(utf8.c_str(), x, y, w->width, w->height, flags);
        if (!w->sdl) {
            std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        s.bySdlId[SDL_GetWindowID(w->sdl)] = w->id;
    }
    s.nextId += 2;
    HWND handle = ToHandle(w->id);
    WindowData* raw = w.get();
    // Stored before WM_CREATE is sent, so that the procedure can already use the handle. The move
    // passes on ownership only; raw still points at the same object.
    s.windows[w->id] = std::move(w);
    if (SendMessageW(handle, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(handle);
        // Set after DestroyWindow, whose WM_DESTROY handler may change the last error.
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (!raw->messageOnly) {
        AcquireInstanceLock(*raw);
        // Applied again because the procedure may have changed the style during WM_CREATE.
        ApplyPlacement(*raw);
        if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
    }
    return handle;
}

BOOL DestroyWindow(HWND window) {
    WindowData* w = Find(window);
    if (!w || w->destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    WindowSystem& s = System();
    // Set before WM_DESTROY goes out, so a nested DestroyWindow from the procedure fails instead
    // of freeing the window twice.
    w->destroying = true;
    // A proxy has no window procedure in this process to receive it.
    if (!w->remote) SendMessageW(window, WM_DESTROY, 0, 0);
    ReleaseInstanceLock(*w);
    if (w->sdl) {
        // The id has to be read while the SDL window still exists.
        s.bySdlId.erase(SDL_GetWindowID(w->sdl));
        SDL_DestroyWindow(w->sdl);
    }
    // Done after WM_DESTROY, so that messages the procedure queued for this window while handling
    // it are dropped too.
    s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(),
                                 [window](const QueuedMessage& m) { return m.msg.hwnd == window; }),
                  s.queue.end());
    s.windows.erase(w->id);
    return TRUE;
}

// False as soon as destruction begins, even inside the WM_DESTROY handler; true for a proxy.
BOOL IsWindow(HWND window) {
    WindowData* w = Find(window);
    return w && !w->destroying ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
    WindowData* w = Find(window);
    return w && !w->remote && w->visible ? TRUE : FALSE;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR title) {
    WindowSystem& s = System();
    // A null class or title is compared as empty text; it does not match every window.
    std::u16string cls = className ? className : u"";
    std::u16string caption = title ? title : u"";
    for (auto& [id, w] : s.windows) {
        if (!w->remote && !w->destroying && !w->messageOnly && w->className == cls && w->title == caption) {
            return ToHandle(id);
        }
    }
    // Asked on each call that finds no local window, so an existing proxy is handed out only while
    // the other process still holds the lock.
    if (!IsHeldByAnotherProcess(cls, caption)) return nullptr;
    // A proxy handle, reused for the same class and caption.
    for (auto& [id, w] : s.windows) {
        if (w->remote && w->className == cls && w->title == caption) return ToHandle(id);
    }
    auto proxy = std::make_unique<WindowData>();
    proxy->id = s.nextId;
    s.nextId += 2;
    proxy->remote = true;
    proxy->className = cls;
    proxy->title = caption;
    UINT_PTR id = proxy->id;
    s.windows[id] = std::move(proxy);
    return ToHandle(id);
}

BOOL ShowWindow(HWND window, int command) {
    WindowData* w = Find(window);
    if (!w) return FALSE;
    BOOL was = w->visible ? TRUE : FALSE;
    // The other program's visibility is not recorded here, so the answer for a proxy is a fixed
    // TRUE.
    if (w->remote) {
        SendShowRequest(w->className, w->title, command);
        return TRUE;
    }
    ShowLocal(*w, command);
    return was;
}

BOOL UpdateWindow(HWND window) {
    WindowData* w = Find(window);
    if (!w) return FALSE;
    // No invalid region is tracked: each call on a visible window sends WM_PAINT at once, past the
    // queue.
    if (w->visible && !w->remote) SendMessageW(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL SetForegroundWindow(HWND window) {
    WindowData* w = Find(window);
    if (!w) return FALSE;
    if (w->remote) return SendShowRequest(w->className, w->title, SW_SHOW) ? TRUE : FALSE;
    if (w->sdl) SDL_RaiseWindow(w->sdl);
    return TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    WindowData* w = Find(window);
    if (!w) return FALSE;
    bool wasDisabled = !w->enabled;
    // WM_ENABLE goes out only on a change, after the new state is stored. Enabling a disabled
    // window returns TRUE and sends it; a second call returns FALSE and sends nothing.
    if (w->enabled != (enable != FALSE)) {
        w->enabled = enable != FALSE;
        SendMessageW(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
    WindowData* w = Find(window);
    if (!w || w->remote) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!(flags & SWP_NOMOVE)) {
        w->x = x;
        w->y = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        w->width = std::max(width, 1);
        w->height = std::max(height, 1);
    }
    // Runs even with SWP_NOMOVE and SWP_NOSIZE both set, which is how a style changed through
    // SetWindowLongPtrW reaches the frame.
    ApplyPlacement(*w);
    if (flags & SWP_SHOWWINDOW) ShowLocal(*w, SW_SHOW);
    // Tested last, so hiding wins if both flags are given.
    if (flags & SWP_HIDEWINDOW) ShowLocal(*w, SW_HIDE);
    return TRUE;
}

LONG GetWindowLongW(HWND window, int index) { return static_cast<LONG>(GetWindowLongPtrW(window, index)); }

LONG SetWindowLongW(HWND window, int index, LONG value) {
    if (index == GWL_STYLE)
        return static_cast<LONG>(SetWindowLongPtrW(window, index, static_cast<DWORD>(value)));
    return static_cast<LONG>(SetWindowLongPtrW(window, index, value));
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    WindowData* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Sign-extended as a LONG would be: a style with WS_POPUP (0x80000000) reads back negative,
    // with its low 32 bits intact.
    if (index == GWL_STYLE) return static_cast<LONG_PTR>(static_cast<std::int32_t>(w->style));
    if (index == GWLP_USERDATA) return w->userData;
    return 0;
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    WindowData* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Stays 0 for an index that is not kept, without setting the last error.
    LONG_PTR old = 0;
    if (index == GWL_STYLE) {
        old = static_cast<LONG_PTR>(static_cast<std::int32_t>(w->style));
        // The new frame shows once SetWindowPos applies it (SWP_FRAMECHANGED).
        w->style = static_cast<DWORD>(value);
    } else if (index == GWLP_USERDATA) {
        old = w->userData;
        w->userData = value;
    }
    return old;
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    WindowData* w = Find(window);
    if (!w || !placement) return FALSE;
    placement->flags = 0;
    // These flags are read as recorded; ShowLocal does not change them.
    placement->showCmd = w->minimized ? SW_SHOWMINIMIZED : w->maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    // Right and bottom lie just outside: x 100 and width 800 give 100 to 900.
    placement->rcNormalPosition = {w->x, w->y, w->x + w->width, w->y + w->height};
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    WindowData* w = Find(window);
    if (!w || !rect) return FALSE;
    *rect = {0, 0, w->width, w->height};
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    WindowData* w = Find(window);
    if (!w || !rect) return FALSE;
    *rect = {w->x, w->y, w->x + w->width, w->y + w->height};
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD, BOOL) { return rect ? TRUE : FALSE; }

BOOL ClientToScreen(HWND window, POINT* point) {
    WindowData* w = Find(window);
    if (!w || !point) return FALSE;
    // For a window at (100, 50), client point (10, 20) becomes (110, 70); ScreenToClient is the
    // exact reverse.
    point->x += w->x;
    point->y += w->y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    WindowData* w = Find(window);
    if (!w || !point) return FALSE;
    point->x -= w->x;
    point->y -= w->y;
    return TRUE;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    WindowSystem& s = System();
    // Checked before videoReady, so tests get an answer without SDL video.
    if (s.pointerOverride) {
        *point = s.overridePoint;
        return TRUE;
    }
    if (!s.videoReady) return FALSE;
    return QueryPointer(point) ? TRUE : FALSE;
}

BOOL SetCursorPos(int x, int y) {
    if (!System().videoReady) return FALSE;
    return SDL_WarpMouseGlobal(x, y) == 0 ? TRUE : FALSE;
}

HWND WindowFromPoint(POINT point) {
    WindowSystem& s = System();
    if (s.pointerOverride) return s.overrideWindow;
    if (!s.videoReady) return nullptr;
    // Only a window that has the pointer (as the desktop says) can be under it;
    // windows of other programs are not known here.
    SDL_Window* focus = SDL_GetMouseFocus();
    for (auto& [id, w] : s.windows) {
        // The null test matters: with no focus, message-only windows would otherwise equal it. At
        // x 100 and width 800 the window holds 100 to 899.
        if (w->sdl && w->sdl == focus && w->visible && point.x >= w->x && point.y >= w->y &&
            point.x < w->x + w->width && point.y < w->y + w->height) {
            return ToHandle(id);
        }
    }
    return nullptr;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    if (!Find(window) || !paint) return nullptr;
    *paint = PAINTSTRUCT{};
    // Only a non-null mark of success, with no device context behind it. The paint area is always
    // the whole client area.
    paint->hdc = reinterpret_cast<HDC>(static_cast<UINT_PTR>(1));
    GetClientRect(window, &paint->rcPaint);
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT*) { return Find(window) ? TRUE : FALSE; }

// One is added so that index 0 does not give null: COLOR_WINDOW (5) becomes 6.
HBRUSH GetSysColorBrush(int index) { return reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(index + 1)); }

namespace {
HCURSOR const kArrow = reinterpret_cast<HCURSOR>(static_cast<UINT_PTR>(32512));
HCURSOR currentCursor = nullptr;
}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    // The name is compared as a pointer value, not as text.
    return instance == nullptr && name == IDC_ARROW ? kArrow : nullptr;
}

HICON LoadIconW(HINSTANCE, LPCWSTR) { return nullptr; }

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = currentCursor;
    // Recorded even before video starts, but SDL's cursor then stays as it is until a later call.
    currentCursor = cursor;
    if (System().videoReady) {
        static SDL_Cursor* arrow = nullptr;
        if (cursor == kArrow) {
            if (!arrow) arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
            // Skips the switch when the arrow is already set, as repeated calls are common.
            if (arrow && SDL_GetCursor() != arrow) SDL_SetCursor(arrow);
            SDL_ShowCursor(SDL_ENABLE);
        } else if (!cursor) {
            SDL_ShowCursor(SDL_DISABLE);
        }
    }
    return old;
}

BOOL ReleaseCapture() {
    if (System().videoReady) SDL_CaptureMouse(SDL_FALSE);
    return TRUE;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, void*) {
    WindowData* w = Find(window);
    if (!w || w->remote) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    UINT period = std::max<UINT>(milliseconds, 10);  // the real minimum
    // A known id restarts its timer with the new period instead of adding a second one. Asking for
    // 5 ms gives 10, first due 10 ms from now.
    for (auto& t : w->timers) {
        if (t.id == id) {
            t.period = period;
            t.due = NowMs() + period;
            return id;
        }
    }
    w->timers.push_back({id, period, NowMs() + period});
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    WindowData* w = Find(window);
    if (!w) return FALSE;
    auto it =
        std::remove_if(w->timers.begin(), w->timers.end(), [id](const WindowTimer& t) { return t.id == id; });
    // Must be worked out before erase, which invalidates the iterator.
    bool found = it != w->timers.end();
    w->timers.erase(it, w->timers.end());
    return found ? TRUE : FALSE;
}

namespace win32::testing {

void OverridePointer(POINT screenPoint, HWND windowUnderPointer) {
    WindowSystem& s = System();
    s.pointerOverride = true;
    s.overridePoint = screenPoint;
    s.overrideWindow = windowUnderPointer;
}

// The point and window stay stored but are no longer read.
void ClearPointerOverride() { System().pointerOverride = false; }

void ResetInput() {
    WindowSystem& s = System();
    s.queue.clear();
    // Clears the toggle bits too, so Caps Lock and Num Lock read as off afterwards. Windows,
    // timers and the pointer override are left alone.
    for (BYTE& k : s.keys) k = 0;
    for (BYTE& k : s.asyncKeys) k = 0;
    s.lastKeyVk = 0;
    s.lastKeyText.clear();
    s.lastKeyFromDesktop = false;
}

}  // namespace win32::testing
