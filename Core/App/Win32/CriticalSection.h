#pragma once
#include "Core/App/Win32/CriticalSectionWin32.h"

namespace app {

// The platform-neutral name of the lock. Final: it is deleted through its own
// type only (its bases have no virtual destructor).
class CriticalSection final : public CriticalSectionWin32 {};

// Enters the lock for its lifetime; a null lock is no lock.
class ScopedLock {
public:
    explicit ScopedLock(CriticalSection* lock) : mLock(lock) {
        if (mLock != nullptr) mLock->Enter();
    }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;
    ~ScopedLock() {
        if (mLock != nullptr) mLock->Leave();
    }

private:
    CriticalSection* mLock;
};

}  // namespace app
