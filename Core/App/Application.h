#pragma once
// The application: a singleton (its first base) whose Win32 part is the root
// task. The game supplies the concrete class: it registers a factory with
// base::Singletone<Application>::SetFactory before the first access (see
// ApplicationMain.h), so engine code never names it.
#include <list>

#include "Core/App/Win32/ApplicationWin32.h"
#include "Core/Base/Singletone.h"

namespace app {

class ThreadWin32;

class Application : public base::Singletone<Application>, public ApplicationWin32 {
public:
    Application();
    // Frees the thread list, not the threads.
    ~Application() override;

    ZMResultEnum InitPlatform() override { return ApplicationWin32::InitPlatform(); }
    // The start-up; the default runs the Win32 part's OnInit.
    virtual ZMResultEnum Init() { return OnInit(); }

    // Pumps one message, drops finished threads, and marks the application
    // finished (without finishing it) once no thread is left: the loop then
    // lasts as long as the application's task has children.
    ZMResultEnum OnUpdate(float dt) override;
    // Finishes every listed thread; the finished flag is left to OnUpdate.
    void OnFinish() override;

    // Lists a thread started through ThreadWin32::Start (not owned).
    void AddThread(ThreadWin32* thread) { mThreads.push_back(thread); }
    const std::list<ThreadWin32*>& GetThreads() const { return mThreads; }

    float GetLayoutScale() const { return mLayoutScale; }
    void SetLayoutScale(float scale) { mLayoutScale = scale; }
    float GetFontScale() const { return mFontScale; }
    void SetFontScale(float scale) { mFontScale = scale; }
    int GetExitCode() const { return mExitCode; }
    // A failed start-up ends the process with a non-zero code.
    void SetExitCode(int code) { mExitCode = code; }

protected:
    std::list<ThreadWin32*> mThreads;
    float mLayoutScale = 1.0f;
    float mFontScale = 1.0f;
    int mExitCode = 0;
};

}  // namespace app
