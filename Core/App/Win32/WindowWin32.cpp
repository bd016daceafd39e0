/*
 * Creates the program's window, pumps its messages from the task update and turns them into input
 * calls and state flags. Create looks for a running copy, registers the class and makes the
 * window. WndProc then finds the object through the window's user data, or through gBeingCreated
 * until that is set, and HandleMessage does the work. Closing and mode switching are only
 * requested by flags in the message code; the update carries out the destruction, and
 * SwitchWindowMode is left to a caller.
 */
#include "Core/App/Win32/WindowWin32.h"

#include "Core/App/Application.h"
#include "Core/App/Win32/CriticalSection.h"
#include "Core/Base/Log.h"
#include "Core/Input/Win32/InputWin32.h"
#include "Platform/Win32/Keyboard.h"
#include "Platform/Win32/Messages.h"
#include "Platform/Win32/Monitors.h"
#include "Platform/Win32/Process.h"
#include "Platform/Win32/Windows.h"

namespace app {

namespace {

// Guards window creation and the window being created, which the window
// procedure uses for the messages sent before CreateWindowExW returns.
CriticalSection gCreateLock;
WindowWin32* gBeingCreated = nullptr;

// There is no sizing border and no maximise box, so the user cannot resize the window by dragging
// an edge.
constexpr DWORD kWindowedStyle = WS_POPUPWINDOW | WS_CLIPCHILDREN | WS_DLGFRAME | WS_MINIMIZEBOX;
constexpr DWORD kFullScreenStyle = WS_POPUP;
constexpr int kIconResource = 109;
constexpr int kSmallIconResource = 108;

// The macros read each half as a signed 16-bit number, so a point left of or above the client area
// stays negative: a low word of 0xFFFB gives x = -5, not 65531.
math::Point2 ClientPoint(LPARAM lParam) {
    return {static_cast<float>(GET_X_LPARAM(lParam)), static_cast<float>(GET_Y_LPARAM(lParam))};
}

}  // namespace

WindowWin32::WindowWin32(input::InputWin32* input)
    : base::Task(/*deleteWhenFinished=*/false, /*autoFinish=*/false, /*blocksParent=*/true,
                 /*withLock=*/true),
      mInput(input) {}

WindowWin32::~WindowWin32() {
    if (!mDestroyed && mHandle != nullptr) {
        mDestroyed = true;
        // DestroyWindow sends WM_DESTROY into HandleMessage before it returns, so this must happen
        // while the members are alive. Virtual calls made from here on reach this class's own
        // versions, not a derived class's.
        DestroyWindow(mHandle);
    }
}

ZMResultEnum WindowWin32::Create(const IntPair& position, const IntPair& windowSize,
                                 const IntPair& clientSize, bool windowed, const base::WString& title) {
    mTitle = title;
    mClassName = u"ApplicationWindow";
    // Both class and caption must match, so a copy running under another caption is not found. On
    // this path mCreated stays false and updates do nothing, although the result is RESULT_OK.
    if (HWND running = FindWindowW(mClassName.c_str(), mTitle.c_str())) {
        ShowWindow(running, SW_RESTORE);
        if (Application* application = base::Singletone<Application>::GetInstance()) {
            application->SetAnotherInstance(true);
            application->Finish();
        }
        return RESULT_OK;
    }
    mX = position.first;
    mY = position.second;
    mWindowWidth = windowSize.first;
    mWindowHeight = windowSize.second;
    mClientWidth = clientSize.first;
    mClientHeight = clientSize.second;
    mWindowed = windowed;
    mInstance = GetModuleHandleW(nullptr);
    RegisterWindowClass();
    bool made = CreateNativeWindow();
    // Set after a failure too, so it tells that creation was tried; the handle tells whether there
    // is a window.
    mCreated = true;
    if (!made) {
        // Reported here rather than later, as a renderer failing on no window.
        ZM_LOG(u"Failed to create the application window\n");
        return RESULT_FAIL;
    }
    OnCreated();
    return RESULT_OK;
}

void WindowWin32::RegisterWindowClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // CS_DBLCLKS is what makes the system send the double-click messages that HandleMessage
    // handles; without it a second click arrives as a plain button down.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_BYTEALIGNCLIENT | CS_BYTEALIGNWINDOW;
    wc.lpfnWndProc = &WindowWin32::WndProc;
    wc.hInstance = mInstance;
    wc.hIcon = LoadIconW(mInstance, MAKEINTRESOURCEW(kIconResource));
    wc.hIconSm = LoadIconW(mInstance, MAKEINTRESOURCEW(kSmallIconResource));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOWFRAME);
    wc.lpszClassName = mClassName.c_str();
    RegisterClassExW(&wc);  // a second registration in the process fails harmlessly
}

bool WindowWin32::CreateNativeWindow() {
    // Held until the user data is set, so a second creation cannot replace gBeingCreated while
    // this one still depends on it.
    gCreateLock.Enter();
    gBeingCreated = this;
    HWND handle =
        CreateWindowExW(0, mClassName.c_str(), mTitle.c_str(), mWindowed ? kWindowedStyle : kFullScreenStyle,
                        mX, mY, mWindowWidth, mWindowHeight, nullptr, nullptr, mInstance, nullptr);
    if (handle == nullptr) {
        gBeingCreated = nullptr;
        gCreateLock.Leave();
        return false;
    }
    mHandle = handle;
    // The pointer itself, not the 32-bit window long the call was once made with.
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Cleared only once the user data holds the pointer, so WndProc finds the object at every
    // moment in between.
    gBeingCreated = nullptr;
    SetTimer(handle, kMouseTimerId, kMouseTimerMs, nullptr);
    gCreateLock.Leave();
    ShowWindow(handle, SW_SHOW);
    UpdateWindow(handle);
    return true;
}

// Must run on the thread that created the window: DestroyWindow fails on another thread, and
// PeekMessageW sees only the calling thread's messages.
ZMResultEnum WindowWin32::OnUpdate(float) {
    if (!mCreated || IsFinished()) return RESULT_OK;
    if (mDestroyRequested && !mDestroyed) {
        mDestroyed = true;
        DestroyWindow(mHandle);
    }
    if (mDestroyed || mHandle == nullptr) return RESULT_OK;
    MSG msg;
    // Messages sent directly by the system are also delivered to WndProc during this call, beside
    // the one queued message it takes out.
    if (PeekMessageW(&msg, mHandle, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return RESULT_OK;
}

void WindowWin32::OnFinish() { mDestroyRequested = true; }

// Active means that the application is active and the window is not minimised, so restoring a
// window while another program is in front does not activate it. Both flags start as active, so a
// new window gets no OnActivate until it has been inactive once.
void WindowWin32::UpdateActive() {
    bool active = mApplicationActive != 0 && mMinimized == 0;
    if (active == mActive) return;
    mActive = active;
    if (active) {
        OnActivate();
    } else {
        // The Alt key-up went to whichever window took the keyboard.
        mAltHeld = false;
        OnDeactivate();
        ReleaseCapture();
    }
}

void WindowWin32::UpdateCursor() { SetCursor(LoadCursorA(nullptr, IDC_ARROW)); }

ZMResultEnum WindowWin32::SwitchWindowMode(const IntPair& windowSize, bool windowed) {
    if (windowed == mWindowed && windowSize.first == mWindowWidth && windowSize.second == mWindowHeight) {
        return RESULT_OK;
    }
    // Stored before the window moves: SetWindowPos sends WM_MOVE at once, and its handler records
    // a position only while windowed. Going full screen at 0, 0 therefore leaves mX and mY at the
    // windowed place for the way back.
    mWindowed = windowed;
    mWindowWidth = windowSize.first;
    mWindowHeight = windowSize.second;
    // The styles set below lack WS_VISIBLE, which agrees with a window hidden first.
    // SWP_FRAMECHANGED makes the new frame take effect, and SWP_SHOWWINDOW brings the window back.
    ShowWindow(mHandle, SW_HIDE);
    if (windowed) {
        SetWindowLongW(mHandle, GWL_STYLE, static_cast<LONG>(kWindowedStyle));
        SetWindowPos(mHandle, HWND_NOTOPMOST, mX, mY, mWindowWidth, mWindowHeight,
                     SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    } else {
        SetWindowLongW(mHandle, GWL_STYLE, static_cast<LONG>(kFullScreenStyle));
        SetWindowPos(mHandle, nullptr, 0, 0, mWindowWidth, mWindowHeight,
                     SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    }
    ShowWindow(mHandle, SW_SHOW);
    SetForegroundWindow(mHandle);
    return RESULT_OK;
}

void WindowWin32::SetWindowedSize(const IntPair& windowSize) {
    mWindowWidth = windowSize.first;
    mWindowHeight = windowSize.second;
    SetWindowPos(mHandle, nullptr, mX, mY, mWindowWidth, mWindowHeight, SWP_FRAMECHANGED | SWP_NOZORDER);
}

void WindowWin32::CheckMouseLeave() {
    POINT topLeft{0, 0};
    POINT bottomRight{mClientWidth, mClientHeight};
    // Moves the corners to screen coordinates, the space of the cursor. With the client area at
    // 100, 50 and 800 by 600 in size, the corners are 100, 50 and 900, 650; a cursor at 900, 300
    // is outside, as the right edge is excluded, and its relative point is 800, 250.
    ClientToScreen(mHandle, &topLeft);
    ClientToScreen(mHandle, &bottomRight);
    POINT cursor;
    if (!GetCursorPos(&cursor)) return;
    // A window of another program lying over the client area makes the pointer count as outside.
    HWND under = WindowFromPoint(cursor);
    bool inside = under == mHandle && cursor.x >= topLeft.x && cursor.y >= topLeft.y &&
                  cursor.x < bottomRight.x && cursor.y < bottomRight.y;
    // Only a crossing goes further, so a leave is reported once and not at every timer tick. The
    // flag starts as false, so a pointer that was never inside reports nothing.
    if (inside == mMouseInside) return;
    if (!inside && mInput != nullptr) {
        // The last move or drag lands on the exit point.
        math::Point2 relative{static_cast<float>(cursor.x - topLeft.x),
                              static_cast<float>(cursor.y - topLeft.y)};
        mInput->OnMouseMove(relative);
        const math::Point2& point = mInput->SetClientPosition(relative);
        if (mInput->GetListener() != nullptr) mInput->GetListener()->OnMouseLeave(point);
    }
    mMouseInside = inside;
    UpdateCursor();
}

LRESULT WindowWin32::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<WindowWin32*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) self = gBeingCreated;
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return self->HandleMessage(window, message, wParam, lParam);
}

LRESULT WindowWin32::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // False for messages sent during CreateWindowExW, since mHandle is stored after it returns.
    // The first moves and sizes are thus ignored.
    bool mine = window == mHandle && mHandle != nullptr;
    switch (message) {
        case WM_CREATE:
        case WM_SYSCOLORCHANGE:
        case WM_ENDSESSION:
        case WM_DISPLAYCHANGE:
        case WM_CHAR:
        case WM_SYSCHAR:
            // For WM_CREATE, 0 lets the creation go on. Taking WM_SYSCHAR here keeps Alt with a
            // letter away from the default menu handling.
            return 0;
        case WM_DESTROY:
            // Also when the window goes outside the update (command 105): the
            // destructor must not destroy it a second time.
            mDestroyed = true;
            // Set directly, so the task ends however the window was destroyed, without CanClose
            // being asked.
            mFinished = true;
            return 0;
        case WM_MOVE:
            if (mine && mWindowed) {
                WINDOWPLACEMENT placement{};
                placement.length = sizeof placement;
                // A minimised or maximised window moves too; only a normal placement is kept as
                // the position to return to.
                if (GetWindowPlacement(window, &placement) &&
                    (placement.showCmd == SW_SHOW || placement.showCmd == SW_SHOWNORMAL)) {
                    mX = placement.rcNormalPosition.left;
                    mY = placement.rcNormalPosition.top;
                }
            }
            return 0;
        case WM_SIZE:
            if (mine) {
                mMinimized = wParam == SIZE_MINIMIZED ? 1 : 0;
                UpdateActive();
            }
            return 0;
        case WM_ACTIVATEAPP:
            // Kept even during creation, when UpdateActive is not called yet; its next call takes
            // the value into account.
            mApplicationActive = static_cast<int>(wParam);
            if (wParam == 0) mAltHeld = false;
            if (mine) UpdateActive();
            return 0;
        case WM_ENABLE:
            mDisabled = wParam == 0 ? 1 : 0;
            return 0;
        case WM_QUERYOPEN:
            // Answering 0 refuses to restore the minimised window while it is disabled.
            if (mDisabled) return 0;
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // The pair marks the area as painted. Without it the system would keep producing
            // WM_PAINT for the same area.
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_CLOSE:
            // The default procedure would destroy the window at once, so the message is not passed
            // on, whatever CanClose answers.
            if (CanClose()) Finish();
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (wParam == VK_MENU) mAltHeld = true;
            if (mAltHeld && wParam == VK_RETURN) {
                mSwitchRequested = true;
                // Keeps the auto-repeat of a held Enter from asking again; Alt must be pressed
                // anew. This key press does not reach the input object.
                mAltHeld = false;
                return 0;
            }
            if (mInput != nullptr) mInput->OnKeyDown(static_cast<int>(wParam), static_cast<int>(lParam));
            // Passed on so that system keys still work, such as Alt+F4, which comes back as
            // WM_CLOSE.
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_KEYUP:
        case WM_SYSKEYUP:
            if (wParam == VK_MENU) mAltHeld = false;
            if (mInput != nullptr) mInput->OnKeyUp(static_cast<int>(wParam));
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_COMMAND:
            if (LOWORD(wParam) == kDestroyCommand) {
                // Destroys at once, with no CanClose and no wait for an update.
                DestroyWindow(window);
                return 0;
            }
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_TIMER:
            if (mine) CheckMouseLeave();
            return 0;
        case WM_SETCURSOR:
            UpdateCursor();
            return 0;
        case WM_MOUSEMOVE:
            if (mInput != nullptr) mInput->OnMouseMove(ClientPoint(lParam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK: {
            if (mInput == nullptr) return 0;
            // The codes run in order: left down, up, double click, then the same for right.
            // WM_RBUTTONUP (0x205) lies above WM_LBUTTONDBLCLK (0x203), so it is right, and 0x205
            // - 0x204 = 1 picks the second entry of both tables, which must keep this order.
            bool left = message <= WM_LBUTTONDBLCLK;
            UINT kind = message - (left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN);
            static constexpr input::InputWin32::MouseOperation kOperations[] = {
                &input::InputListener::OnMouseDown, &input::InputListener::OnMouseUp,
                &input::InputListener::OnMouseDoubleClick};
            static constexpr int kStates[] = {input::InputWin32::BUTTON_DOWN, input::InputWin32::BUTTON_UP,
                                              input::InputWin32::BUTTON_DOUBLE_CLICKED};
            mInput->OnMouseButton(ClientPoint(lParam), left ? 1 : 3, kStates[kind], kOperations[kind]);
            return 0;
        }
        case WM_MOUSEWHEEL: {
            if (mInput == nullptr) return 0;
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // The wheel message carries screen coordinates, unlike the other mouse messages, so
            // the point is converted first.
            ScreenToClient(window, &point);
            mInput->OnMouseWheel({static_cast<float>(point.x), static_cast<float>(point.y)},
                                 GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        }
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

BOOL EnumMonitorProc(HMONITOR monitor, HDC__*, RECT*, LPARAM data) {
    MONITORINFO info{};
    // GetMonitorInfoA fails unless the size is filled in.
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, &info)) return FALSE;
    MonitorInfo record;
    record.x = info.rcMonitor.left;
    record.y = info.rcMonitor.top;
    // The system gives edges, not sizes. A monitor left of the primary one may span -1920 to 0,
    // giving x = -1920 and width 1920.
    record.width = info.rcMonitor.right - info.rcMonitor.left;
    record.height = info.rcMonitor.bottom - info.rcMonitor.top;
    record.workX = info.rcWork.left;
    record.workY = info.rcWork.top;
    record.workWidth = info.rcWork.right - info.rcWork.left;
    record.workHeight = info.rcWork.bottom - info.rcWork.top;
    record.primary = info.dwFlags == MONITORINFOF_PRIMARY;
    reinterpret_cast<std::vector<MonitorInfo>*>(data)->push_back(record);
    return TRUE;
}

}  // namespace app
