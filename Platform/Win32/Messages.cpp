/*
 * Turns SDL events into window messages in one shared queue and delivers messages to window
 * procedures. PeekMessageW first drains SDL through TranslateSdlEvent, whose helpers call Enqueue,
 * then picks the first match. A program's loop removes a message, passes it to TranslateMessage
 * and then to DispatchMessageW; translation relies on the key state and text that removal records,
 * so that order matters. Two key states exist: asyncKeys follows desktop input as it is queued,
 * while keys follows messages as they are removed. SendMessageW bypasses the queue and calls the
 * procedure at once.
 */
#include "Platform/Win32/Messages.h"

#include <SDL.h>

#include <algorithm>

#include "Platform/Win32/Errors.h"
#include "Platform/Win32/Keyboard.h"
#include "Platform/Win32/PathText.h"
#include "Platform/Win32/Termination.h"
#include "Platform/Win32/WindowSystem.h"
#include "Platform/Win32/Windows.h"

namespace win32 {

int VirtualKeyFromSdl(const SDL_Keysym& key, LPARAM* flags);

void Enqueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam, std::u16string text, bool fromDesktop) {
    WindowSystem& s = System();
    QueuedMessage m;
    m.msg.hwnd = window;
    m.msg.message = message;
    m.msg.wParam = wParam;
    m.msg.lParam = lParam;
    m.msg.time = static_cast<DWORD>(NowMs());
    m.text = std::move(text);
    m.fromDesktop = fromDesktop;
    // Only desktop input changes asyncKeys. A posted key message affects just the other state,
    // once it is removed.
    if (fromDesktop) NoteKeyState(s.asyncKeys, m.msg);
    s.queue.push_back(std::move(m));
}

// Reads asyncKeys because the flags must describe the moment of the event, not the last message
// the program has read. Left button with Ctrl gives 1 | 8 = 9.
WPARAM MouseKeyFlags() {
    const BYTE* k = System().asyncKeys;
    WPARAM f = 0;
    if (k[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
    if (k[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
    if (k[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
    if (k[VK_SHIFT] & 0x80) f |= MK_SHIFT;
    if (k[VK_CONTROL] & 0x80) f |= MK_CONTROL;
    return f;
}

namespace {

// Can return a window other than the one asked for, or null, so a caller that needs the exact
// window has to compare ids.
WindowData* FromSdlId(Uint32 id) {
    WindowSystem& s = System();
    auto it = s.bySdlId.find(id);
    if (it != s.bySdlId.end()) return Find(ToHandle(it->second));
    // Events without a window go to the one with the keyboard.
    SDL_Window* focus = SDL_GetKeyboardFocus();
    if (focus) {
        it = s.bySdlId.find(SDL_GetWindowID(focus));
        if (it != s.bySdlId.end()) return Find(ToHandle(it->second));
    }
    // A desktop that gives no window the focus (an X server without a window
    // manager) still types into the program's window.
    for (auto& [handle, w] : s.windows) {
        if (w->sdl && w->visible) return w.get();
    }
    return nullptr;
}

void PostMouseMove(HWND hwnd, int x, int y) {
    WindowSystem& s = System();
    // The queue keeps one pending move per window, the latest, as the desktop's does.
    for (auto it = s.queue.rbegin(); it != s.queue.rend(); ++it) {
        // Messages of other windows do not matter here, so the search looks past them.
        if (it->msg.hwnd != hwnd) continue;
        if (it->msg.message == WM_MOUSEMOVE) {
            it->msg.lParam = MAKELPARAM(x, y);
            it->msg.wParam = MouseKeyFlags();
            return;
        }
        // The window's newest message is something else, such as a click. Updating an older move
        // behind it would put the new position before that click, so a new move is queued instead.
        break;
    }
    Enqueue(hwnd, WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(x, y), {}, /*fromDesktop=*/true);
}

void TranslateWindowEvent(WindowData& w, const SDL_WindowEvent& e) {
    WindowSystem& s = System();
    HWND hwnd = ToHandle(w.id);
    switch (e.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED: {
            // One waiting WM_PAINT per window is enough; further exposures before it is read add
            // nothing.
            bool pending = std::any_of(s.queue.begin(), s.queue.end(), [hwnd](const QueuedMessage& m) {
                return m.msg.hwnd == hwnd && m.msg.message == WM_PAINT;
            });
            if (!pending) Enqueue(hwnd, WM_PAINT, 0, 0, {}, /*fromDesktop=*/true);
            break;
        }
        case SDL_WINDOWEVENT_MOVED:
            w.x = e.data1;
            w.y = e.data2;
            Enqueue(hwnd, WM_MOVE, 0, MAKELPARAM(e.data1, e.data2), {}, /*fromDesktop=*/true);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The stored size is updated before the message is queued. The maximize and restore
            // cases below, whose events bring no size, report these fields.
            w.width = e.data1;
            w.height = e.data2;
            Enqueue(hwnd, WM_SIZE, w.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(e.data1, e.data2),
                    {}, /*fromDesktop=*/true);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            w.minimized = true;
            Enqueue(hwnd, WM_SIZE, SIZE_MINIMIZED, 0, {}, /*fromDesktop=*/true);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            w.maximized = true;
            w.minimized = false;
            Enqueue(hwnd, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(w.width, w.height), {}, /*fromDesktop=*/true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            // Sent rather than posted, because the answer is needed now. It is asked only when
            // leaving the minimized state; restoring a maximized window goes straight on.
            if (w.minimized && SendMessageW(hwnd, WM_QUERYOPEN, 0, 0) == 0) {
                // The program refuses to be opened (a disabled window stays an icon).
                SDL_MinimizeWindow(w.sdl);
                // Leaves before the flags change, so the window still counts as minimized and no
                // WM_SIZE is queued.
                break;
            }
            w.minimized = false;
            w.maximized = false;
            Enqueue(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w.width, w.height), {}, /*fromDesktop=*/true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Only a change of appActive is reported, so a second gain in a row queues nothing.
            if (!s.appActive) {
                s.appActive = true;
                Enqueue(hwnd, WM_ACTIVATEAPP, TRUE, 0, {}, /*fromDesktop=*/true);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (s.appActive) {
                s.appActive = false;
                Enqueue(hwnd, WM_ACTIVATEAPP, FALSE, 0, {}, /*fromDesktop=*/true);
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // Just a request: the window lives on until its procedure handles the message, by
            // default through DefWindowProcW.
            Enqueue(hwnd, WM_CLOSE, 0, 0, {}, /*fromDesktop=*/true);
            break;
        default:
            break;
    }
}

void TranslateKey(const SDL_KeyboardEvent& e) {
    WindowData* w = FromSdlId(e.windowID);
    if (!w) return;
    LPARAM flags = 0;
    int vk = VirtualKeyFromSdl(e.keysym, &flags);
    if (vk == 0) return;
    const BYTE* k = System().asyncKeys;
    bool down = e.type == SDL_KEYDOWN;
    // asyncKeys does not include this event yet, since Enqueue updates it at the end. A press of
    // Alt itself must therefore be added by hand.
    bool alt = (k[VK_MENU] & 0x80) != 0 || (vk == VK_MENU && down);
    bool ctrl = (k[VK_CONTROL] & 0x80) != 0;
    // Alt with a key (and Alt itself, and F10) are "system" keys; Ctrl+Alt is AltGr.
    bool sys = (alt && !ctrl) || vk == 0x79;
    // Releasing Alt is a system key-up even while Ctrl is held, when sys is false.
    UINT message =
        down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys || vk == VK_MENU ? WM_SYSKEYUP : WM_KEYUP);
    // Bit 0 is a repeat count of one; the flags add the scan code and the extended bit. The first
    // press of A, SDL scancode 4, gives 0x00040001 and its release 0xC0040001.
    LPARAM lParam = 1 | flags;
    // Bit 29 tells that Alt is held.
    if (alt && !ctrl) lParam |= LPARAM(1) << 29;
    // Bit 30 tells that the key was already down, which is true for repeats and for releases.
    if (!down || e.repeat) lParam |= LPARAM(1) << 30;
    // Bit 31 marks a release.
    if (!down) lParam |= LPARAM(1) << 31;
    lParam &= 0xFFFFFFFF;
    std::u16string text;
    if (down) {
        // The desktop's text input follows its key-down at once.
        SDL_Event next;
        // Peeks without removing, so an event of another kind keeps its place for the normal loop.
        if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
            next.type == SDL_TEXTINPUT) {
            // The text event is at the head of SDL's queue, so this takes exactly the one just
            // seen. It would otherwise be handled a second time by TranslateSdlEvent.
            SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
            Utf8ToWide(next.text.text, &text);
        }
    }
    Enqueue(ToHandle(w->id), message, static_cast<WPARAM>(vk), lParam, std::move(text), /*fromDesktop=*/true);
}

void TranslateButton(const SDL_MouseButtonEvent& e) {
    // SDL also reports touches as mouse events; those are ignored.
    if (e.which == SDL_TOUCH_MOUSEID) return;
    WindowData* w = FromSdlId(e.windowID);
    if (!w) return;
    UINT base = 0;
    if (e.button == SDL_BUTTON_LEFT)
        base = WM_LBUTTONDOWN;
    else if (e.button == SDL_BUTTON_RIGHT)
        base = WM_RBUTTONDOWN;
    else if (e.button == SDL_BUTTON_MIDDLE)
        base = WM_MBUTTONDOWN;
    else
        return;
    // Each button's codes run press, release, double click: 0x0201, 0x0202 and 0x0203 for the left
    // one.
    UINT message = base;
    if (e.type == SDL_MOUSEBUTTONUP) message = base + 1;
    // Every second click of a series is a double click, for classes that ask for them.
    else if (e.clicks >= 2 && e.clicks % 2 == 0 && (w->classStyle & CS_DBLCLKS))
        message = base + 2;
    // The flags hold the button itself after a press, not after its release.
    WPARAM bit = base == WM_LBUTTONDOWN ? MK_LBUTTON : base == WM_RBUTTONDOWN ? MK_RBUTTON : MK_MBUTTON;
    // The button is set or cleared by hand because asyncKeys changes only inside Enqueue, after
    // these flags are computed.
    WPARAM flags = message == base + 1 ? (MouseKeyFlags() & ~bit) : (MouseKeyFlags() | bit);
    Enqueue(ToHandle(w->id), message, flags, MAKELPARAM(e.x, e.y), {}, /*fromDesktop=*/true);
}

void TranslateWheel(const SDL_MouseWheelEvent& e) {
    if (e.which == SDL_TOUCH_MOUSEID) return;
    WindowData* w = FromSdlId(e.windowID);
    if (!w) return;
    int notches = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.y : e.y;
    // Purely horizontal scrolling has no vertical part and sends nothing.
    if (notches == 0) return;
    // The delta must fit a signed 16-bit half of wParam. 273 notches give 32760; 274 would give
    // 32880 and are cut to 32767.
    int delta = std::clamp(notches * WHEEL_DELTA, -32768, 32767);
    // Wheel messages carry screen coordinates, unlike the other mouse messages, so the window's
    // position is added: 300 in a window at 100 becomes 400.
    int x = e.mouseX + w->x;
    int y = e.mouseY + w->y;
    Enqueue(ToHandle(w->id), WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeyFlags()), delta),
            MAKELPARAM(x, y), {}, /*fromDesktop=*/true);
}

// After a termination signal every window with a desktop window is asked to close.
void CloseWindowsOnRequest() {
    if (!TakeTerminationRequest()) return;
    for (auto& [id, w] : System().windows) {
        // Queued rather than sent, so no procedure can destroy a window while the map is being
        // walked.
        if (w->sdl && !w->destroying && !w->remote) Enqueue(ToHandle(id), WM_CLOSE, 0, 0, {}, true);
    }
}

void PumpDesktop() {
    WindowSystem& s = System();
    // Without video there are no events to read, but posted messages still work.
    if (!s.videoReady) return;
    CloseWindowsOnRequest();
    SDL_Event e;
    while (SDL_PollEvent(&e)) TranslateSdlEvent(e);
}

bool Matches(const MSG& m, HWND window, UINT lo, UINT hi) {
    if (window && m.hwnd != window) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

}  // namespace

void TranslateSdlEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT: {
            WindowData* w = FromSdlId(e.window.windowID);
            // FromSdlId may fall back to another window. Without this check, a late event for a
            // window that is gone could move or resize the wrong one.
            if (w && w->sdl && SDL_GetWindowID(w->sdl) == e.window.windowID)
                TranslateWindowEvent(*w, e.window);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            TranslateKey(e.key);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                if (WindowData* w = FromSdlId(e.motion.windowID))
                    PostMouseMove(ToHandle(w->id), e.motion.x, e.motion.y);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            TranslateButton(e.button);
            break;
        case SDL_MOUSEWHEEL:
            TranslateWheel(e.wheel);
            break;
        case SDL_TEXTINPUT: {
            // Text that an input method sends after other events belongs to the
            // latest key-down still waiting without text; later text is dropped.
            auto& queue = System().queue;
            for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
                bool keyDown = it->msg.message == WM_KEYDOWN || it->msg.message == WM_SYSKEYDOWN;
                // Posted key-downs are passed over, since typed text belongs to desktop keys only.
                if (keyDown && it->fromDesktop) {
                    if (it->text.empty()) Utf8ToWide(e.text.text, &it->text);
                    break;
                }
            }
            break;
        }
        default:
            break;  // quit requests, devices
    }
}

}  // namespace win32

using namespace win32;

BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg) return FALSE;
    WindowSystem& s = System();
    PumpDesktop();
    PollInstanceRequests();
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        // A message that does not match stays queued in its place.
        if (!Matches(it->msg, window, filterMin, filterMax)) continue;
        *msg = it->msg;
        if (removeFlags & PM_REMOVE) {
            // Moved out before erase, which destroys the element; NoteRemoved still needs its
            // text. Without PM_REMOVE neither the queue nor the key state changes.
            QueuedMessage taken = std::move(*it);
            s.queue.erase(it);
            NoteRemoved(taken);
        }
        return TRUE;
    }
    // Timers only fire into an otherwise empty queue.
    if (!Matches(MSG{window, WM_TIMER, 0, 0, 0, {}}, window, filterMin, filterMax)) return FALSE;
    std::uint64_t now = NowMs();
    for (auto& [id, w] : s.windows) {
        if (window && ToHandle(id) != window) continue;
        for (auto& t : w->timers) {
            if (now < t.due) continue;
            *msg = MSG{ToHandle(id), WM_TIMER, t.id, 0, static_cast<DWORD>(now), {}};
            // The next due time counts from now, so missed periods collapse into one message. With
            // period 50 and due time 100, a look at 230 sets 280. A timer that is only peeked at
            // stays due.
            if (removeFlags & PM_REMOVE) t.due = now + t.period;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    WCHAR unit[2] = {};
    BYTE keys[256];
    // This is the state as of the removed key-down, so Shift counts as it was then, even if it has
    // been released since.
    GetKeyboardState(keys);
    // A key that yields no unit, or more than one, queues no character message.
    if (ToUnicode(static_cast<UINT>(msg->wParam), 0, keys, unit, 2, 0) != 1) return FALSE;
    Enqueue(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, unit[0], msg->lParam);
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg) return 0;
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowData* w = Find(window);
    // A window being destroyed takes no new posted messages, though SendMessageW still reaches it.
    if (!w || w->remote || w->destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Enqueue(window, message, wParam, lParam);
    return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowData* w = Find(window);
    if (!w || w->remote || !w->proc) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The procedure may destroy its own window, as WM_CLOSE does by default, so w must not be used
    // after this call.
    return w->proc(window, message, wParam, lParam);
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_QUERYOPEN:
            // Agrees to a restore; returning 0 here would keep every minimized window with default
            // handling an icon.
            return TRUE;
        default:
            return 0;
    }
}
