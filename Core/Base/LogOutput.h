#pragma once
#include "Core/Base/String.h"

namespace base {

// A destination of log text.
class LogOutput {
public:
    LogOutput() = default;
    LogOutput(const LogOutput&) = delete;
    LogOutput& operator=(const LogOutput&) = delete;
    virtual ~LogOutput() = default;
    virtual void Write(const WString& text) = 0;
};

}  // namespace base
