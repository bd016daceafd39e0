#pragma once
// Free functions on wide path strings. A separator is "/" or a backslash; the
// last separator is the later of the last of each. Folders kept by the system
// are normalised to "/" separators with one trailing "/".
#include "Core/Base/String.h"

namespace file {

// The text after the last separator; the whole path without one.
base::WString GetFileName(const base::WString& path);
// The file name up to its last "."; the whole name when it has no "." after
// its first character ("dir/.hidden" gives ".hidden").
base::WString GetNameWithoutExtension(const base::WString& path);
// From the last "." on, when it is inside the file name; else empty.
base::WString GetExtension(const base::WString& path);
// Up to and including the last separator; empty without one.
base::WString GetFolder(const base::WString& path);
// As GetFolder, but starting after a drive "X:"; empty when no separator follows
// the first ":" directly.
base::WString GetFolderWithoutDrive(const base::WString& path);
base::WString TrimTrailingSlashes(const base::WString& path);
base::WString ToForwardSlashes(const base::WString& path);
// Forward slashes and exactly one trailing "/"; empty when nothing else remains.
base::WString NormalizeFolder(const base::WString& path);
base::WString AppendSlash(const base::WString& path);

}  // namespace file
