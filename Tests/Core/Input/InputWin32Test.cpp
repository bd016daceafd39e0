/*
 * Feeds window messages to the input object and compares the events it reports, as short texts,
 * with the expected list. Send posts a message and pumps the queue, InputProc turns it into a call
 * on the object under test, and that object converts the point and tells the recording listener.
 * Take returns the recorded texts and empties the list, so each check covers what happened since
 * the last one. Key states move on with Frame, which stands for one turn of the game loop, so
 * where the Frame calls stand in a test matters as much as the messages.
 */
#include "Core/Input/Win32/InputWin32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Win32/Keyboard.h"
#include "Platform/Win32/Messages.h"
#include "Platform/Win32/WindowTesting.h"
#include "Platform/Win32/Windows.h"
#include "Tests/Core/Input/RecordingListener.h"

namespace {

using input::testing::HalvingConverter;
using input::testing::RecordingListener;

// A window procedure is a plain function, so it reaches the input object through this pointer.
// SetUp points it at the current test's object.
input::InputWin32* gInput = nullptr;

// The part of the window procedure that feeds the input object.
LRESULT InputProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    // These macros sign-extend each half of the value, so a point left of the window, such as x =
    // -20, stays negative.
    math::Point2 p{float(GET_X_LPARAM(l)), float(GET_Y_LPARAM(l))};
    switch (msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // The whole lParam is passed on because it holds the flag that tells an auto-repeat
            // from a first press.
            gInput->OnKeyDown(int(w), int(l));
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            gInput->OnKeyUp(int(w));
            return 0;
        case WM_MOUSEMOVE:
            gInput->OnMouseMove(p);
            return 0;
        case WM_LBUTTONDOWN:
            // The arguments after the point are the button (1 left, 3 right), its new state (1
            // down, 0 up, 4 double-clicked) and the listener method to call.
            gInput->OnMouseButton(p, 1, 1, &input::InputListener::OnMouseDown);
            return 0;
        case WM_LBUTTONUP:
            gInput->OnMouseButton(p, 1, 0, &input::InputListener::OnMouseUp);
            return 0;
        // The window class below lacks the CS_DBLCLKS style, so Windows would not produce this
        // message itself; the test posts it.
        case WM_LBUTTONDBLCLK:
            gInput->OnMouseButton(p, 1, 4, &input::InputListener::OnMouseDoubleClick);
            return 0;
        case WM_RBUTTONDOWN:
            gInput->OnMouseButton(p, 3, 1, &input::InputListener::OnMouseDown);
            return 0;
        case WM_RBUTTONUP:
            gInput->OnMouseButton(p, 3, 0, &input::InputListener::OnMouseUp);
            return 0;
        case WM_MOUSEWHEEL:
            gInput->OnMouseWheel(p, GET_WHEEL_DELTA_WPARAM(w));
            return 0;
        default:
            // Creation messages also end up here. WM_NCCREATE has to be answered with TRUE or
            // CreateWindowExW fails, so a plain 0 would not do.
            return DefWindowProcW(hwnd, msg, w, l);
    }
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::testing::ResetInput();
        // A window class stays registered for the whole process, and registering the same name
        // twice fails, so this is done for the first test only.
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = InputProc;
            wc.lpszClassName = u"InputTestWindow";
            RegisterClassExW(&wc);
            registered = true;
        }
        // HWND_MESSAGE makes a message-only window: never shown, but with a working message queue.
        hwnd = CreateWindowExW(0, u"InputTestWindow", u"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr,
                               nullptr);
        ASSERT_NE(hwnd, nullptr);
        gInput = &in;
    }
    // The window goes while the input object is still alive, since members are destroyed after
    // TearDown.
    void TearDown() override { DestroyWindow(hwnd); }

    // Posts and pumps one message, as the window's update does.
    void Send(UINT msg, WPARAM w, LPARAM l = 0) {
        // TranslateMessage is not called in the pump, so no WM_CHAR arises. The characters the
        // tests expect come from the key-down itself.
        PostMessageW(hwnd, msg, w, l);
        MSG m;
        while (PeekMessageW(&m, hwnd, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    }
    // The low bits hold a repeat count of 1. Bit 30 says that the key was already down, which
    // marks an auto-repeat.
    void KeyDown(int vk, bool repeat = false) { Send(WM_KEYDOWN, vk, 1 | (repeat ? LPARAM(1) << 30 : 0)); }
    // The 3 sets bits 30 and 31, was down and is being released, as in a real key-up.
    void KeyUp(int vk) { Send(WM_KEYUP, vk, 1 | (LPARAM(3) << 30)); }
    void Frame() { ASSERT_EQ(in.Update(), RESULT_OK); }
    std::vector<std::string> Take() { return std::exchange(listener.events, {}); }

    RecordingListener listener;
    HalvingConverter converter;
    // Declared after the listener and the converter because it is given their addresses; it is
    // also destroyed before them.
    input::InputWin32 in{&listener, &converter};
    HWND hwnd = nullptr;
};

using Events = std::vector<std::string>;

// Several codes can share one virtual key: Return answers to 13 and 271, and VK_OEM_1 to 58 and
// 59. The lookup by virtual key gives the larger, the reverse lookup accepts either, and a key
// without a code gives 0.
TEST_F(InputTest, KeyTableReportsTheHighestCodeOfAVirtualKey) {
    struct Case {
        int vk;
        int code;
    } cases[] = {
        {VK_RETURN, 271}, {'A', 97},         {'Z', 122},       {'0', 48},         {VK_OEM_1, 59},
        {VK_SHIFT, 0},    {VK_CONTROL, 0},   {VK_MENU, 0},     {VK_OEM_COMMA, 0}, {VK_OEM_MINUS, 0},
        {0, 323},         {VK_LSHIFT, 304},  {VK_RSHIFT, 303}, {VK_LMENU, 308},   {VK_F1, 282},
        {VK_F15, 296},    {VK_NUMPAD0, 256}, {VK_DELETE, 127}, {VK_SPACE, 32},    {VK_ESCAPE, 27},
        {VK_UP, 273},     {VK_LEFT, 276},    {VK_NEXT, 281},   {VK_CAPITAL, 301}, {VK_SNAPSHOT, 317},
        {VK_ADD, 270},    {VK_DECIMAL, 266}, {VK_LWIN, 311},   {VK_HELP, 315},    {VK_PRINT, 316},
    };
    for (const Case& c : cases) EXPECT_EQ(in.GetKeyCode(c.vk), c.code) << "vk " << c.vk;
    EXPECT_EQ(in.GetVirtualKey(58), VK_OEM_1);
    EXPECT_EQ(in.GetVirtualKey(13), VK_RETURN);
    EXPECT_EQ(in.GetVirtualKey(33), 0);
    // Codes outside the table, above or below, give 0 and are not used as an index.
    EXPECT_EQ(in.GetVirtualKey(400), 0);
    EXPECT_EQ(in.GetVirtualKey(-1), 0);
}

// Three key-downs, two of them repeats, give one "kd97" but three "cha".
TEST_F(InputTest, AutoRepeatRepeatsCharactersButNotKeyDowns) {
    Frame();
    KeyDown('A');
    KeyDown('A', true);
    KeyDown('A', true);
    KeyUp('A');
    EXPECT_EQ(Take(), (Events{"kd97", "cha", "cha", "cha", "ku97"}));
}

// The states are 0 up, 1 just pressed, 2 held and 3 just released. A press shows at once as 1, and
// the release becomes 3 at the next frame and 0 at the one after.
TEST_F(InputTest, KeyStatesAdvanceOncePerFrame) {
    Frame();
    KeyDown(VK_SPACE);
    EXPECT_EQ(in.GetKeyState(VK_SPACE), 1);
    Frame();
    EXPECT_EQ(in.GetKeyState(VK_SPACE), 2);
    Frame();
    EXPECT_EQ(in.GetKeyState(VK_SPACE), 2);
    KeyUp(VK_SPACE);
    EXPECT_EQ(in.GetKeyState(VK_SPACE), 2);  // the key-up leaves the state to the next frame
    Frame();
    EXPECT_EQ(in.GetKeyState(VK_SPACE), 3);
    Frame();
    EXPECT_EQ(in.GetKeyState(VK_SPACE), 0);
}

// The listener still hears both events, but the state goes to 0 at the next frame without passing
// through 2 or 3.
TEST_F(InputTest, PressedAndReleasedWithinOneFrameGoesStraightToUp) {
    Frame();
    KeyDown('B');
    KeyUp('B');
    EXPECT_EQ(Take(), (Events{"kd98", "chb", "ku98"}));
    Frame();
    EXPECT_EQ(in.GetKeyState('B'), 0);
}

// A held key, state 2, that is released and pressed between two frames goes back to 1, so code
// that polls the state sees a second press.
TEST_F(InputTest, ReleasedAndPressedAgainWithinOneFrameIsANewPress) {
    Frame();
    KeyDown('C');
    Frame();
    Frame();
    ASSERT_EQ(in.GetKeyState('C'), 2);
    Take();
    KeyUp('C');
    KeyDown('C');
    EXPECT_EQ(Take(), (Events{"ku99", "kd99", "chc"}));
    EXPECT_EQ(in.GetKeyState('C'), 1);
    // The same within the frame after a press that frame.
    KeyUp('C');
    KeyDown('C');
    EXPECT_EQ(Take(), (Events{"ku99", "kd99", "chc"}));
}

// Shift and comma both have key code 0. Shift types nothing while the comma still gives its
// character, so the character can't come from the key code.
TEST_F(InputTest, CharactersFollowShiftAndKeysWithoutARowStillType) {
    Frame();
    KeyDown(VK_SHIFT);
    KeyDown('A');
    KeyUp('A');
    KeyUp(VK_SHIFT);
    KeyDown(VK_OEM_COMMA);
    KeyUp(VK_OEM_COMMA);
    KeyDown(VK_RETURN);
    EXPECT_EQ(Take(), (Events{"kd0", "kd97", "chA", "ku97", "ku0", "kd0", "ch,", "ku0", "kd271", "ch\r"}));
}

// The converter halves each coordinate and takes 10 off, so (100, 60) is reported as (40, 20) and
// (-20, 0) as (-20, -10). Movement is a drag while either button is down and a move otherwise.
TEST_F(InputTest, MouseButtonsMovesDragsAndWheel) {
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(100, 60));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 60));
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, 80));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(120, 80));
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(140, 80));
    Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(140, 80));
    Send(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(0, 0));
    Send(WM_RBUTTONUP, 0, MAKELPARAM(-20, 0));
    // The turn sits in the high word and must be read as signed, or -240 would come out as 65296.
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, -240), MAKELPARAM(40, 40));
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(40, 40));
    EXPECT_EQ(Take(), (Events{"move(40,20)", "down1(40,20)", "drag(50,30)", "up1(50,30)", "move(60,30)",
                              "down3(60,30)", "drag(-10,-10)", "up3(-20,-10)", "wheel-240(10,10)",
                              "wheel120(10,10)"}));
    // The wheel message updates the stored position too: its x of 40 becomes 40 / 2 - 10 = 10.
    EXPECT_EQ(in.GetPosition().x, 10.0f);
}

// A double click leaves the button in state 4, and movement counts as a drag in state 1 only, even
// though MK_LBUTTON says that the button is held.
TEST_F(InputTest, AfterADoubleClickMovementIsAMoveUntilTheNextPress) {
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(in.GetButtonState(1), 4);
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 20));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(40, 20));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 20));
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 20));
    EXPECT_EQ(Take(), (Events{"down1(0,0)", "up1(0,0)", "dbl1(0,0)", "move(10,0)", "up1(10,0)", "down1(10,0)",
                              "drag(20,0)"}));
}

// The button's virtual key runs through the same 1, 2, 3 as a keyboard key, read here after each
// frame. The separate button state is back at 0 after the release.
TEST_F(InputTest, MouseButtonsAreVirtualKeysWithTheirOwnStates) {
    Frame();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    Frame();
    EXPECT_EQ(in.GetKeyState(VK_LBUTTON), 1);
    Frame();
    EXPECT_EQ(in.GetKeyState(VK_LBUTTON), 2);
    Send(WM_LBUTTONUP, 0, 0);
    Frame();
    EXPECT_EQ(in.GetKeyState(VK_LBUTTON), 3);
    EXPECT_EQ(in.GetButtonState(1), 0);
}

}  // namespace
