#pragma once
// Wraps an output in the HTML page: the header when made, the closing tags when
// destroyed. Messages are HTML-escaped before they reach it (LogBlockEntry).
#include "Core/Base/LogOutput.h"

namespace base {

class LogHtmlWriter {
public:
    // Takes ownership of the output and writes the page header to it.
    explicit LogHtmlWriter(LogOutput* output);
    LogHtmlWriter(const LogHtmlWriter&) = delete;
    LogHtmlWriter& operator=(const LogHtmlWriter&) = delete;
    // Writes "</body></html>" and deletes the output.
    ~LogHtmlWriter();
    LogOutput* GetOutput() const { return mOutput; }

    // The nine header lines, each ended by a line feed.
    static const char16_t* GetHeader();

private:
    LogOutput* mOutput;
};

}  // namespace base
