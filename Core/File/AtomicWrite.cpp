/*
 * Connects the UTF-16 paths used by callers with platform functions that take UTF-8: each call
 * converts its path, forwards the work and translates the outcome. What is decided here is the
 * size limit for files to be rewritten, the age at which a temporary counts as abandoned, and that
 * a failed folder flush is logged without failing the write.
 */
#include "Core/File/AtomicWrite.h"

#include <cerrno>

#include "Core/Base/Log.h"
#include "Platform/Win32/AtomicFile.h"

namespace file {

namespace {
constexpr std::size_t kMaxRewrittenFile = 64u << 20;
// A save takes milliseconds; a temporary this old was left by one that died.
constexpr int kStaleTemporarySeconds = 60;

std::string Utf8(const base::WString& path) { return base::ToNarrow(base::ENCODING_UTF8, path); }
}  // namespace

ZMResultEnum WriteFileAtomic(const base::WString& path, const void* data, std::size_t size) {
    int syncError = 0;
    if (!win32::WriteFileAtomicUtf8(Utf8(path).c_str(), data, size, &syncError)) return RESULT_FAIL;
    if (syncError != 0) {
        ZM_LOG(u"'%s' is written, but its folder could not be flushed to disk (error %d)\n", path,
               static_cast<std::int32_t>(syncError));
    }
    return RESULT_OK;
}

bool ReadLooseFileIfWritable(const base::WString& path, std::string* out) {
    return win32::ReadWritableFileUtf8(Utf8(path).c_str(), out, kMaxRewrittenFile);
}

LooseFileRead ReadLooseFile(const base::WString& path, std::size_t maxSize, std::string* out, int* error) {
    switch (win32::ReadWholeFileUtf8(Utf8(path).c_str(), out, maxSize, error)) {
        case win32::FileReadResult::kRead:
            return LooseFileRead::kRead;
        case win32::FileReadResult::kMissing:
            return LooseFileRead::kMissing;
        case win32::FileReadResult::kTooLarge:
            return LooseFileRead::kTooLarge;
        // Leaves the switch for the shared return below, so a result value without a case of its
        // own is also reported as unreadable.
        case win32::FileReadResult::kUnreadable:
            break;
    }
    return LooseFileRead::kUnreadable;
}

bool CanReplaceFile(const base::WString& path) { return win32::CanReplaceFileUtf8(Utf8(path).c_str()); }

bool MoveFileAside(const base::WString& path, const base::WString& suffix, base::WString* aside, int* error) {
    std::string moved;
    const bool ok = win32::MoveAsideUtf8(Utf8(path).c_str(), Utf8(suffix).c_str(), &moved);
    // errno is taken before the conversion below can change it, and only after a failure, as a
    // successful call need not reset it.
    if (error != nullptr) *error = ok ? 0 : errno;
    if (ok && aside != nullptr) *aside = base::ToWide(base::ENCODING_UTF8, moved);
    return ok;
}

int RemoveStaleTemporaries(const base::WString& path) {
    return win32::RemoveStaleTemporariesUtf8(Utf8(path).c_str(), kStaleTemporarySeconds);
}

}  // namespace file
