#pragma once
#include "Core/Base/LogOutput.h"

namespace base {

// The debugger's output channel (standard error on this platform).
class LogDebugOutput : public LogOutput {
public:
    void Write(const WString& text) override;
};

}  // namespace base
