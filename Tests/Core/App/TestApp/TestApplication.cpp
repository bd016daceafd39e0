// A small program on the engine's application, window and input: what the
// game's application does at start-up, minus the renderer and the screens.
// Every input event and window change is printed as one line on standard
// output, so a test driving it with real input can follow it.
//
//   zm_test_app [--data_path FOLDER] [--fullscreen] [--caption TEXT]
//
// Escape quits through the application's task, as the game's quit button does.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/App/ApplicationMain.h"
#include "Core/App/Win32/MonitorInfo.h"
#include "Core/App/Win32/Window.h"
#include "Core/Base/Log.h"
#include "Core/Base/String.h"
#include "Core/Input/Win32/InputWin32.h"
#include "Platform/Win32/Keyboard.h"
#include "Platform/Win32/Monitors.h"
#include "Platform/Win32/Process.h"
#include "Platform/Win32/Timing.h"

namespace {

// Flushes after each line because output sent to a file or pipe is otherwise held back in blocks,
// and a test waiting for a line would not see it in time.
void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string Narrow(const base::WString& text) { return base::ToNarrow(base::ENCODING_UTF8, text); }

// The casts cut the fraction off toward zero, so 50.9 prints as 50 and -0.5 as 0.
std::string Pt(const math::Point2& p) {
    return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
}

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Keys whose per-frame states are printed as they change.
constexpr int kWatchedKeys[] = {'A', VK_SPACE, VK_RETURN, VK_LBUTTON};

class TestApplication;

class TestWindow : public app::Window {
public:
    // Both pointers are borrowed. The application owns the input and the monitor list and deletes
    // this window before either of them goes.
    TestWindow(input::InputWin32* input, std::vector<app::MonitorInfo>* monitors)
        : app::Window(input), mMonitors(monitors) {}

    ZMResultEnum OnUpdate(float dt) override {
        ZMResultEnum result = app::Window::OnUpdate(dt);
        // The base update handles window messages and may end with the window gone, so its state
        // is checked before the input or the window mode is touched.
        if (result != RESULT_OK || !IsCreated() || IsDestroyed()) return result;
        // A key-down advances the states at once: seen here, before the frame's update.
        SayKeyStates();
        if (IsSwitchRequested()) {
            // Cleared before the switch so that one request is served once. This pass then returns
            // without updating the input.
            SetSwitchRequested(false);
            bool windowed = !IsWindowed();
            app::IntPair size{kWidth, kHeight};
            // Full screen takes the size of the first monitor. If none was listed, the size stays
            // at 640 by 480.
            if (!windowed && !mMonitors->empty()) size = {(*mMonitors)[0].width, (*mMonitors)[0].height};
            SwitchWindowMode(size, windowed);
            Say("mode windowed=" + std::to_string(windowed) + " size=" + std::to_string(size.first) + "x" +
                std::to_string(size.second));
            return RESULT_OK;
        }
        // Moves the key states on by one frame. Printing before and after it shows a fresh press
        // as 1 and then as 2; with a single call one of the two could be missed.
        if (GetInput()->Update() != RESULT_OK) return RESULT_FAIL;
        SayKeyStates();
        // No renderer waits for the display here: yield the processor a little.
        Sleep(1);
        return RESULT_OK;
    }
    void OnActivate() override { Say("activate"); }
    void OnDeactivate() override { Say("deactivate"); }

private:
    void SayKeyStates() {
        // The virtual-key code is the index, so a watched key must be below 256. Remembered states
        // start at 0, which is up, so untouched keys print nothing.
        for (int vk : kWatchedKeys) {
            int state = GetInput()->GetKeyState(vk);
            if (state != mLastStates[vk]) Say("state " + std::to_string(vk) + " " + std::to_string(state));
            mLastStates[vk] = state;
        }
    }

    std::vector<app::MonitorInfo>* mMonitors;
    int mLastStates[256] = {};
};

class TestApplication : public app::Application, public input::InputListener, public input::CoordConverter {
public:
    // The window goes before the input because it was given a pointer to it. After an early
    // failure in Init both are still null, and deleting null does nothing.
    ~TestApplication() override {
        delete mWindow;
        delete mInput;
    }

    ZMResultEnum Init() override {
        std::vector<base::WString> args = GetArguments();
        base::WString dataFolder = GetExeFolder();
        bool windowed = true;
        base::WString caption = u"Zm Test Application";
        // An option with a value takes the next argument through ++i, so that value is not read as
        // an option itself. --data_path as the last argument fails the start-up, while a trailing
        // --caption and unknown arguments are passed over.
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i] == u"--data_path") {
                if (i + 1 >= args.size()) return RESULT_FAIL;
                dataFolder = args[++i];
            } else if (args[i] == u"--fullscreen") {
                windowed = false;
            } else if (args[i] == u"--caption" && i + 1 < args.size()) {
                caption = args[++i];
            }
        }
        // A folder that cannot be entered must not leave the program running
        // from wherever it was started.
        if (!SetCurrentDirectoryW(dataFolder.c_str())) {
            ZM_LOG(u"Cannot use the data folder '%s'\n", dataFolder);
            return RESULT_FAIL;
        }
        Say("cwd=" + std::filesystem::current_path().string());
        base::WString userFolder = GetAppDataFolder() + u"ZmTest/TestApp/";
        std::error_code error;
        // The error_code form keeps a failure from throwing. The folder has to be made before
        // InitLogFile, which opens the log inside it.
        std::filesystem::create_directories(Narrow(userFolder), error);
        InitLogFile(userFolder);
        ZM_LOG(u"Test application started in '%s'\n", dataFolder);

        mInput = new input::InputWin32(this, this);
        mWindow = new TestWindow(mInput, &mMonitors);
        mMonitors.clear();
        // The callback gets the address of the list through the LPARAM and fills it before the
        // call returns, so the full-screen size can be read straight afterwards.
        EnumDisplayMonitors(nullptr, nullptr, &app::EnumMonitorProc, reinterpret_cast<LPARAM>(&mMonitors));
        app::IntPair position{100, 80};
        app::IntPair size{kWidth, kHeight};
        if (!windowed && !mMonitors.empty()) {
            position = {0, 0};
            size = {mMonitors[0].width, mMonitors[0].height};
        }
        if (mWindow->Create(position, size, size, windowed, caption) != RESULT_OK) return RESULT_FAIL;
        // Known only after Create, which succeeds in this case too. The window is not added as a
        // child, so nothing keeps the loop running and the process ends with code 0.
        if (IsAnotherInstance()) {
            Say("another instance");
            return RESULT_OK;
        }
        // From here on the window is updated by the main loop and keeps the application alive.
        // Ready is printed last, so a test that has seen it can rely on all the steps above.
        AddChild(mWindow);
        Say("ready");
        return RESULT_OK;
    }

    void OnMouseDown(const math::Point2& p, int button) override {
        Say("down " + std::to_string(button) + " " + Pt(p));
    }
    void OnMouseUp(const math::Point2& p, int button) override {
        Say("up " + std::to_string(button) + " " + Pt(p));
    }
    void OnMouseDoubleClick(const math::Point2& p, int button) override {
        Say("dblclick " + std::to_string(button) + " " + Pt(p));
    }
    void OnMouseMove(const math::Point2& p) override { Say("move " + Pt(p)); }
    void OnMouseDrag(const math::Point2& p) override { Say("drag " + Pt(p)); }
    void OnMouseWheel(const math::Point2& p, short delta) override {
        Say("wheel " + std::to_string(delta) + " " + Pt(p));
    }
    void OnMouseLeave(const math::Point2& p) override { Say("leave " + Pt(p)); }
    void OnKeyDown(int key) override {
        Say("keydown " + std::to_string(key));
        // 27 is Escape. Finish reaches the window as a child of the application, and the loop ends
        // once that child is done.
        if (key == 27) Finish();  // quit through the application's task
    }
    void OnKeyUp(int key) override { Say("keyup " + std::to_string(key)); }
    void OnChar(int c) override { Say("char " + std::to_string(c)); }
    void OnTouchBegin(const input::Touch&) override {}
    void OnTouchMove(const input::Touch&) override {}
    void OnTouchEnd(const input::Touch&) override {}
    void OnTouchCancel(const input::Touch&) override {}

    // Game coordinates equal window coordinates here, so the printed points can be worked out from
    // the pointer and window positions alone.
    math::Point2& ToGameCoords(math::Point2& out, const math::Point2& in) override { return out = in; }
    math::Point2& RotateCoords(math::Point2& out, const math::Point2& in, int) override { return out = in; }

private:
    input::InputWin32* mInput = nullptr;
    TestWindow* mWindow = nullptr;
    std::vector<app::MonitorInfo> mMonitors;
};

}  // namespace

ZM_APPLICATION_MAIN(TestApplication)
