/*
 * Measures the seconds between calls as the difference of two performance counter readings divided
 * by the counter's frequency.
 */
#include "Core/App/Win32/TimerLocalWin32.h"

#include "Platform/Win32/Timing.h"

namespace app {

TimerLocalWin32::TimerLocalWin32() {
    LARGE_INTEGER value;
    if (QueryPerformanceFrequency(&value) && value.QuadPart > 0) mFrequency = value.QuadPart;
    if (QueryPerformanceCounter(&value)) mLast = value.QuadPart;
}

float TimerLocalWin32::Step() {
    LARGE_INTEGER now;
    // A failed reading counts as no time passed, giving a step of 0.
    if (!QueryPerformanceCounter(&now)) now.QuadPart = mLast;
    mLastStep =
        static_cast<float>(static_cast<double>(now.QuadPart - mLast) / static_cast<double>(mFrequency));
    mLast = now.QuadPart;
    return mLastStep;
}

}  // namespace app
