#include "Core/File/AtomicWrite.h"

#include "Platform/Win32/AtomicFile.h"

namespace file {

namespace {
constexpr std::size_t kMaxRewrittenFile = 64u << 20;
}

ZMResultEnum WriteFileAtomic(const base::WString& path, const void* data, std::size_t size) {
    const std::string narrow = base::ToNarrow(base::ENCODING_UTF8, path);
    return win32::WriteFileAtomicUtf8(narrow.c_str(), data, size) ? RESULT_OK : RESULT_FAIL;
}

bool ReadLooseFileIfWritable(const base::WString& path, std::string* out) {
    const std::string narrow = base::ToNarrow(base::ENCODING_UTF8, path);
    return win32::ReadWritableFileUtf8(narrow.c_str(), out, kMaxRewrittenFile);
}

}  // namespace file
