#pragma once
// The engine's one lock: a Win32 critical section, re-entrant for its owner.
// Header-only on purpose: the task tree in the base library owns these locks,
// and the base library must not link against the application library.
#include "Platform/Win32/Sync.h"

namespace app {

class CriticalSectionWin32 {
public:
    CriticalSectionWin32() { InitializeCriticalSection(&mSection); }
    CriticalSectionWin32(const CriticalSectionWin32&) = delete;
    CriticalSectionWin32& operator=(const CriticalSectionWin32&) = delete;
    ~CriticalSectionWin32() { DeleteCriticalSection(&mSection); }

    virtual void Enter() { EnterCriticalSection(&mSection); }
    virtual void Leave() { LeaveCriticalSection(&mSection); }

private:
    CRITICAL_SECTION mSection;
};

}  // namespace app
