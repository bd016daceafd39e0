#pragma once
// Small helpers of the Photoshop reader tests.
#include <cstdint>
#include <string>
#include <vector>

#include "Core/File/PsdDocument.h"

namespace psdtest {

std::vector<std::uint8_t> ReadWholeFile(const std::string& path);
bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
// Parses bytes through a memory stream; *doc is null unless the result is 0.
std::int32_t OpenBytes(const std::vector<std::uint8_t>& bytes, file::PsdDocument** doc);
// Runs a command, returning its standard output; *exitCode gets its status.
std::string RunCommand(const std::string& command, int* exitCode);
// True when /usr/bin/python3 can import psd_tools.
bool HavePsdTools();
std::string SourceDir();
std::string InteropDir();
// Depth field of a Photoshop file's header (0 when too short).
int FileDepth(const std::string& path);
// Reads `ours` with the reader and `theirs` with python3-psd-tools and expects
// the same header, layer names, rectangles, opacity and channel samples (RGB
// and greyscale). False when psd-tools cannot read the file.
bool ExpectAgreesWithPsdTools(const std::string& ours, const std::string& theirs);

// What the main log received since the last ClearLog (one recorder for the process).
std::string LogText();
void ClearLog();

// Owns a parsed document for the length of a test.
class DocHolder {
public:
    DocHolder() = default;
    DocHolder(const DocHolder&) = delete;
    DocHolder& operator=(const DocHolder&) = delete;
    ~DocHolder();
    // Frees a document held from an earlier open, so one holder serves several.
    file::PsdDocument** out();
    file::PsdDocument* operator->() const { return mDoc; }
    file::PsdDocument* get() const { return mDoc; }

private:
    file::PsdDocument* mDoc = nullptr;
};

}  // namespace psdtest
