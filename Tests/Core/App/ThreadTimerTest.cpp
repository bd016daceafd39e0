/*
 * Exercises running an app thread's update loop on the caller or on a native thread, together with
 * its priority mapping, the step timer and the critical section. CountingThread ends its own loop
 * after three updates, so both ways of running it stop without outside help. The Start test
 * publishes the thread through a hook and a global, waits on the native handle, and only then
 * reads what the loop recorded.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Core/App/Thread.h"
#include "Core/App/TimerLocal.h"
#include "Core/App/Win32/CriticalSection.h"
#include "Platform/Win32/Threads.h"
#include "Platform/Win32/Timing.h"

namespace {

// Updates until it has seen a few passes, then finishes itself.
class CountingThread : public app::Thread {
public:
    CountingThread() : app::Thread(false, false, true, true) {}
    ZMResultEnum OnUpdate(float dt) override {
        total += dt;
        // The tests expect exactly 3 updates, so no further OnUpdate may follow the pass that
        // calls Finish.
        if (++updates == 3) Finish();
        return RESULT_OK;
    }
    // Atomic because the loop may run on another thread; ranOn is plain and is read only after
    // that loop has ended.
    std::atomic<int> updates{0};
    float total = 0.0f;
    std::thread::id ranOn;
    ZMResultEnum OnStart() override {
        ranOn = std::this_thread::get_id();
        return RESULT_OK;
    }
};

// The hook's lambda captures nothing, so it hands over the started thread through this global.
app::ThreadWin32* gListed = nullptr;

}  // namespace

TEST(ThreadWin32, PriorityLevels) {
    // Levels 0 to 5 map to rising Win32 priorities; anything outside, such as -1 or 6, falls back
    // to normal, the same as level 2.
    const struct {
        int level;
        int win32;
    } cases[] = {
        {0, THREAD_PRIORITY_IDLE},      {1, THREAD_PRIORITY_BELOW_NORMAL},
        {2, THREAD_PRIORITY_NORMAL},    {3, THREAD_PRIORITY_ABOVE_NORMAL},
        {4, THREAD_PRIORITY_HIGHEST},   {5, THREAD_PRIORITY_TIME_CRITICAL},
        {-1, THREAD_PRIORITY_NORMAL},   {6, THREAD_PRIORITY_NORMAL},
        {1000, THREAD_PRIORITY_NORMAL},
    };
    for (const auto& c : cases) EXPECT_EQ(app::ThreadWin32::PriorityLevel(c.level), c.win32) << c.level;
}

TEST(ThreadWin32, RunDrivesTheTreeOnTheCallingThreadUntilItIsFinished) {
    CountingThread thread;
    EXPECT_EQ(thread.Run(), RESULT_OK);
    EXPECT_EQ(thread.updates, 3);
    EXPECT_TRUE(thread.IsFinished());
    EXPECT_EQ(thread.ranOn, std::this_thread::get_id());
    EXPECT_GE(thread.total, 0.0f);
    EXPECT_FALSE(thread.SetPriority(3));  // no native thread of its own
}

TEST(ThreadWin32, StartListsTheThreadAndRunsItsLoopOnANewThread) {
    app::ThreadWin32::SetStartHook([](app::ThreadWin32* t) { gListed = t; });
    {
        CountingThread thread;
        ASSERT_TRUE(thread.Start(7));
        EXPECT_EQ(gListed, &thread);
        EXPECT_NE(thread.GetNativeHandle(), nullptr);
        EXPECT_TRUE(thread.SetPriority(4));
        EXPECT_EQ(GetThreadPriority(thread.GetNativeHandle()), THREAD_PRIORITY_HIGHEST);
        // The owner lets the loop end before the thread object goes.
        EXPECT_EQ(WaitForSingleObject(thread.GetNativeHandle(), 10000), WAIT_OBJECT_0);
        EXPECT_EQ(thread.updates, 3);
        EXPECT_NE(thread.ranOn, std::this_thread::get_id());
    }
    // The hook and the global outlast this test, and gListed would otherwise keep pointing at a
    // destroyed thread.
    app::ThreadWin32::SetStartHook(nullptr);
    gListed = nullptr;
}

TEST(TimerLocal, StepsMeasureTheTimeBetweenThem) {
    app::TimerLocal timer;
    const float first = timer.Step();
    EXPECT_GE(first, 0.0f);
    EXPECT_LT(first, 0.5f);  // right after construction: close to 0
    Sleep(20);
    const float second = timer.Step();
    // Slightly below the 20 ms sleep, leaving 1 ms for timer granularity.
    EXPECT_GE(second, 0.019f);
    EXPECT_EQ(timer.GetLastStep(), second);
}

TEST(CriticalSection, ReentrantForItsOwner) {
    app::CriticalSection lock;
    lock.Enter();
    lock.Enter();
    { app::ScopedLock again(&lock); }
    lock.Leave();
    lock.Leave();
    std::atomic<bool> entered{false};
    // Another thread gets in only once every Enter has been matched by a Leave; a leftover hold
    // would block the join below.
    std::thread other([&] {
        app::ScopedLock guard(&lock);
        entered = true;
    });
    other.join();
    EXPECT_TRUE(entered);
    app::ScopedLock none(nullptr);  // no lock: nothing to enter
}
