#pragma once
#include "Core/App/Win32/WindowWin32.h"

namespace app {

// The platform-neutral name of the window.
class Window : public WindowWin32 {
public:
    using WindowWin32::WindowWin32;
};

}  // namespace app
