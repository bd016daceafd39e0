/*
 * Runs a task's update loop, either on the calling thread through Run or on a native thread that
 * Start makes and whose entry function calls Run. Each pass measures the elapsed time and hands it
 * to Process. Only a thread made by Start is owned here, and that decides whether the destructor
 * waits and whether SetPriority acts.
 */
#include "Core/App/Win32/ThreadWin32.h"

#include "Core/App/Win32/TimerLocalWin32.h"
#include "Platform/Win32/Threads.h"

namespace app {

namespace {

ThreadWin32::StartHook gStartHook = nullptr;

DWORD ThreadEntry(LPVOID parameter) {
    static_cast<ThreadWin32*>(parameter)->Run();
    return 0;
}

}  // namespace

void ThreadWin32::SetStartHook(StartHook hook) { gStartHook = hook; }

ThreadWin32::~ThreadWin32() {
    if (mOwnsThread && mNativeHandle != nullptr) {
        WaitForSingleObject(mNativeHandle, INFINITE);
        CloseHandle(mNativeHandle);
    }
}

int ThreadWin32::PriorityLevel(int priority) {
    switch (priority) {
        case 0:
            return THREAD_PRIORITY_IDLE;
        case 1:
            return THREAD_PRIORITY_BELOW_NORMAL;
        case 3:
            return THREAD_PRIORITY_ABOVE_NORMAL;
        case 4:
            return THREAD_PRIORITY_HIGHEST;
        case 5:
            return THREAD_PRIORITY_TIME_CRITICAL;
        default:
            return THREAD_PRIORITY_NORMAL;
    }
}

bool ThreadWin32::Start(int priority) {
    if (gStartHook != nullptr) gStartHook(this);
    // Made suspended so the priority applies before the loop runs; it is
    // resumed at once, as a started thread is expected to run.
    HANDLE handle = CreateThread(nullptr, 0, &ThreadEntry, this, CREATE_SUSPENDED, nullptr);
    if (handle == nullptr) return false;
    mNativeHandle = handle;
    mOwnsThread = true;
    // Must follow the ownership flag, as SetPriority refuses without it.
    SetPriority(priority);
    ResumeThread(handle);
    return true;
}

ZMResultEnum ThreadWin32::Run() {
    TimerLocalWin32 timer;
    while (!IsFinished()) {
        // Stepped while paused too, so the first pass after a pause gets one pass's time and not
        // the whole pause.
        const float dt = timer.Step();
        if (!mPaused) Process(dt);
    }
    timer.Step();
    return RESULT_OK;
}

bool ThreadWin32::SetPriority(int priority) {
    if (!mOwnsThread) return false;
    return SetThreadPriority(mNativeHandle, PriorityLevel(priority)) != FALSE;
}

}  // namespace app
