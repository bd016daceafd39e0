#pragma once
// Whole-file replacement that a crash or power loss cannot leave half-written:
// the data goes to a temporary file beside the target, is flushed to disk and
// renamed over the target, so readers see either the old or the new file.
#include <cstddef>
#include <string>

namespace win32 {

// UTF-8 path. False (errno kept) when any step fails; the target is then untouched.
bool WriteFileAtomicUtf8(const char* path, const void* data, std::size_t size);

// Reads a regular file that this process may also write, in a folder it may
// write to (so that WriteFileAtomicUtf8 can replace it). False when it does not
// exist, is not writable, is larger than maxSize or cannot be read whole.
bool ReadWritableFileUtf8(const char* path, std::string* out, std::size_t maxSize);

}  // namespace win32
