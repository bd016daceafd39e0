/*
 * Keeps the log's writers and ends them together. Ownership is a chain: the list owns the writer
 * and the writer its output, so deleting a writer also deletes its file. CloseWriters may be
 * called early, because the emptied lists leave the destructor nothing to delete twice.
 */
#include "Core/Base/MainLog.h"

#include "Core/Base/LogBlock.h"
#include "Core/Base/LogDebugOutput.h"
#include "Core/Base/LogUtf8File.h"

namespace base {

MainLog::MainLog() { SingletoneBase::DependOnByAll(this); }

MainLog::~MainLog() { CloseWriters(); }

void MainLog::AddHtmlWriter(LogHtmlWriter* writer) { mHtmlWriters.push_back(writer); }

void MainLog::AddTextWriter(LogTextWriter* writer) { mTextWriters.push_back(writer); }

ZMResultEnum MainLog::AddHtmlFile(const WString& path) {
    auto* file = new LogUtf8File(path);
    auto* writer = new LogHtmlWriter(file);  // writes the header, which puts the file in place
    // Tested after the header is written, so a failed open and a failed move into place are both
    // caught here.
    if (!file->IsOpen()) {
        delete writer;
        LogBlock(this, u"%s(0): cannot open the log file\n", __FILE__, __DATE__ " " __TIME__,
                 __PRETTY_FUNCTION__, __LINE__)
                .SetTag(LogHtmlTag()) %
            path;
        return RESULT_FAIL;
    }
    AddHtmlWriter(writer);
    return RESULT_OK;
}

void MainLog::AddDebugOutput() { AddTextWriter(new LogTextWriter(new LogDebugOutput)); }

void MainLog::CloseWriters() {
    for (LogHtmlWriter* writer : mHtmlWriters) delete writer;
    for (LogTextWriter* writer : mTextWriters) delete writer;
    mHtmlWriters.clear();
    mTextWriters.clear();
}

}  // namespace base
