/*
 * Gives the Win32 timer a platform-neutral name and adds nothing.
 */
#pragma once
#include "Core/App/Win32/TimerLocalWin32.h"

namespace app {

class TimerLocal : public TimerLocalWin32 {};

}  // namespace app
