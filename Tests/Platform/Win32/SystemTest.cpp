/*
 * Checks the folder, timing, locking, thread and debug-output calls of the Win32 layer against the
 * real operating system. The tests change state that belongs to the whole process, namely
 * environment variables and the standard error descriptor, and put it back before they end. The
 * two tests with a second thread order their steps by promises, waits and joins; the short sleeps
 * only give a wrong result time to show itself.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "Platform/Win32/Debug.h"
#include "Platform/Win32/Folders.h"
#include "Platform/Win32/Sync.h"
#include "Platform/Win32/Threads.h"
#include "Platform/Win32/Timing.h"

namespace {

// Puts one environment variable back when the scope ends. It keeps the name as a bare pointer, so
// the name must outlive the guard, as a string literal does.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : mName(name) {
        const char* v = std::getenv(name);
        mHad = v != nullptr;
        // The value is copied because a later setenv or unsetenv may invalidate the pointer getenv
        // returned.
        if (mHad) mValue = v;
    }
    ~EnvGuard() {
        // A variable that was unset is removed again instead of being left behind as an empty
        // string, which is a different state.
        if (mHad) {
            setenv(mName, mValue.c_str(), 1);
        } else {
            unsetenv(mName);
        }
    }

private:
    const char* mName;
    bool mHad;
    std::string mValue;
};

// Cuts each unit down to its low byte, so it suits ASCII text only, and it needs a terminating
// zero.
std::string Narrow(const WCHAR* s) {
    std::string out;
    for (; *s != 0; ++s) out.push_back(static_cast<char>(*s));
    return out;
}

}  // namespace

TEST(Win32Folders, ApplicationDataAndDocuments) {
    EnvGuard home("HOME");
    EnvGuard xdg("XDG_DATA_HOME");
    struct Case {
        const char* home;
        const char* xdg;
        int csidl;
        HRESULT result;
        const char* path;
    } cases[] = {
        {"/home/u", "/data/x", CSIDL_APPDATA, S_OK, "/data/x"},
        {"/home/u", "/data/x/", CSIDL_APPDATA, S_OK, "/data/x"},
        {"/home/u/", nullptr, CSIDL_APPDATA, S_OK, "/home/u/.local/share"},
        {"/home/u", "relative", CSIDL_APPDATA, S_OK, "/home/u/.local/share"},
        {"/home/u", "", CSIDL_APPDATA, S_OK, "/home/u/.local/share"},
        {nullptr, nullptr, CSIDL_APPDATA, E_FAIL, ""},
        {"/home/u", "/data/x", CSIDL_PERSONAL, S_OK, "/home/u"},
        {nullptr, "/data/x", CSIDL_PERSONAL, E_FAIL, ""},
        {"/home/u", nullptr, 0x1C, E_INVALIDARG, ""},
    };
    for (const Case& c : cases) {
        // A null in the table means unset, which keeps it apart from the row where XDG_DATA_HOME
        // is set but empty.
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        // Starts out as "?" so that the failing rows, which expect an empty path, prove that the
        // call clears the buffer.
        WCHAR path[260] = {u'?'};
        EXPECT_EQ(SHGetFolderPathW(nullptr, c.csidl, nullptr, SHGFP_TYPE_CURRENT, path), c.result)
            << (c.home ? c.home : "-") << " " << (c.xdg ? c.xdg : "-");
        EXPECT_EQ(Narrow(path), c.path);
    }
    // The home is 301 characters long and "/.local/share" adds 13, so the result of 314 cannot fit
    // the 260 units of the buffer.
    setenv("HOME", ("/" + std::string(300, 'h')).c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    WCHAR path[260];
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, path), E_FAIL);  // does not fit
}

TEST(Win32Timing, CounterAdvancesAtItsFrequency) {
    LARGE_INTEGER f, a, b;
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    EXPECT_EQ(f.QuadPart, 1000000000LL);
    QueryPerformanceCounter(&a);
    Sleep(20);
    QueryPerformanceCounter(&b);
    // 20 ms at 1,000,000,000 ticks a second is 20,000,000 ticks. There is no upper bound, since a
    // sleep may run long on a busy machine.
    EXPECT_GE(b.QuadPart - a.QuadPart, 20 * f.QuadPart / 1000);
}

TEST(Win32Sync, CriticalSectionIsReentrantAndExcludesOthers) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);  // the owner enters again
    std::atomic<bool> entered{false};
    std::promise<void> tried;
    // The attempt has to come from a second thread, because the owner would simply be let in
    // again.
    std::thread other([&] {
        EXPECT_FALSE(TryEnterCriticalSection(&cs));
        tried.set_value();
        EnterCriticalSection(&cs);
        entered = true;
        LeaveCriticalSection(&cs);
    });
    // However late the other thread starts, its attempts fall while both
    // entries are held.
    tried.get_future().wait();
    Sleep(20);
    EXPECT_FALSE(entered);
    LeaveCriticalSection(&cs);
    Sleep(10);
    EXPECT_FALSE(entered);  // still held once
    LeaveCriticalSection(&cs);
    // The join comes before the delete, so the other thread has left the section by the time it is
    // destroyed.
    other.join();
    EXPECT_TRUE(entered);
    DeleteCriticalSection(&cs);
}

TEST(Win32Threads, SuspendedUntilResumedThenJoined) {
    std::atomic<int> runs{0};
    // A lambda without captures converts to a plain function pointer, so the counter travels
    // through the thread's parameter.
    auto entry = [](LPVOID p) -> DWORD {
        ++*static_cast<std::atomic<int>*>(p);
        return 42;
    };
    DWORD id = 0;
    HANDLE h = CreateThread(nullptr, 0, entry, &runs, CREATE_SUSPENDED, &id);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(id, 0u);
    // A thread that had started in spite of CREATE_SUSPENDED would most likely finish within these
    // 30 ms and end the wait early.
    EXPECT_EQ(WaitForSingleObject(h, 30), WAIT_TIMEOUT);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(SetThreadPriority(h, THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(h), THREAD_PRIORITY_HIGHEST);
    EXPECT_FALSE(SetThreadPriority(h, 7));
    // ResumeThread returns the suspend count from before the call: 1 here, and 0 further down once
    // nothing is suspended.
    EXPECT_EQ(ResumeThread(h), 1u);
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(runs, 1);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(ResumeThread(h), 0u);
    EXPECT_TRUE(CloseHandle(h));
}

TEST(Win32Debug, OutputGoesToStandardError) {
    int pipes[2];
    ASSERT_EQ(pipe(pipes), 0);
    const int saved = dup(STDERR_FILENO);
    dup2(pipes[1], STDERR_FILENO);
    OutputDebugStringW(u"log initialized\n\u0436");
    // 0xD800 is half of a surrogate pair with no partner, so it must come out as U+FFFD, the bytes
    // EF BF BD.
    const WCHAR broken[] = {u'a', 0xD800, u'b', 0};
    OutputDebugStringW(broken);
    OutputDebugStringA("!");
    // Standard error is restored before anything is checked, so that failure messages do not end
    // up in the pipe.
    dup2(saved, STDERR_FILENO);
    close(saved);
    // With the last write end closed, the read below returns 0 instead of blocking if nothing was
    // written.
    close(pipes[1]);
    char buffer[64] = {};
    const ssize_t n = read(pipes[0], buffer, sizeof(buffer));
    close(pipes[0]);
    EXPECT_EQ(std::string(buffer, n > 0 ? n : 0),
              "log initialized\n\xD0\xB6"
              "a\xEF\xBF\xBD"
              "b!");
}
