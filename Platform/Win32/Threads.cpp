/*
 * Runs each thread detached and tracks it through a state shared by the handle object and the
 * thread's lambda. The new thread first waits for its suspend count to reach 0, then runs the
 * start routine and records the exit code. Resuming, waiting and reading the exit code all work on
 * that state under its mutex. Handle calls first check that the handle is a thread and otherwise
 * set ERROR_INVALID_HANDLE.
 */
#include "Platform/Win32/Threads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr DWORD STILL_ACTIVE = 259;

// Shared by the handle and the running thread, so either may go first.
struct ThreadState {
    // Guards the suspend count, the done flag and the exit code.
    std::mutex mutex;
    // Signals both a count that reached 0 and the end of the thread, so waiters of either kind may
    // be woken and must recheck their own condition.
    std::condition_variable changed;
    DWORD suspendCount = 0;
    bool done = false;
    DWORD exitCode = STILL_ACTIVE;
};

struct ThreadObject : win32::HandleObject {
    std::shared_ptr<ThreadState> state;
    int priority = THREAD_PRIORITY_NORMAL;
    ~ThreadObject() override = default;
};

// Null when the object behind the handle is of another kind, which the callers turn into an error.
ThreadObject* AsThread(HANDLE handle) { return dynamic_cast<ThreadObject*>(win32::FromHandle(handle)); }

std::atomic<DWORD> gNextThreadId{1};
thread_local DWORD gThreadId = 0;

bool ValidPriority(int priority) {
    switch (priority) {
        case THREAD_PRIORITY_IDLE:
        case THREAD_PRIORITY_LOWEST:
        case THREAD_PRIORITY_BELOW_NORMAL:
        case THREAD_PRIORITY_NORMAL:
        case THREAD_PRIORITY_ABOVE_NORMAL:
        case THREAD_PRIORITY_HIGHEST:
        case THREAD_PRIORITY_TIME_CRITICAL:
            return true;
        default:
            return false;
    }
}

}  // namespace

DWORD GetCurrentThreadId() {
    // Threads not started by CreateThread, such as the main one, get their number on the first
    // call. Numbers start at 1, so 0 can mean "none yet".
    if (gThreadId == 0) gThreadId = gNextThreadId.fetch_add(1);
    return gThreadId;
}

HANDLE CreateThread(SECURITY_ATTRIBUTES* /*security*/, std::size_t /*stackSize*/,
                    LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD creationFlags, DWORD* threadId) {
    if (start == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto state = std::make_shared<ThreadState>();
    state->suspendCount = (creationFlags & CREATE_SUSPENDED) != 0 ? 1 : 0;
    const DWORD id = gNextThreadId.fetch_add(1);
    try {
        // The state is captured by value: this shared pointer keeps it alive when the handle is
        // closed before the thread ends.
        std::thread thread([state, start, parameter, id] {
            gThreadId = id;
            {
                std::unique_lock<std::mutex> lock(state->mutex);
                // The lock is released before the start routine runs; otherwise calls on the
                // handle would block for the thread's whole life.
                state->changed.wait(lock, [&] { return state->suspendCount == 0; });
            }
            const DWORD code = start(parameter);
            std::lock_guard<std::mutex> lock(state->mutex);
            // Set in the same locked section as the done flag, so a waiter that sees the end also
            // finds the final code.
            state->exitCode = code;
            state->done = true;
            state->changed.notify_all();
        });
        thread.detach();
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* object = new ThreadObject;
    object->state = std::move(state);
    if (threadId != nullptr) *threadId = id;
    // Converted to the base class before it becomes a void pointer, so the handle holds the
    // address of the HandleObject part.
    return static_cast<win32::HandleObject*>(object);
}

DWORD ResumeThread(HANDLE thread) {
    ThreadObject* object = AsThread(thread);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    std::lock_guard<std::mutex> lock(object->state->mutex);
    // The count before the call is returned: a thread created suspended gives 1 and starts, a
    // further call gives 0 and changes nothing.
    const DWORD previous = object->state->suspendCount;
    if (previous > 0) {
        --object->state->suspendCount;
        if (object->state->suspendCount == 0) object->state->changed.notify_all();
    }
    return previous;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
    ThreadObject* object = AsThread(thread);
    if (object == nullptr || !ValidPriority(priority)) {
        SetLastError(object == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    object->priority = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE thread) {
    ThreadObject* object = AsThread(thread);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    return object->priority;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    ThreadObject* object = AsThread(handle);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    std::unique_lock<std::mutex> lock(object->state->mutex);
    auto done = [&] { return object->state->done; };
    if (milliseconds == INFINITE) {
        object->state->changed.wait(lock, done);
        return WAIT_OBJECT_0;
    }
    // The condition is tested before sleeping, so 0 milliseconds just polls. The done flag is
    // never reset, and later waits succeed at once.
    return object->state->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), done)
               ? WAIT_OBJECT_0
               : WAIT_TIMEOUT;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
    ThreadObject* object = AsThread(thread);
    if (object == nullptr || exitCode == nullptr) {
        SetLastError(object == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(object->state->mutex);
    *exitCode = object->state->exitCode;
    return TRUE;
}
