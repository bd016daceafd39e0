/*
 * An empty base whose virtual destructor permits deletion through it.
 */
#pragma once

namespace app {

class TimerBase {
public:
    virtual ~TimerBase() = default;
};

}  // namespace app
