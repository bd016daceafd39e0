#include "Framework/GameWindow.h"

#include "Framework/GameApplication.h"

namespace framework {

ZMResultEnum GameWindow::Update(float dt) {
    // The device cannot outlive the window it draws into: what draws goes
    // first, while the window still exists.
    if (mCreated && mDestroyRequested && !mDestroyed) {
        if (GameApplication* application = GameApplication::GetInstance()) application->ReleaseScene();
    }
    ZMResultEnum result = app::Window::OnUpdate(dt);
    if (result != RESULT_OK) return result;
    // The message may have destroyed the window: nothing is left to draw into.
    if (!IsCreated() || IsDestroyed()) return RESULT_OK;
    GameApplication* application = GameApplication::GetInstance();
    if (application == nullptr) return RESULT_OK;
    if (IsSwitchRequested()) {
        SetSwitchRequested(false);
        return application->SwitchScreenMode();
    }
    return application->RunFrame(dt);
}

void GameWindow::OnActivate() {
    if (GameApplication* application = GameApplication::GetInstance()) application->OnActivate();
}

void GameWindow::OnDeactivate() {
    if (GameApplication* application = GameApplication::GetInstance()) application->OnDeactivate();
}

}  // namespace framework
