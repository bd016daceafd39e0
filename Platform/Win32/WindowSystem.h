#pragma once
// Internal state of the window layer, shared by its source files. The window
// functions are for the main thread only, as the engine uses them; nothing here
// is locked.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Messages.h"
#include "Platform/Win32/Win32Types.h"

struct SDL_Window;
union SDL_Event;

namespace win32 {

struct WindowTimer {
    UINT_PTR id = 0;
    UINT period = 0;
    std::uint64_t due = 0;  // SDL ticks in milliseconds
};

struct WindowData {
    UINT_PTR id = 0;
    std::u16string className;
    std::u16string title;
    DWORD style = 0;
    UINT classStyle = 0;
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    SDL_Window* sdl = nullptr;
    bool messageOnly = false;
    bool remote = false;  // a proxy for the window of another running program
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool enabled = true;
    bool destroying = false;
    std::vector<WindowTimer> timers;
    int lockFd = -1;    // held while this program owns the class and caption
    int socketFd = -1;  // receives raise requests from later starts
};

struct QueuedMessage {
    MSG msg{};
    std::u16string text;       // what the desktop typed with a key-down
    bool fromDesktop = false;  // translated from SDL rather than posted
};

struct WindowSystem {
    std::map<UINT_PTR, std::unique_ptr<WindowData>> windows;
    std::map<std::uint32_t, UINT_PTR> bySdlId;
    std::map<std::u16string, WNDPROC> classProcs;
    std::map<std::u16string, UINT> classStyles;
    std::deque<QueuedMessage> queue;
    UINT_PTR nextId = 0x100;
    bool videoTried = false;
    bool videoReady = false;
    bool appActive = false;
    BYTE keys[256] = {};
    // The desktop's state as events arrive (the "asynchronous" one): what
    // decides system keys and the key flags of mouse messages.
    BYTE asyncKeys[256] = {};
    // The key-down most recently taken from the queue, for ToUnicode.
    UINT lastKeyVk = 0;
    std::u16string lastKeyText;
    bool lastKeyFromDesktop = false;
    bool pointerOverride = false;
    POINT overridePoint{};
    HWND overrideWindow = nullptr;
    std::uint64_t lastInstancePoll = 0;
};

WindowSystem& System();
WindowData* Find(HWND window);
inline HWND ToHandle(UINT_PTR id) { return reinterpret_cast<HWND>(id); }
// Initialises SDL's video once; false when there is no display.
bool EnsureVideo();
std::uint64_t NowMs();
void Enqueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam, std::u16string text = {},
             bool fromDesktop = false);
// Translates one SDL event into queued messages.
void TranslateSdlEvent(const SDL_Event& event);
// Updates the keyboard state for a message taken from the queue.
void NoteRemoved(const QueuedMessage& message);
// Updates a key-state table for a key or mouse-button message.
void NoteKeyState(BYTE* keys, const MSG& msg);
WPARAM MouseKeyFlags();
// The pointer in screen coordinates, asked of the display server itself (SDL's
// global state is only refreshed by some drivers' raw events).
bool QueryPointer(POINT* point);
// Restores and raises a window, as asked by a later start.
void ApplyRemoteShow(WindowData& window, int command);

// The lock and request channel that let a later start find and raise this one.
void AcquireInstanceLock(WindowData& window);
void ReleaseInstanceLock(WindowData& window);
bool IsHeldByAnotherProcess(const std::u16string& className, const std::u16string& title);
bool SendShowRequest(const std::u16string& className, const std::u16string& title, int command);
void PollInstanceRequests();

}  // namespace win32
