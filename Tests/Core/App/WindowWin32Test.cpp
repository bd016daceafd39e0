// The application window over SDL's dummy video driver, driven by posted
// messages as the desktop would send them.
#include "Core/App/Win32/WindowWin32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Core/App/Application.h"
#include "Core/Input/Win32/InputWin32.h"
#include "Platform/Win32/Keyboard.h"
#include "Platform/Win32/Messages.h"
#include "Platform/Win32/Monitors.h"
#include "Platform/Win32/WindowTesting.h"
#include "Platform/Win32/Windows.h"
#include "Tests/Core/Input/RecordingListener.h"
#include "Tests/Support/TempFolder.h"

namespace {

using Events = std::vector<std::string>;

// Concrete type for the singleton factory below; it changes nothing in the base behaviour.
class QuietApplication : public app::Application {};

// Counts the window's callbacks, lets a test choose the answer to a close request through
// canClose, and exposes the base's Alt state for checking.
class TestWindow : public app::WindowWin32 {
public:
    using app::WindowWin32::WindowWin32;
    bool canClose = true;
    int activations = 0;
    int deactivations = 0;
    int created = 0;
    bool CanClose() override { return canClose; }
    void OnActivate() override { ++activations; }
    void OnDeactivate() override { ++deactivations; }
    void OnCreated() override { ++created; }
    bool AltHeld() const { return mAltHeld; }
};

// Compared for equality, so an extra or missing style bit fails. Visibility is no part of it and
// is checked separately with IsWindowVisible.
constexpr DWORD kWindowedStyle = WS_POPUPWINDOW | WS_CLIPCHILDREN | WS_DLGFRAME | WS_MINIMIZEBOX;

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Must be in place before the first window is created, since SDL reads the driver name
        // when its video part starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // Static, so the folder outlives every test of the suite while XDG_DATA_HOME still names
        // it.
        static const testsupport::TempFolder home("window");
        setenv("XDG_DATA_HOME", home.String().c_str(), 1);
        base::Singletone<app::Application>::SetFactory(
            []() -> app::Application* { return new QuietApplication; });
    }
    // Opens a windowed 320x240 window at (40, 30), then works off the start-up messages and drops
    // their events, so that each test begins with an empty record. The origin matters later: tests
    // subtract (40, 30) to get from screen to client coordinates.
    void SetUp() override {
        win32::testing::ResetInput();
        ASSERT_EQ(window.Create({40, 30}, {320, 240}, {320, 240}, true, caption), RESULT_OK);
        ASSERT_NE(window.GetHandle(), nullptr);
        Pump();
        listener.events.clear();
    }
    // The pointer override lives outside the fixture and would carry over into the next test.
    void TearDown() override { win32::testing::ClearPointerOverride(); }

    // Posts a message and updates the window (one message per update) until
    // its queue is empty; a key-down queues its character message too.
    void Send(UINT msg, WPARAM w = 0, LPARAM l = 0) {
        PostMessageW(window.GetHandle(), msg, w, l);
        MSG m;
        // PM_NOREMOVE only looks, leaving the message for OnUpdate to take. A Return key-down, for
        // example, needs two passes: one for the key and one for the character it queues. The
        // limit of 10 keeps a window that goes on queuing messages from hanging the test.
        for (int i = 0;
             i < 10 && !window.IsDestroyed() && PeekMessageW(&m, window.GetHandle(), 0, 0, PM_NOREMOVE);
             ++i) {
            window.OnUpdate(0.0f);
        }
    }
    void Pump() {
        for (int i = 0; i < 20; ++i) window.OnUpdate(0.0f);
    }
    // Empties the record as it reads it, so each comparison covers only the events since the
    // previous Take.
    Events Take() { return std::exchange(listener.events, {}); }

    // Create treats a window with the same caption as an earlier instance of the program, so every
    // fixture needs its own: counter 0 gives "Window test a", counter 1 gives "Window test b".
    std::u16string caption = u"Window test " + std::u16string(1, char16_t(u'a' + counter++));
    // The order of these members matters: input points at listener and converter, and window
    // points at input. Declared last, window is destroyed first, while everything it refers to
    // still exists.
    input::testing::RecordingListener listener;
    input::testing::HalvingConverter converter;
    input::InputWin32 input{&listener, &converter};
    TestWindow window{&input};
    static int counter;
};
int WindowTest::counter = 0;

TEST_F(WindowTest, CreateOpensTheWindowedWindowWithItsCaption) {
    HWND h = window.GetHandle();
    EXPECT_EQ(FindWindowW(u"ApplicationWindow", caption.c_str()), h);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)), kWindowedStyle);
    EXPECT_TRUE(IsWindowVisible(h));
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right - r.left, 320);
    EXPECT_EQ(window.created, 1);
    EXPECT_TRUE(window.IsCreated());
    // Another caption is another program.
    EXPECT_EQ(FindWindowW(u"ApplicationWindow", (caption + u"!").c_str()), nullptr);
}

TEST_F(WindowTest, ASecondStartRestoresTheFirstAndFinishesTheApplication) {
    ShowWindow(window.GetHandle(), SW_MINIMIZE);
    input::InputWin32 otherInput{&listener, &converter};
    TestWindow second{&otherInput};
    app::Application* application = base::Singletone<app::Application>::GetInstance();
    ASSERT_NE(application, nullptr);
    // The application is a singleton shared by the tests; this shows that the finish seen below
    // comes from the second Create.
    ASSERT_FALSE(application->IsFinishing());
    // Finding the first instance is no error: Create returns RESULT_OK but leaves the second
    // window without a handle and without an OnCreated call. The caller learns of it from the
    // application, which is flagged as another instance and set to finish.
    EXPECT_EQ(second.Create({0, 0}, {100, 100}, {100, 100}, true, caption), RESULT_OK);
    EXPECT_EQ(second.GetHandle(), nullptr);
    EXPECT_FALSE(second.IsCreated());
    EXPECT_EQ(second.created, 0);
    EXPECT_TRUE(application->IsAnotherInstance());
    EXPECT_TRUE(application->IsFinishing());
    EXPECT_TRUE(IsWindowVisible(window.GetHandle()));
}

TEST_F(WindowTest, AltEnterRequestsASwitchAndIsNotAKeyDown) {
    // Messages are sent in order and followed by checks on the switch flag and the recorded
    // events. Alt arrives as key code 0 and Return as 271 followed by the character "\r". While
    // Alt is held, Return sets the flag and yields neither its key-down nor its character.
    struct Case {
        const char* name;
        std::vector<std::pair<UINT, WPARAM>> messages;
        bool switchRequested;
        Events events;
    } cases[] = {
        {"alt+enter", {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_RETURN}}, true, {"kd0"}},
        {"enter alone", {{WM_KEYDOWN, VK_RETURN}}, false, {"kd271", "ch\r"}},
        {"alt released first",
         {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}, {WM_KEYDOWN, VK_RETURN}},
         false,
         {"kd0", "ku0", "kd271", "ch\r"}},
        // The Alt key-up went to another window (Alt+Tab): deactivation forgets Alt.
        {"alt lost to another window",
         {{WM_SYSKEYDOWN, VK_MENU}, {WM_ACTIVATEAPP, FALSE}, {WM_ACTIVATEAPP, TRUE}, {WM_KEYDOWN, VK_RETURN}},
         false,
         {"kd0", "kd271", "ch\r"}},
    };
    for (const Case& c : cases) {
        // The flag stays set until someone clears it, so the Alt+Enter case would otherwise leak
        // into the next ones.
        window.SetSwitchRequested(false);
        // Key-ups carry bits 30 and 31, the "was down" and "is being released" bits of a real
        // key-up; the other messages pass 1, which for a key-down is a repeat count of one.
        for (auto [msg, w] : c.messages)
            Send(msg, w, msg == WM_SYSKEYUP || msg == WM_KEYUP ? LPARAM(3) << 30 : 1);
        EXPECT_EQ(window.IsSwitchRequested(), c.switchRequested) << c.name;
        EXPECT_EQ(Take(), c.events) << c.name;
        // Holds for Alt+Enter too, although no Alt key-up has been sent by then: handling the
        // combination forgets Alt by itself.
        EXPECT_FALSE(window.AltHeld()) << c.name;
        // Release whatever is still down for the next case.
        Send(WM_SYSKEYUP, VK_MENU, LPARAM(3) << 30);
        Send(WM_KEYUP, VK_RETURN, LPARAM(3) << 30);
        input.Update();
        input.Update();
        // Throws away the key-up events made by the clean-up, which the next case would otherwise
        // find in its record.
        Take();
    }
}

TEST_F(WindowTest, CloseAsksCanCloseAndDestroysAtTheNextUpdate) {
    window.canClose = false;
    Send(WM_CLOSE);
    EXPECT_FALSE(window.IsFinishing());
    EXPECT_TRUE(IsWindow(window.GetHandle()));
    window.canClose = true;
    // Posted and updated by hand so that exactly one update runs between the checks, whereas Send
    // repeats until the queue is empty. The first update only marks the window as finishing; the
    // second destroys it and makes it finished.
    PostMessageW(window.GetHandle(), WM_CLOSE, 0, 0);
    window.OnUpdate(0.0f);
    EXPECT_TRUE(window.IsFinishing());
    EXPECT_TRUE(IsWindow(window.GetHandle()));  // not yet: at the next update
    EXPECT_FALSE(window.IsFinished());
    window.OnUpdate(0.0f);
    EXPECT_FALSE(IsWindow(window.GetHandle()));
    EXPECT_TRUE(window.IsDestroyed());
    EXPECT_TRUE(window.IsFinished());
}

TEST_F(WindowTest, CommandDestroyMarksTheWindowGoneSoItIsDestroyedOnce) {
    // Kept aside so that Windows can still be asked about the handle after the window object has
    // let go of its window.
    HWND h = window.GetHandle();
    Send(WM_COMMAND, app::WindowWin32::kDestroyCommand);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(window.IsDestroyed());
    EXPECT_TRUE(window.IsFinished());
    window.OnFinish();
    window.OnUpdate(0.0f);  // nothing left to destroy
}

TEST_F(WindowTest, MinimisingDeactivatesOnceAndRestoringActivatesOnce) {
    // Opening the window may already have activated it, so the counts start afresh here.
    window.activations = window.deactivations = 0;
    Send(WM_SIZE, SIZE_MINIMIZED);
    Send(WM_SIZE, SIZE_MINIMIZED);
    EXPECT_EQ(window.deactivations, 1);
    EXPECT_FALSE(window.IsActive());
    EXPECT_TRUE(window.IsMinimized());
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 240));
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 240));
    EXPECT_EQ(window.activations, 1);
    // Being active needs both an unminimised window and an active application. Losing the
    // application gives the second deactivation, and minimising after that adds none. Restoring
    // alone then isn't enough; WM_ACTIVATEAPP brings the second activation.
    Send(WM_ACTIVATEAPP, FALSE);
    Send(WM_SIZE, SIZE_MINIMIZED);
    EXPECT_EQ(window.deactivations, 2);
    Send(WM_SIZE, SIZE_RESTORED);
    EXPECT_EQ(window.activations, 1);  // still inactive: another program has the keyboard
    Send(WM_ACTIVATEAPP, TRUE);
    EXPECT_EQ(window.activations, 2);
}

TEST_F(WindowTest, ADisabledWindowRefusesToBeRestored) {
    HWND h = window.GetHandle();
    // Sent rather than posted, because the return value is the answer: TRUE permits the restore
    // and 0 refuses it.
    EXPECT_EQ(SendMessageW(h, WM_QUERYOPEN, 0, 0), TRUE);
    EnableWindow(h, FALSE);
    EXPECT_EQ(SendMessageW(h, WM_QUERYOPEN, 0, 0), 0);
    EnableWindow(h, TRUE);
    EXPECT_EQ(SendMessageW(h, WM_QUERYOPEN, 0, 0), TRUE);
}

TEST_F(WindowTest, SwitchingModesChangesStyleAndPlacement) {
    HWND h = window.GetHandle();
    // Asking for the mode already in use succeeds and leaves the style as it was.
    EXPECT_EQ(window.SwitchWindowMode({320, 240}, true), RESULT_OK);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)), kWindowedStyle);
    // Full screen swaps the framed style for a bare WS_POPUP and moves the window to the left
    // edge, without overwriting the windowed position (40, 30) needed on the way back.
    EXPECT_EQ(window.SwitchWindowMode({1024, 768}, false), RESULT_OK);
    EXPECT_FALSE(window.IsWindowed());
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)), WS_POPUP);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 1024);
    EXPECT_EQ(window.SwitchWindowMode({320, 240}, true), RESULT_OK);
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 40);  // back at the remembered windowed position
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)), kWindowedStyle);
    // Takes effect at once in windowed mode: the width becomes 400 while the left edge stays at
    // 40.
    window.SetWindowedSize({400, 300});
    GetWindowRect(h, &r);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.left, 40);
}

TEST_F(WindowTest, MovesInWindowedModeAreRemembered) {
    // The coordinates in the message aren't taken on trust: with the window still at 40, GetX
    // stays 40. Only after SetWindowPos has really moved it does the same message lead to 70 and
    // 80.
    Send(WM_MOVE, 0, MAKELPARAM(70, 80));  // the layer already knows the new place
    EXPECT_EQ(window.GetX(), 40);
    SetWindowPos(window.GetHandle(), nullptr, 70, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Send(WM_MOVE, 0, MAKELPARAM(70, 80));
    EXPECT_EQ(window.GetX(), 70);
    EXPECT_EQ(window.GetY(), 80);
}

TEST_F(WindowTest, LeavingTheClientAreaReportsTheExitPointThenLeave) {
    HWND h = window.GetHandle();
    auto tick = [&] { Send(WM_TIMER, app::WindowWin32::kMouseTimerId); };
    // Expected event points follow (client - 20) / 2 on each axis: client (60, 70) gives (20, 25),
    // and screen (400, 100), which is client (360, 70), gives (170, 25).
    win32::testing::OverridePointer({100, 100}, h);  // inside: client (60, 70)
    tick();
    EXPECT_EQ(Take(), Events{});
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 70));
    // With the left button down the exit point is reported as a drag, otherwise as a move. Two
    // ticks outside still give a single leave, since only the change from inside to outside
    // counts.
    win32::testing::OverridePointer({400, 100}, nullptr);  // right of the window
    tick();
    tick();
    EXPECT_EQ(Take(), (Events{"down1(20,25)", "drag(170,25)", "leave(170,25)"}));
    // The pointer's edge counts as outside: right and bottom are exclusive.
    Send(WM_LBUTTONUP, 0, MAKELPARAM(0, 0));
    win32::testing::OverridePointer({100, 100}, h);
    tick();
    Take();
    // Screen x 360 is client x 320, one past the last column 319. The override still passes h as
    // it does for inside points, so the leave has to come from the bounds check.
    win32::testing::OverridePointer({40 + 320, 100}, h);
    tick();
    EXPECT_EQ(Take(), (Events{"move(150,25)", "leave(150,25)"}));
    win32::testing::OverridePointer({100, 100}, h);
    tick();
    EXPECT_EQ(Take(), Events{});  // entering makes no event of its own
}

TEST_F(WindowTest, WheelPointsAreConvertedFromTheScreen) {
    // Wheel messages carry screen coordinates and button messages client ones; both lines mean
    // client (100, 50) and so must give (40, 15). The wheel distance sits in the high word and has
    // to be read as signed to come out as -120.
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, -120), MAKELPARAM(40 + 100, 30 + 50));
    Send(WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(100, 50));
    EXPECT_EQ(Take(), (Events{"wheel-120(40,15)", "dbl3(40,15)"}));
    EXPECT_EQ(input.GetButtonState(3), 4);
}

TEST_F(WindowTest, MonitorsAreListedUntilOneCannotBeRead) {
    std::vector<app::MonitorInfo> monitors;
    // The vector travels through the LPARAM, and the callback appends one entry for each monitor
    // it can read.
    EnumDisplayMonitors(nullptr, nullptr, &app::EnumMonitorProc, reinterpret_cast<LPARAM>(&monitors));
    ASSERT_FALSE(monitors.empty());
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_GT(monitors[0].width, 0);
    EXPECT_GT(monitors[0].workHeight, 0);
    std::vector<app::MonitorInfo> none;
    // A made-up handle has no monitor information: the callback adds nothing and returns FALSE,
    // which is also what tells EnumDisplayMonitors to stop.
    EXPECT_FALSE(app::EnumMonitorProc(reinterpret_cast<HMONITOR>(1000), nullptr, nullptr,
                                      reinterpret_cast<LPARAM>(&none)));
    EXPECT_TRUE(none.empty());
}

// Without a display no window can be made: Create says so instead of succeeding.
int CreateWithoutDisplay() {
    // Replaces any driver chosen earlier; it must come before Create, and it runs in the death
    // test's child process, so the other tests keep theirs.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    input::testing::RecordingListener listener;
    input::testing::HalvingConverter converter;
    input::InputWin32 input{&listener, &converter};
    TestWindow window{&input};
    bool failed = window.Create({0, 0}, {320, 240}, {320, 240}, true, u"No display") == RESULT_FAIL;
    // Becomes the child's exit code: 0 only if Create reported failure and left no handle behind.
    return failed && window.GetHandle() == nullptr ? 0 : 1;
}

TEST(WindowCreation, AWindowThatCannotBeMadeIsAFailure) {
    // The threadsafe style starts the test binary anew for the child, so SDL isn't already running
    // there with the driver of earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit ends the child with the result at once, skipping static destructors and exit handlers.
    EXPECT_EXIT(std::_Exit(CreateWithoutDisplay()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
