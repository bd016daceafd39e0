#pragma once
#include "Core/Base/LogOutput.h"

namespace base {

// Wraps a plain-text output: "log initialized" when made, "log terminated" when destroyed.
class LogTextWriter {
public:
    // Takes ownership of the output.
    explicit LogTextWriter(LogOutput* output);
    LogTextWriter(const LogTextWriter&) = delete;
    LogTextWriter& operator=(const LogTextWriter&) = delete;
    ~LogTextWriter();
    LogOutput* GetOutput() const { return mOutput; }

private:
    LogOutput* mOutput;
};

}  // namespace base
