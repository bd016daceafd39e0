#pragma once
// Turns the window's input messages into calls on one listener, and keeps a
// per-frame state for each of the 256 virtual keys (0 up, 1 went down since the
// last update, 2 held, 3 went up since the last update). Update runs once per
// frame and at every key-down; a key-down is reported only when it finds the
// key newly down, so auto-repeat repeats characters but not key-downs.
#include "Core/Base/Result.h"
#include "Core/Input/Win32/CoordConverter.h"
#include "Core/Input/Win32/InputListener.h"
#include "Core/Render/Point2.h"

namespace input {

class InputWin32 {
public:
    enum KeyState { KEY_UP = 0, KEY_PRESSED = 1, KEY_HELD = 2, KEY_RELEASED = 3 };
    enum ButtonState { BUTTON_UP = 0, BUTTON_DOWN = 1, BUTTON_DOUBLE_CLICKED = 4 };
    using MouseOperation = void (InputListener::*)(const math::Point2&, int);

    InputWin32(InputListener* listener, CoordConverter* converter);

    // Advances the key states from the keyboard state; 1 (states unchanged) when
    // the keyboard state cannot be read.
    ZMResultEnum Update();
    void OnKeyDown(int virtualKey, int keyData);
    // A key-up: reported to the listener at once. The key's state moves at the
    // next update, and a key-down before then still counts as a new press.
    void OnKeyUp(int virtualKey);
    void OnMouseMove(const math::Point2& clientPoint);
    void OnMouseButton(const math::Point2& clientPoint, int button, int newState, MouseOperation operation);
    void OnMouseWheel(const math::Point2& clientPoint, short delta);
    // Converts and stores a client point as the position, which it returns.
    const math::Point2& SetClientPosition(const math::Point2& clientPoint);

    InputListener* GetListener() const { return mListener; }
    const math::Point2& GetPosition() const { return mPosition; }
    int GetKeyState(int virtualKey) const { return mKeyStates[virtualKey & 0xFF]; }
    int GetButtonState(int button) const { return button >= 0 && button < 4 ? mButtonStates[button] : 0; }
    // The key code reported for a virtual key (0 for keys without a row).
    int GetKeyCode(int virtualKey) const { return mVirtualKeyToKeyCode[virtualKey & 0xFF]; }
    // The virtual key of a key code, 0 outside the table.
    int GetVirtualKey(int keyCode) const {
        return keyCode >= 0 && keyCode < kKeyCodes ? mKeyCodeToVirtualKey[keyCode] : 0;
    }

    static constexpr int kKeyCodes = 324;

private:
    void InitKeyTable();

    InputListener* mListener;
    CoordConverter* mConverter;
    math::Point2 mPosition;
    int mButtonStates[4] = {};
    int mKeyStates[256] = {};
    unsigned char mKeyboardState[256] = {};
    int mKeyCodeToVirtualKey[kKeyCodes] = {};
    int mVirtualKeyToKeyCode[kKeyCodes] = {};
    // Keys released since the last update: pressed again before it, they are new presses.
    bool mReleasedSinceUpdate[256] = {};
};

}  // namespace input
