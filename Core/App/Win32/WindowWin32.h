#pragma once
// The program's one top-level window, and a task that is a child of the
// application's task. Creating it refuses to open a second copy of the program
// (the running copy's window is restored instead). Each update pumps one
// message of this window; the window procedure turns input messages into calls
// on the input object, tracks activation and minimisation, detects the pointer
// leaving the client area with a 10 ms timer, and turns Alt+Enter into a
// switch request that the game window consumes.
#include <utility>
#include <vector>

#include "Core/App/Win32/MonitorInfo.h"
#include "Core/Base/Result.h"
#include "Core/Base/String.h"
#include "Core/Base/Task.h"
#include "Platform/Win32/Win32Types.h"

struct HDC__;

namespace input {
class InputWin32;
}

namespace app {

using IntPair = std::pair<int, int>;

class WindowWin32 : public base::Task {
public:
    // Nothing is created until Create.
    explicit WindowWin32(input::InputWin32* input);
    // Destroys the window unless it is gone already.
    ~WindowWin32() override;

    ZMResultEnum OnUpdate(float dt) override;
    // Asks for the window's destruction at the next update; WM_DESTROY then finishes the task.
    void OnFinish() override;
    virtual bool CanClose() { return true; }
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnCreated() {}

    // As a second start (a window of this class and caption is open), restores
    // that window, marks the application as another instance and finishes it;
    // nothing is created and the result is 0. Otherwise creates and shows the
    // window; 1 when it could not be made.
    ZMResultEnum Create(const IntPair& position, const IntPair& windowSize, const IntPair& clientSize,
                        bool windowed, const base::WString& title);
    // Switches between the windowed style at the stored position and full screen at 0, 0.
    ZMResultEnum SwitchWindowMode(const IntPair& windowSize, bool windowed);
    // Stores the size and applies it at the stored position.
    void SetWindowedSize(const IntPair& windowSize);

    static LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND GetHandle() const { return mHandle; }
    bool IsWindowed() const { return mWindowed; }
    bool IsMinimized() const { return mMinimized != 0; }
    bool IsActive() const { return mActive; }
    bool IsCreated() const { return mCreated; }
    bool IsDestroyed() const { return mDestroyed; }
    bool IsSwitchRequested() const { return mSwitchRequested; }
    void SetSwitchRequested(bool requested) { mSwitchRequested = requested; }
    int GetX() const { return mX; }
    int GetY() const { return mY; }
    int GetWindowWidth() const { return mWindowWidth; }
    int GetWindowHeight() const { return mWindowHeight; }
    int GetClientWidth() const { return mClientWidth; }
    int GetClientHeight() const { return mClientHeight; }
    input::InputWin32* GetInput() const { return mInput; }

    static constexpr UINT_PTR kMouseTimerId = 100;
    static constexpr UINT kMouseTimerMs = 10;
    static constexpr int kDestroyCommand = 105;

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void RegisterWindowClass();
    bool CreateNativeWindow();
    void UpdateActive();
    void UpdateCursor();
    void CheckMouseLeave();

    HWND mHandle = nullptr;
    base::WString mTitle;
    base::WString mClassName;
    HINSTANCE mInstance = nullptr;
    bool mCreated = false;
    int mApplicationActive = 1;
    bool mAltHeld = false;
    int mMinimized = 0;
    int mDisabled = 0;
    bool mActive = true;
    bool mWindowed = true;
    int mX = 0;
    int mY = 0;
    int mWindowWidth = 800;
    int mWindowHeight = 600;
    int mClientWidth = 800;
    int mClientHeight = 600;
    bool mDestroyRequested = false;
    bool mDestroyed = false;
    bool mSwitchRequested = false;
    bool mMouseInside = false;
    input::InputWin32* mInput;
};

// EnumDisplayMonitors callback: appends one MonitorInfo per monitor to the
// std::vector<MonitorInfo> passed as data; a monitor that cannot be read ends
// the enumeration.
BOOL EnumMonitorProc(HMONITOR monitor, HDC__* dc, RECT* rect, LPARAM data);

}  // namespace app
