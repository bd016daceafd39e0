/*
 * Window input comes in as client points and virtual keys and goes out as calls on one listener,
 * with states kept beside it for polling. Mouse handlers convert and store the position first, so
 * the listener gets game coordinates. A key-down runs Update and is reported from the state it
 * finds, while a key-up leaves a flag that the next Update uses up. Without a listener, states and
 * position are still kept.
 */
#include "Core/Input/Win32/InputWin32.h"

#include <initializer_list>

#include "Platform/Win32/Keyboard.h"

namespace input {

InputWin32::InputWin32(InputListener* listener, CoordConverter* converter)
    : mListener(listener), mConverter(converter) {
    InitKeyTable();
}

void InputWin32::InitKeyTable() {
    for (int& v : mKeyCodeToVirtualKey) v = 0;
    for (int& v : mVirtualKeyToKeyCode) v = 0;
    int* t = mKeyCodeToVirtualKey;
    for (int code : {8, 9, 12, 13, 19, 27, 32}) t[code] = code;
    for (int i = 0; i < 10; ++i) t[48 + i] = 0x30 + i;
    t[58] = t[59] = VK_OEM_1;
    for (int i = 0; i < 26; ++i) t[97 + i] = 0x41 + i;
    t[127] = VK_DELETE;
    for (int i = 0; i < 10; ++i) t[256 + i] = VK_NUMPAD0 + i;
    t[266] = VK_DECIMAL;
    t[267] = VK_DIVIDE;
    t[268] = VK_MULTIPLY;
    t[269] = VK_SUBTRACT;
    t[270] = VK_ADD;
    // VK_RETURN already belongs to code 13. The loop at the end meets 271 last, so an Enter key is
    // reported as 271.
    t[271] = VK_RETURN;
    t[273] = VK_UP;
    t[274] = VK_DOWN;
    t[275] = VK_RIGHT;
    t[276] = VK_LEFT;
    t[277] = VK_INSERT;
    t[278] = VK_HOME;
    t[279] = VK_END;
    t[280] = VK_PRIOR;
    t[281] = VK_NEXT;
    for (int i = 0; i < 15; ++i) t[282 + i] = VK_F1 + i;
    t[300] = VK_NUMLOCK;
    t[301] = VK_CAPITAL;
    t[302] = VK_SCROLL;
    t[303] = VK_RSHIFT;
    t[304] = VK_LSHIFT;
    t[305] = VK_RCONTROL;
    t[306] = VK_LCONTROL;
    t[307] = VK_RMENU;
    t[308] = VK_LMENU;
    t[311] = VK_LWIN;
    t[312] = VK_RWIN;
    t[315] = VK_HELP;
    t[316] = VK_PRINT;
    t[317] = VK_SNAPSHOT;
    // Walking upward, a virtual key that several codes share reports the highest.
    for (int code = 0; code < kKeyCodes; ++code) mVirtualKeyToKeyCode[t[code]] = code;
}

ZMResultEnum InputWin32::Update() {
    if (!GetKeyboardState(mKeyboardState)) return RESULT_FAIL;
    for (int vk = 0; vk < 256; ++vk) {
        int& s = mKeyStates[vk];
        if (mKeyboardState[vk] & 0x80) {
            // A key let go and pressed again between two updates looks down both times and would
            // stay KEY_HELD. The flag set by OnKeyUp makes it KEY_PRESSED, so OnKeyDown reports
            // the second press.
            if (mReleasedSinceUpdate[vk])
                s = KEY_PRESSED;
            else
                s = (s == KEY_UP || s == KEY_RELEASED) ? KEY_PRESSED : KEY_HELD;
        } else {
            s = s == KEY_HELD ? KEY_RELEASED : KEY_UP;
        }
        mReleasedSinceUpdate[vk] = false;
    }
    return RESULT_OK;
}

void InputWin32::OnKeyDown(int virtualKey, int keyData) {
    // Must come first: it refreshes mKeyboardState, which ToUnicode reads below, and sets the
    // state tested next. An auto-repeat finds KEY_PRESSED and moves it to KEY_HELD, so only the
    // character goes out.
    Update();
    int vk = virtualKey & 0xFF;
    if (mKeyStates[vk] == KEY_PRESSED && mListener) mListener->OnKeyDown(mVirtualKeyToKeyCode[vk]);
    WCHAR unit[1] = {};
    // Bits 16 to 23 of keyData hold the scan code. A result of 0 (no translation) or below (a dead
    // key) sends no character.
    int n = ToUnicode(static_cast<UINT>(vk), static_cast<UINT>((keyData >> 16) & 0xFF), mKeyboardState, unit,
                      1, 0);
    if (n == 1 && mListener) mListener->OnChar(unit[0]);
}

void InputWin32::OnKeyUp(int virtualKey) {
    int vk = virtualKey & 0xFF;
    mReleasedSinceUpdate[vk] = true;
    if (mListener) mListener->OnKeyUp(mVirtualKeyToKeyCode[vk]);
}

const math::Point2& InputWin32::SetClientPosition(const math::Point2& clientPoint) {
    if (mConverter)
        mConverter->ToGameCoords(mPosition, clientPoint);
    else
        mPosition = clientPoint;
    return mPosition;
}

void InputWin32::OnMouseMove(const math::Point2& clientPoint) {
    SetClientPosition(clientPoint);
    if (!mListener) return;
    bool dragging = false;
    for (int s : mButtonStates) dragging = dragging || s == BUTTON_DOWN || s == 2;
    if (dragging)
        mListener->OnMouseDrag(mPosition);
    else
        mListener->OnMouseMove(mPosition);
}

void InputWin32::OnMouseButton(const math::Point2& clientPoint, int button, int newState,
                               MouseOperation operation) {
    SetClientPosition(clientPoint);
    // A button outside 0 to 3 leaves the states alone but is still passed to the listener; a null
    // operation records the state without a call.
    if (button >= 0 && button < 4) mButtonStates[button] = newState;
    if (mListener && operation) (mListener->*operation)(mPosition, button);
}

void InputWin32::OnMouseWheel(const math::Point2& clientPoint, short delta) {
    SetClientPosition(clientPoint);
    if (mListener) mListener->OnMouseWheel(mPosition, delta);
}

}  // namespace input
