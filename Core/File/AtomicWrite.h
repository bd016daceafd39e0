#pragma once
// Writing whole files so that a crash mid-write leaves the old or the new
// content, never a mix (profiles, the strings sheet, anything the game saves).
#include <cstddef>
#include <string>

#include "Core/Base/Result.h"
#include "Core/Base/String.h"

namespace file {

// Replaces the file at path (relative to the current folder, or absolute).
ZMResultEnum WriteFileAtomic(const base::WString& path, const void* data, std::size_t size);

// Reads a loose file (never one inside a pack) that WriteFileAtomic could
// replace; false when it is missing, read-only, or over 64 MiB.
bool ReadLooseFileIfWritable(const base::WString& path, std::string* out);

}  // namespace file
