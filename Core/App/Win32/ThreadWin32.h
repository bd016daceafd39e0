#pragma once
// A task with an update loop of its own that can be given a native thread. The
// application is one of these whose loop runs on the main thread.
#include "Core/App/ThreadBase.h"
#include "Core/Base/Result.h"

namespace app {

class ThreadWin32 : public ThreadBase {
public:
    // Called by Start before the native thread is made: the application lists
    // its threads this way (it sets the hook; without one nothing is listed).
    using StartHook = void (*)(ThreadWin32* thread);
    static void SetStartHook(StartHook hook);

    ThreadWin32(bool deleteWhenFinished, bool autoFinish, bool blocksParent, bool withLock)
        : ThreadBase(deleteWhenFinished, autoFinish, blocksParent, withLock) {}
    // Waits for a started native thread to end before the task goes away. A
    // derived class is gone by then, so its owner finishes the thread and lets
    // the loop end (the thread is finished and childless) before deleting it.
    ~ThreadWin32() override;

    // Lists the thread, then runs Run on a new native thread at the given
    // priority level (0 idle .. 5 time-critical; anything else normal). False
    // when no thread could be made.
    virtual bool Start(int priority);
    // The loop: until the task is finished and childless, measure the time
    // since the last pass with the performance counter and, unless paused,
    // process the task tree with it. Runs on the calling thread.
    virtual ZMResultEnum Run();
    virtual bool SetPriority(int priority);

    bool IsPaused() const { return mPaused; }
    void SetPaused(bool paused) { mPaused = paused; }
    void* GetNativeHandle() const { return mNativeHandle; }

    // The Win32 priority of a level (0..5, others normal).
    static int PriorityLevel(int priority);

protected:
    bool mPaused = false;
    // The thread handle of a started thread; the application keeps its module
    // instance handle here.
    void* mNativeHandle = nullptr;

private:
    bool mOwnsThread = false;
};

}  // namespace app
