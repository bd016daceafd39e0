// The window layer over SDL's dummy video driver: SDL events pushed into its
// queue come out as window messages, as the desktop's would.
#include <SDL.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Win32/Keyboard.h"
#include "Platform/Win32/Messages.h"
#include "Platform/Win32/Monitors.h"
#include "Platform/Win32/SdlWindow.h"
#include "Platform/Win32/Termination.h"
#include "Platform/Win32/WindowTesting.h"
#include "Platform/Win32/Windows.h"
#include "Tests/Support/TempFolder.h"

extern char** environ;

namespace {

// Messages that reached the window procedure, whether sent directly or dispatched. Pump returns
// the other view: messages taken from the queue and not dispatched.
std::vector<MSG> gSeen;
// While true, the window procedure answers WM_QUERYOPEN with 0, which refuses to let the icon be
// restored.
bool gRefuseOpen = false;

// Records first and answers afterwards, so a refused WM_QUERYOPEN still appears in gSeen.
LRESULT RecordProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    gSeen.push_back(MSG{hwnd, msg, w, l, 0, {}});
    if (msg == WM_QUERYOPEN && gRefuseOpen) return 0;
    return DefWindowProcW(hwnd, msg, w, l);
}

// The program's own folder below the data home, as an application sets it.
std::string LockFolderOfDataHome() { return std::string(getenv("XDG_DATA_HOME")) + "/program/"; }
// Both the fixture and the helper process call this, so the two agree on the folder. The result of
// mkdir is ignored because the folder may already exist. Widening the path byte by byte holds for
// ASCII paths only.
void UseLockFolderOfDataHome() {
    const std::string folder = LockFolderOfDataHome();
    mkdir(folder.c_str(), 0700);
    win32::SetInstanceLockFolder(std::u16string(folder.begin(), folder.end()));
}

// Gives each test a fresh window with empty queues. A test pushes SDL events, takes the resulting
// messages with Pump, and looks at gSeen for what went straight to the window procedure.
class WindowLayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Has to be set before the first window is created, because SDL picks its video driver
        // when its video part starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // Static, so the folder lasts until the process ends and serves all tests of the suite.
        static const testsupport::TempFolder home("layer");
        setenv("XDG_DATA_HOME", home.String().c_str(), 1);
        UseLockFolderOfDataHome();
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        // Without this style a window class gets a second plain button-down in place of a
        // double-click message.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecordProc;
        wc.lpszClassName = u"LayerTestWindow";
        RegisterClassExW(&wc);
    }
    void SetUp() override {
        // Some tests end with a key or a mouse button still down, which must not carry over into
        // the next one.
        win32::testing::ResetInput();
        hwnd = CreateWindowExW(0, u"LayerTestWindow", u"Layer test", WS_POPUPWINDOW | WS_DLGFRAME, 30, 40,
                               320, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        // The order matters: pumping brings in the events that creating the window caused, the
        // flush throws them away, Drain empties the message queue, and only then is the record
        // cleared, since dispatching adds to it.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Drain();
        gSeen.clear();
    }
    void TearDown() override {
        // The test of destroyed windows has already destroyed its own.
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    // Empties the queue for all windows of the thread and lets the window procedure handle
    // everything except timers.
    void Drain() {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message != WM_TIMER) DispatchMessageW(&m);
        }
    }
    // Takes this window's messages without dispatching them, so a WM_CLOSE can be examined without
    // closing the window. Paint and timer messages are left out because they come at moments the
    // test does not control, and the tests compare exact counts.
    std::vector<MSG> Pump() {
        std::vector<MSG> out;
        MSG m;
        while (PeekMessageW(&m, hwnd, 0, 0, PM_REMOVE)) {
            if (m.message == WM_PAINT || m.message == WM_TIMER) continue;
            out.push_back(m);
        }
        return out;
    }
    Uint32 WindowId();
    void PushKey(Uint32 type, SDL_Scancode scan, SDL_Keycode sym, bool repeat = false);
    HWND hwnd = nullptr;
};

// SDL events name their window by number, and an event has to carry the right one to be matched to
// this window.
Uint32 WindowLayerTest::WindowId() { return SDL_GetWindowID(win32::GetSdlWindow(hwnd)); }

// The modifier field of the event stays zero, so a test that wants Shift or Alt held must push
// that key as an event of its own.
void WindowLayerTest::PushKey(Uint32 type, SDL_Scancode scan, SDL_Keycode sym, bool repeat) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = WindowId();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scan;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

void PushText(Uint32 window, const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window;
    // SDL keeps the text in a fixed array inside the event; the copy is cut to fit and always
    // terminated.
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    SDL_PushEvent(&e);
}

// Typed text makes no message of its own: three events give two messages, and the text is fetched
// later through ToUnicode for the key it came with.
TEST_F(WindowLayerTest, KeysBecomeKeyMessagesWithTheirTypedText) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a);
    PushText(WindowId(), "\xc3\xa9");  // é from the desktop's layout
    std::vector<MSG> got = Pump();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    EXPECT_EQ(got[0].wParam, WPARAM(VK_SHIFT));
    // Bits 16 to 23 hold the scan code. The message names only VK_SHIFT for either side, so 0x36
    // is what tells the right key from the left.
    EXPECT_EQ((got[0].lParam >> 16) & 0xFF, 0x36);
    EXPECT_EQ(got[1].wParam, WPARAM('A'));
    // The low 16 bits are the repeat count, 1 for a single press.
    EXPECT_EQ(got[1].lParam & 0xFFFF, 1);
    BYTE keys[256];
    // Read after Pump, when both key-downs have been taken. The general Shift entry and the
    // right-hand one must both be down, and the left-hand one must not.
    ASSERT_TRUE(GetKeyboardState(keys));
    EXPECT_TRUE(keys[VK_SHIFT] & 0x80);
    EXPECT_TRUE(keys[VK_RSHIFT] & 0x80);
    EXPECT_FALSE(keys[VK_LSHIFT] & 0x80);
    WCHAR unit[2] = {};
    // Returns the number of units written. Shift and A would give a capital A on a plain layout,
    // so getting é shows that the pushed text wins.
    EXPECT_EQ(ToUnicode('A', 0, keys, unit, 2, 0), 1);
    EXPECT_EQ(unit[0], u'\u00e9');

    // Auto-repeat carries "was down"; the key-up "released"; Backspace types 8.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, true);
    PushKey(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a);
    PushKey(SDL_KEYUP, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
    got = Pump();
    ASSERT_EQ(got.size(), 4u);
    // Bit 30 says the key was already down before this message.
    EXPECT_EQ((got[0].lParam >> 30) & 1, 1);
    EXPECT_EQ(got[1].message, WM_KEYUP);
    // Bit 31 marks a release. The cast to DWORD makes it an ordinary unsigned bit before the
    // shift.
    EXPECT_EQ((DWORD(got[1].lParam) >> 31) & 1, 1u);
    GetKeyboardState(keys);
    EXPECT_FALSE(keys[VK_SHIFT] & 0x80);
    EXPECT_FALSE(keys[int{'A'}] & 0x80);
    EXPECT_EQ(ToUnicode(VK_BACK, 0, keys, unit, 2, 0), 1);
    EXPECT_EQ(unit[0], 8);
}

TEST_F(WindowLayerTest, LateTextJoinsTheKeyDownStillWaiting) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId();
    SDL_PushEvent(&e);
    PushText(WindowId(), "\xe3\x81\x82");  // from an input method, after other events
    PushText(WindowId(), "x");             // nothing waits for this one
    std::vector<MSG> got = Pump();
    // The key and the mouse move, and nothing for either text. The first text went to the key-down
    // although the move came between them.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].wParam, WPARAM('Q'));
    BYTE keys[256];
    GetKeyboardState(keys);
    WCHAR unit[2] = {};
    // One unit, the first text: the later "x" has neither replaced it nor been added to it.
    EXPECT_EQ(ToUnicode('Q', 0, keys, unit, 2, 0), 1);
    EXPECT_EQ(unit[0], u'\u3042');
}

// While Alt is down, keys arrive as system keys. The extended bit is the one thing that separates
// Enter on the keypad from the main Return key, since both report VK_RETURN.
TEST_F(WindowLayerTest, AltMakesSystemKeysAndKeypadEnterIsExtendedReturn) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER);
    PushKey(SDL_KEYUP, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER);
    PushKey(SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
    std::vector<MSG> got = Pump();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(got[0].wParam, WPARAM(VK_MENU));
    EXPECT_EQ(got[1].message, WM_SYSKEYDOWN);
    EXPECT_EQ(got[1].wParam, WPARAM(VK_RETURN));
    EXPECT_TRUE(got[1].lParam & KF_EXTENDED_BIT);
    // The release of Alt itself still counts as a system key; the Return after it is an ordinary
    // key-down again.
    EXPECT_EQ(got[3].message, WM_SYSKEYUP);
    EXPECT_EQ(got[4].message, WM_KEYDOWN);
    EXPECT_FALSE(got[4].lParam & KF_EXTENDED_BIT);
}

TEST_F(WindowLayerTest, MouseMessagesPackClientPointsAndDoubleClicks) {
    Uint32 id = WindowId();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = 5;
    e.motion.y = 6;
    SDL_PushEvent(&e);
    // The same event is pushed again with new coordinates. The first move has not been taken yet,
    // so seven pushed events give six messages and the point (5, 6) is never seen.
    e.motion.x = 7;
    e.motion.y = -3;
    SDL_PushEvent(&e);  // joins the pending move
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.windowID = id;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.clicks = 1;
    b.button.x = 7;
    b.button.y = 8;
    SDL_PushEvent(&b);
    b.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&b);
    b.type = SDL_MOUSEBUTTONDOWN;
    // SDL counts the clicks itself, and a count of 2 is what turns this press into a double-click
    // message.
    b.button.clicks = 2;
    SDL_PushEvent(&b);
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_RIGHT;
    b.button.clicks = 1;
    SDL_PushEvent(&b);
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.windowID = id;
    w.wheel.y = -1;
    w.wheel.mouseX = 10;
    w.wheel.mouseY = 20;
    SDL_PushEvent(&w);
    std::vector<MSG> got = Pump();
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 7);
    // Each coordinate fills 16 bits of lParam and must be read back as signed: -3 is stored as
    // 0xFFFD and would read as 65533 if taken as unsigned.
    EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), -3);
    EXPECT_EQ(got[1].message, WM_LBUTTONDOWN);
    EXPECT_EQ(GET_X_LPARAM(got[1].lParam), 7);
    EXPECT_EQ(GET_Y_LPARAM(got[1].lParam), 8);
    EXPECT_EQ(got[2].message, WM_LBUTTONUP);
    EXPECT_EQ(got[3].message, WM_LBUTTONDBLCLK);
    EXPECT_EQ(got[4].message, WM_RBUTTONDOWN);
    EXPECT_EQ(got[4].wParam & MK_LBUTTON, MK_LBUTTON);  // the left one is still down
    EXPECT_EQ(got[5].message, WM_MOUSEWHEEL);
    // One wheel step is 120 units, so SDL's -1 becomes -120.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[5].wParam), -120);
    // Wheel points are screen points.
    EXPECT_EQ(GET_X_LPARAM(got[5].lParam), 40);
    // The window was created at (30, 40) and the wheel event lies at (10, 20) inside it, which
    // gives 30 + 10 = 40 and 40 + 20 = 60.
    EXPECT_EQ(GET_Y_LPARAM(got[5].lParam), 60);
    // The high bit means held down. The second left press was never followed by a release.
    EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0x8000);
}

TEST_F(WindowLayerTest, WindowEventsBecomeActivationSizeAndCloseMessages) {
    Uint32 id = WindowId();
    auto push = [id](Uint8 event, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = event;
        e.window.data1 = a;
        e.window.data2 = b;
        SDL_PushEvent(&e);
    };
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    push(SDL_WINDOWEVENT_MINIMIZED);
    push(SDL_WINDOWEVENT_RESTORED);
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    push(SDL_WINDOWEVENT_MOVED, 50, 60);
    push(SDL_WINDOWEVENT_CLOSE);
    std::vector<MSG> got = Pump();
    std::vector<UINT> kinds;
    for (const MSG& m : got) kinds.push_back(m.message);
    // One message for each event, in the order they were pushed. The close request is only queued,
    // so the window still exists for the checks below.
    EXPECT_EQ(kinds,
              (std::vector<UINT>{WM_ACTIVATEAPP, WM_SIZE, WM_SIZE, WM_ACTIVATEAPP, WM_MOVE, WM_CLOSE}));
    EXPECT_EQ(got[0].wParam, WPARAM(TRUE));
    EXPECT_EQ(got[1].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(got[2].wParam, SIZE_RESTORED);
    EXPECT_EQ(got[3].wParam, WPARAM(FALSE));
    POINT p{0, 0};
    // The client area starts exactly at the window's position, as no frame is added, so its origin
    // maps to the moved-to point.
    ClientToScreen(hwnd, &p);
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 60);
}

// A termination signal reaches the window as its close button would; a second one
// while the first is still waiting ends the process as the signal does.
TEST_F(WindowLayerTest, TerminationSignalsCloseTheWindowAsItsCloseButtonDoes) {
    CloseWindowsOnTerminationSignals();
    for (int signal : {SIGTERM, SIGINT}) {
        // A signal raised by the thread itself is handled before raise returns, so the Pump that
        // follows already finds its effect.
        std::raise(signal);
        std::vector<MSG> got = Pump();
        ASSERT_EQ(got.size(), 1u) << signal;
        EXPECT_EQ(got[0].message, UINT(WM_CLOSE));
        EXPECT_TRUE(Pump().empty()) << "one close per signal";
    }
    // Runs in a process of its own, because success means being killed. Nothing takes a message
    // between the two signals, so the first is still waiting when the second comes. Reaching
    // exit(0) would fail the test.
    EXPECT_EXIT(
        {
            std::raise(SIGTERM);
            std::raise(SIGTERM);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

TEST_F(WindowLayerTest, RestoringAnIconAsksTheWindowFirst) {
    Uint32 id = WindowId();
    auto push = [id](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = event;
        SDL_PushEvent(&e);
    };
    for (bool refuse : {true, false}) {
        gRefuseOpen = refuse;
        push(SDL_WINDOWEVENT_MINIMIZED);
        // Takes the minimize message first, so that the record cleared next holds only what the
        // restore causes.
        Pump();
        gSeen.clear();
        push(SDL_WINDOWEVENT_RESTORED);
        std::vector<MSG> got = Pump();
        ASSERT_FALSE(gSeen.empty());
        // The question is sent straight to the window procedure, which is why it shows up in gSeen
        // and not among the queued messages.
        EXPECT_EQ(gSeen[0].message, WM_QUERYOPEN);
        WINDOWPLACEMENT placement{};
        GetWindowPlacement(hwnd, &placement);
        if (refuse) {
            EXPECT_TRUE(got.empty());  // still an icon: no WM_SIZE
            EXPECT_EQ(placement.showCmd, UINT(SW_SHOWMINIMIZED));
        } else {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].wParam, SIZE_RESTORED);
            EXPECT_EQ(placement.showCmd, UINT(SW_SHOWNORMAL));
        }
    }
    // The flag is shared by the whole file, and a leftover true would block restoring in later
    // tests.
    gRefuseOpen = false;
}

TEST_F(WindowLayerTest, TimersFireOnlyIntoAnEmptyQueue) {
    // A period long enough that a loaded machine does not see it come round twice.
    ASSERT_EQ(SetTimer(hwnd, 100, 200, nullptr), UINT_PTR(100));
    // By the end of the delay the 200 ms timer is due, yet the message posted after it must still
    // come out first. Timer messages wait until nothing else is queued.
    SDL_Delay(210);
    PostMessageW(hwnd, WM_USER, 1, 2);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(PeekMessageW(&m, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, WPARAM(100));
    EXPECT_FALSE(PeekMessageW(&m, hwnd, 0, 0, PM_REMOVE));  // not due again yet
    EXPECT_TRUE(KillTimer(hwnd, 100));
}

TEST_F(WindowLayerTest, DestroyedWindowsAreGoneForGood) {
    // Still unread when the window is destroyed, so it must vanish along with the window, as the
    // last PeekMessageW checks.
    PostMessageW(hwnd, WM_USER, 0, 0);
    EXPECT_TRUE(DestroyWindow(hwnd));
    ASSERT_FALSE(gSeen.empty());
    // The window procedure hears nothing more after WM_DESTROY.
    EXPECT_EQ(gSeen.back().message, WM_DESTROY);
    EXPECT_FALSE(IsWindow(hwnd));
    // A handle that has been destroyed is refused with FALSE here and in the post below, rather
    // than being used.
    EXPECT_FALSE(DestroyWindow(hwnd));
    EXPECT_FALSE(PostMessageW(hwnd, WM_USER, 0, 0));
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, hwnd, 0, 0, PM_REMOVE));
}

TEST_F(WindowLayerTest, PopupCoveringADisplayIsFullScreenAndFramesAddNothing) {
    RECT r{10, 10, 110, 60};
    AdjustWindowRect(&r, WS_POPUPWINDOW | WS_DLGFRAME, FALSE);
    // The rectangle goes from 10 to 110 across. The width is still 100 after the adjustment, so
    // window size and client size are the same here.
    EXPECT_EQ(r.right - r.left, 100);
    SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP));
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    SetWindowPos(hwnd, nullptr, 0, 0, display.w, display.h, SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    // Filling the display must not change the style the program reads back.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), WS_POPUP);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    RECT client;
    GetClientRect(hwnd, &client);
    // A client rectangle starts at 0, so its right edge is its width.
    EXPECT_EQ(client.right, display.w);
}

TEST_F(WindowLayerTest, MonitorsListTheDisplays) {
    std::vector<MONITORINFO> seen;
    // The callback is a plain function pointer and cannot capture, so the vector is passed as the
    // LPARAM and cast back inside.
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR m, HDC__*, RECT*, LPARAM data) -> BOOL {
            MONITORINFO info{};
            info.cbSize = sizeof info;
            // Returning FALSE stops the enumeration, which would leave the list short and fail the
            // count below.
            if (!GetMonitorInfoA(m, &info)) return FALSE;
            reinterpret_cast<std::vector<MONITORINFO>*>(data)->push_back(info);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    ASSERT_EQ(seen.size(), static_cast<size_t>(SDL_GetNumVideoDisplays()));
    EXPECT_EQ(seen[0].dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_GT(seen[0].rcWork.right, seen[0].rcWork.left);
    MONITORINFO info{};
    // Callers state the size of their structure in cbSize. One too small for the fields must be
    // refused; the call after it has the right size but a handle that names no display.
    info.cbSize = 12;
    EXPECT_FALSE(GetMonitorInfoA(reinterpret_cast<HMONITOR>(1), &info));
    info.cbSize = sizeof info;
    EXPECT_FALSE(GetMonitorInfoA(reinterpret_cast<HMONITOR>(99), &info));
}

// A second program finds the window by class and exact caption and asks it to come back.
TEST_F(WindowLayerTest, AnotherProgramFindsTheWindowAndRaisesIt) {
    // Hidden first, so that becoming visible proves the other process had an effect.
    ShowWindow(hwnd, SW_HIDE);
    // Starts this same test program again, filtered down to the helper test, and returns its exit
    // code, or -1 if it could not be started or was killed. The child gets only the three
    // variables listed here, so it shares the data home but little else.
    auto spawn = [](const char* caption) {
        std::string exe = "/proc/self/exe";
        std::string filter = "--gtest_filter=FindWindowHelper.*";
        std::string env = std::string("ZM_FIND_CAPTION=") + caption;
        std::vector<std::string> envs{env, std::string("XDG_DATA_HOME=") + getenv("XDG_DATA_HOME"),
                                      "SDL_VIDEODRIVER=dummy"};
        std::vector<char*> envp;
        // The pointers lead into the strings of envs, which must not change until the child has
        // been started.
        for (auto& s : envs) envp.push_back(s.data());
        envp.push_back(nullptr);
        char* argv[] = {exe.data(), filter.data(), nullptr};
        pid_t pid;
        if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
        int status = 0;
        // This process takes no messages while it waits, so the child has to finish without an
        // answer from the window.
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // One character short of the real caption, so a match on the beginning alone would wrongly
    // succeed.
    EXPECT_EQ(spawn("Layer tes"), 3);  // no match: a different caption
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_EQ(spawn("Layer test"), 0);
    // Gives the request up to 50 rounds of 5 ms, about 250 ms. Taking messages is what lets it be
    // noticed, so a bare delay would not do.
    for (int i = 0; i < 50 && !IsWindowVisible(hwnd); ++i) {
        SDL_Delay(5);
        MSG m;
        PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE);
    }
    EXPECT_TRUE(IsWindowVisible(hwnd));
    // The lock is the program's own file, in its own folder: nothing lands in
    // the data home that other programs share.
    std::vector<std::string> home, own;
    for (const auto& e : std::filesystem::directory_iterator(getenv("XDG_DATA_HOME")))
        home.push_back(e.path().filename().string());
    for (const auto& e : std::filesystem::directory_iterator(LockFolderOfDataHome()))
        own.push_back(e.path().filename().string());
    EXPECT_EQ(home, std::vector<std::string>{"program"});
    ASSERT_EQ(own.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // beginning of the name.
    EXPECT_EQ(own[0].rfind(".LayerTestWindow-", 0), 0u) << own[0];
}

// The other half of the test above. In an ordinary run the variable is missing and the test skips
// itself.
TEST(FindWindowHelper, FindAndRestore) {
    const char* caption = getenv("ZM_FIND_CAPTION");
    if (!caption) GTEST_SKIP() << "run by AnotherProgramFindsTheWindowAndRaisesIt";
    UseLockFolderOfDataHome();
    std::u16string title(caption, caption + std::string(caption).size());
    HWND found = FindWindowW(u"LayerTestWindow", title.c_str());
    // Ends the process at once, without the test framework's own exit code, so the parent can tell
    // the cases apart: 3 for no window found, 4 for a failed show and 0 for success.
    if (!found) std::_Exit(3);
    std::_Exit(ShowWindow(found, SW_RESTORE) ? 0 : 4);
}

}  // namespace
