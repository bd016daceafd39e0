#pragma once
// The high-resolution step timer of an update loop, over the performance counter.
#include <cstdint>

#include "Core/App/TimerBase.h"

namespace app {

class TimerLocalWin32 : public TimerBase {
public:
    // Reads the frequency and the starting count.
    TimerLocalWin32();
    // Seconds since the last step (or construction), computed in double and
    // narrowed to float; no clamping. Remembered as the last step.
    float Step();
    float GetLastStep() const { return mLastStep; }

private:
    std::int64_t mFrequency = 1;
    std::int64_t mLast = 0;
    float mLastStep = 0.0f;
};

}  // namespace app
