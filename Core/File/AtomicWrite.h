#pragma once
// Writing whole files so that a crash mid-write leaves the old or the new
// content, never a mix (profiles, the strings sheet, anything the game saves),
// and the reading, setting aside and tidying that goes with it.
#include <cstddef>
#include <string>

#include "Core/Base/Result.h"
#include "Core/Base/String.h"

namespace file {

// Replaces the file at path (relative to the current folder, or absolute). A
// folder that cannot be flushed after the replacement is logged; the new file
// is in place then, and the result is success.
ZMResultEnum WriteFileAtomic(const base::WString& path, const void* data, std::size_t size);

// Reads a loose file (never one inside a pack) that WriteFileAtomic could
// replace; false when it is missing, read-only, or over 64 MiB.
bool ReadLooseFileIfWritable(const base::WString& path, std::string* out);

enum class LooseFileRead { kRead, kMissing, kUnreadable, kTooLarge };
// Reads a loose file whole, whatever it is: anything but a regular file (a
// folder, a FIFO) is unreadable and never waited on. error: the system's error
// number of an unreadable file, else 0.
LooseFileRead ReadLooseFile(const base::WString& path, std::size_t maxSize, std::string* out, int* error);

// WriteFileAtomic could replace the file (its folder and the file are writable).
bool CanReplaceFile(const base::WString& path);

// Renames the file to path + suffix, or path + suffix + ".2", ".3"... so that
// an earlier copy is never replaced; the new path in *aside. error: the
// system's error number when it could not be moved.
bool MoveFileAside(const base::WString& path, const base::WString& suffix, base::WString* aside, int* error);

// Removes what interrupted WriteFileAtomic calls of this path left behind
// (only this user's temporaries of that name, and only those old enough not to
// be another running instance's save). Returns how many were removed.
int RemoveStaleTemporaries(const base::WString& path);

}  // namespace file
