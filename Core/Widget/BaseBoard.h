#pragma once
// A frame that is its own listener: screens and root boards derive it. Its
// root rectangle carries its hit-test part, so the whole rectangle answers
// the mouse.
#include "Core/Widget/Frame.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"

namespace widget {

class BaseBoard : public Frame, public WidgetListener, public WidgetHitTestListener {
public:
    BaseBoard();
    ~BaseBoard() override = default;

    // Called by the application when the board becomes the current screen,
    // after its root rectangle was set to the game area.
    virtual ZMResultEnum Init() { return RESULT_OK; }
};

}  // namespace widget
