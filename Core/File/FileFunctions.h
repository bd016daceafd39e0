#pragma once
// Whole-file reads through the file manager (so packs serve their paths) and
// folder creation.
#include "Core/Base/Result.h"
#include "Core/Base/String.h"

namespace file {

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
