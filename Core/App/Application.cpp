/*
 * Keeps the list of started threads that decides how long the application runs. The constructor
 * installs the hook that fills the list, OnUpdate removes finished threads, and OnFinish tells the
 * remaining ones to finish.
 */
#include "Core/App/Application.h"

#include "Core/App/Win32/ThreadWin32.h"

namespace app {

namespace {
void ListStartedThread(ThreadWin32* thread) {
    if (Application* application = base::Singletone<Application>::GetInstance())
        application->AddThread(thread);
}
}  // namespace

Application::Application() { ThreadWin32::SetStartHook(&ListStartedThread); }

Application::~Application() { ThreadWin32::SetStartHook(nullptr); }

ZMResultEnum Application::OnUpdate(float) {
    PumpOneMessage();
    for (auto it = mThreads.begin(); it != mThreads.end();) {
        ThreadWin32* thread = *it;
        if (thread->IsFinished()) {
            // Erased before the delete, so the list never holds a dangling pointer; erase also
            // supplies the next position.
            it = mThreads.erase(it);
            if (thread->GetDeleteWhenFinished()) delete thread;
        } else {
            ++it;
        }
    }
    if (mThreads.empty()) mFinished = true;
    return RESULT_OK;
}

void Application::OnFinish() {
    for (ThreadWin32* thread : mThreads) thread->Finish();
}

}  // namespace app
