#pragma once
// A log file: UTF-8 without a byte-order mark, every line feed stored as a
// carriage return and a line feed, each Write on its way to disk when it returns.
//
// The file is first written beside its place (path + ".tmp") and renamed over
// the path after the first Write (the page header), so an old log stays whole
// until a new one with its header replaces it.
#include "Core/Base/FileHandleWin32.h"
#include "Core/Base/LogOutput.h"

namespace base {

class LogUtf8File : public LogOutput {
public:
    explicit LogUtf8File(const WString& path);
    ~LogUtf8File() override;
    // Lost without a report when the file could not be opened or published.
    void Write(const WString& text) override;
    // False when the file could not be opened, or the first Write could not
    // put it in place: nothing more reaches the disk then.
    bool IsOpen() const { return mFile.IsOpen(); }

private:
    file::FileHandleWin32 mFile;
    WString mPath;
    WString mTempPath;
    bool mPublished = false;
};

}  // namespace base
