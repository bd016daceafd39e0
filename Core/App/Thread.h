/*
 * Gives the Win32 thread a platform-neutral name and keeps its constructors.
 */
#pragma once
#include "Core/App/Win32/ThreadWin32.h"

namespace app {

class Thread : public ThreadWin32 {
public:
    using ThreadWin32::ThreadWin32;
};

}  // namespace app
