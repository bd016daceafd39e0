/*
 * Passes the screen-mode calls on to the application, which is looked up on each call because it
 * or its window may not exist yet.
 */
#include "Source/TD/InterimProgressHost.h"

#include "Core/App/Win32/WindowWin32.h"
#include "Framework/GameApplication.h"
#include "Framework/GameWindow.h"

bool InterimProgressHost::isWindowFullscreen() const {
    framework::GameApplication* application = framework::GameApplication::GetInstance();
    framework::GameWindow* window = application != nullptr ? application->GetWindow() : nullptr;
    return window == nullptr || !window->IsWindowed();
}

// Without an application the request is dropped.
void InterimProgressHost::switchScreenMode() {
    if (framework::GameApplication* application = framework::GameApplication::GetInstance())
        application->SwitchScreenMode();
}
