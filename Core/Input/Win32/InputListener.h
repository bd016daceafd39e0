#pragma once
// The receiver of the window's input. Points are in game coordinates; buttons
// are 1 (left) and 3 (right); keys use the 324-entry key code table of
// InputWin32; characters are single UTF-16 units.
#include "Core/Input/Win32/Touch.h"
#include "Core/Render/Point2.h"

namespace input {

class InputListener {
public:
    virtual ~InputListener() = default;
    virtual void OnMouseDown(const math::Point2& point, int button) = 0;
    virtual void OnMouseUp(const math::Point2& point, int button) = 0;
    virtual void OnMouseDoubleClick(const math::Point2& point, int button) = 0;
    // The pointer moved with no button down.
    virtual void OnMouseMove(const math::Point2& point) = 0;
    // The pointer moved with a button down.
    virtual void OnMouseDrag(const math::Point2& point) = 0;
    // Positive away from the user, 120 per notch.
    virtual void OnMouseWheel(const math::Point2& point, short delta) = 0;
    virtual void OnMouseLeave(const math::Point2& point) = 0;
    virtual void OnKeyDown(int keyCode) = 0;
    virtual void OnKeyUp(int keyCode) = 0;
    virtual void OnChar(int character) = 0;
    virtual void OnTouchBegin(const Touch& touch) = 0;
    virtual void OnTouchMove(const Touch& touch) = 0;
    virtual void OnTouchEnd(const Touch& touch) = 0;
    virtual void OnTouchCancel(const Touch& touch) = 0;
};

}  // namespace input
