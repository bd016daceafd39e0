#pragma once
// Opening and whole-file reads through the file manager (so packs serve their
// paths), and folder creation.
#include <memory>

#include "Core/Base/Result.h"
#include "Core/Base/Stream.h"
#include "Core/Base/String.h"

namespace file {

enum OpenResult {
    OPEN_OK = 0,
    OPEN_NO_MANAGER,  // the file manager is gone (at exit)
    OPEN_NOT_FOUND,   // no container knows the path
    OPEN_FAILED,      // found, but the stream could not be opened
};

// A stream on the file the file manager finds for path; null unless the
// result (stored through `result` when given) is OPEN_OK. Nothing is logged:
// callers say what a missing file means for them.
std::unique_ptr<base::Stream> OpenFileStream(const base::WString& path, OpenResult* result = nullptr);

// The file's bytes up to its first zero byte; empty when the file is missing,
// cannot be opened, cannot be held in memory or comes short.
base::String ReadFile(const base::WString& path);
// As ReadFile, without a leading UTF-8 byte-order mark.
base::String ReadTextFile(const base::WString& path);

// Makes sure the folder exists, creating missing parents first (folders made
// before a failure stay).
ZMResultEnum CreateFolder(const base::WString& path);
// NormalizeFolder, TrimTrailingSlashes, then CreateFolder.
ZMResultEnum CreateFolders(const base::WString& path);

}  // namespace file
