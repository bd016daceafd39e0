/*
 * Supports the Photoshop reader tests with file access, parsing from memory, shell commands and a
 * recorder of the main log. Log text is gathered in one string shared by the process, and the
 * recorder is attached on the first call of LogText or ClearLog, so a test calls ClearLog before
 * the action whose messages it wants. Parsed documents pass from OpenBytes into a DocHolder, which
 * frees them.
 */
#include "Tests/Core/File/Psd/PsdTestUtil.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "Core/Base/Log.h"
#include "Core/Base/LogOutput.h"
#include "Core/Base/MemoryStream.h"
#include "Core/File/PsdReader.h"

namespace psdtest {

namespace {

class LogRecorder : public base::LogOutput {
public:
    explicit LogRecorder(std::string* text) : mText(text) {}
    void Write(const base::WString& text) override { *mText += base::ToNarrow(base::ENCODING_UTF8, text); }

private:
    std::string* mText;
};

// Attached again when a test closed the log's writers. The text outlives the
// log, which writes its last line while the singletons go at exit.
std::string& Recorded() {
    static std::string* text = new std::string;
    static base::LogTextWriter* writer = nullptr;
    base::MainLog* log = base::MainLog::GetInstance();
    const auto& writers = log->GetTextWriters();
    // The old writer is only compared by address and never used, since closing the log may have
    // destroyed it.
    if (writer == nullptr || std::find(writers.begin(), writers.end(), writer) == writers.end()) {
        writer = new base::LogTextWriter(new LogRecorder(text));
        log->AddTextWriter(writer);
    }
    return *text;
}

}  // namespace

std::string LogText() { return Recorded(); }
void ClearLog() { Recorded().clear(); }

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

std::int32_t OpenBytes(const std::vector<std::uint8_t>& bytes, file::PsdDocument** doc) {
    // The stream lives only for this call.
    base::MemoryStream stream(bytes.data(), std::uint32_t(bytes.size()));
    return file::PsdOpenStream(doc, &stream);
}

std::string RunCommand(const std::string& command, int* exitCode) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        *exitCode = -1;
        return output;
    }
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    // Output has been read to its end by now, so the command cannot block on a full pipe. A
    // command ended by a signal has no exit code and reports -1.
    int status = pclose(pipe);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

bool HavePsdTools() {
    int code = 0;
    RunCommand("/usr/bin/python3 -c 'import psd_tools' 2>/dev/null", &code);
    return code == 0;
}

std::string SourceDir() {
    const char* dir = std::getenv("ZM_SOURCE_DIR");
    return dir ? dir : ".";
}

std::string InteropDir() {
    const char* dir = std::getenv("ZM_INTEROP_DIR");
    return dir ? dir : SourceDir() + "/../shared/interop";
}

file::PsdDocument** DocHolder::out() {
    if (mDoc) file::PsdFree(mDoc);
    // Clearing the pointer keeps the destructor from freeing the old document again if the next
    // open stores nothing.
    mDoc = nullptr;
    return &mDoc;
}

DocHolder::~DocHolder() {
    if (mDoc) file::PsdFree(mDoc);
}

}  // namespace psdtest
