#pragma once
// The system's diagnostic log: HTML writers (the file "log.html") and text
// writers (the debugger output). Statements are base::LogBlock objects, made
// through the ZM_LOG macros of Core/Base/Log.h. Main thread only.
//
// Every other singleton may log while it is destroyed, so the log declares
// itself needed by all of them and is destroyed last.
#include <list>

#include "Core/Base/Log.h"
#include "Core/Base/LogHtmlWriter.h"
#include "Core/Base/LogTextWriter.h"
#include "Core/Base/Result.h"
#include "Core/Base/Singletone.h"

namespace base {

class MainLog : public Singletone<MainLog>, public Log {
public:
    MainLog();
    // Runs CloseWriters: the file gets its closing tags, the debugger "log terminated".
    ~MainLog() override;

    // Appends a writer (owned; it has written its opening text already).
    void AddHtmlWriter(LogHtmlWriter* writer);
    void AddTextWriter(LogTextWriter* writer);
    // Opens (creating or truncating) an HTML log file at path and attaches it.
    // 1 when the file cannot be opened: the failure is written to the text
    // writers and nothing is attached.
    ZMResultEnum AddHtmlFile(const WString& path);
    // Attaches the debugger output.
    void AddDebugOutput();

    // Deletes every HTML writer, then every text writer, in list order.
    void CloseWriters();

    const std::list<LogHtmlWriter*>& GetHtmlWriters() const { return mHtmlWriters; }
    const std::list<LogTextWriter*>& GetTextWriters() const { return mTextWriters; }

private:
    std::list<LogHtmlWriter*> mHtmlWriters;
    std::list<LogTextWriter*> mTextWriters;
};

}  // namespace base
