#pragma once
// The application's window: each task update pumps one of its messages, then
// either performs a pending windowed/full-screen switch (Alt+Enter) or runs one
// frame of the game application.
#include "Core/App/Win32/Window.h"

namespace framework {

class GameWindow : public app::Window {
public:
    using app::Window::Window;

    ZMResultEnum OnUpdate(float dt) override { return Update(dt); }
    ZMResultEnum Update(float dt);
    void OnActivate() override;
    void OnDeactivate() override;
    int GetWidth() const { return mWindowWidth; }
    int GetHeight() const { return mWindowHeight; }
};

}  // namespace framework
