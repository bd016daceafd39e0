#pragma once
// Whole-file replacement that a crash or power loss cannot leave half-written:
// the data goes to a temporary file beside the target, is flushed to disk and
// renamed over the target, so readers see either the old or the new file.
// Also the reading, setting aside and tidying a program needs around it, so
// that a file it cannot use is never replaced unseen.
#include <cstddef>
#include <string>

namespace win32 {

// UTF-8 path. False (errno kept) when any step fails; the target is then
// untouched. After a replacement the folder is flushed too, so the rename
// itself survives a power loss; folderSyncError (when given) receives 0, or
// the errno of that flush when it failed (the new file is in place either way).
bool WriteFileAtomicUtf8(const char* path, const void* data, std::size_t size,
                         int* folderSyncError = nullptr);

// Reads a regular file that this process may also write, in a folder it may
// write to (so that WriteFileAtomicUtf8 can replace it). False when it does not
// exist, is not writable, is larger than maxSize or cannot be read whole.
bool ReadWritableFileUtf8(const char* path, std::string* out, std::size_t maxSize);

enum class FileReadResult { kRead, kMissing, kUnreadable, kTooLarge };
// Reads a whole file. Anything but a regular file (a folder, a FIFO, a device)
// is unreadable and is never waited on. error (when given) receives the errno
// of an unreadable file, else 0.
FileReadResult ReadWholeFileUtf8(const char* path, std::string* out, std::size_t maxSize, int* error);

// WriteFileAtomicUtf8 could replace the file: its folder is writable and the
// file, when it exists, is writable too.
bool CanReplaceFileUtf8(const char* path);

// Renames the file (or whatever the path names) to path + suffix, or, when that
// exists, to path + suffix + ".2", ".3" and so on: an earlier copy is never
// replaced. The new path goes to *aside. False (errno kept) when it stays where it is.
bool MoveAsideUtf8(const char* path, const char* suffix, std::string* aside);

// Removes the temporary files that an interrupted WriteFileAtomicUtf8 of this
// path left beside it (path + "." + six letters or digits), when they belong
// to this user and were last changed at least minAgeSeconds ago (a younger one
// may be another instance's save under way). Returns how many were removed.
int RemoveStaleTemporariesUtf8(const char* path, int minAgeSeconds);

}  // namespace win32
