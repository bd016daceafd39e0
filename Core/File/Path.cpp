/*
 * Takes wide paths apart and normalises them purely as text, without asking the file system. The
 * functions that split a path start from LastSeparator, so mixed slashes work.
 */
#include "Core/File/Path.h"

#include <algorithm>

namespace file {
namespace {

constexpr auto npos = base::WString::npos;

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

std::size_t LastSeparator(const base::WString& path) { return path.find_last_of(u"/\\"); }

}  // namespace

base::WString GetFileName(const base::WString& path) {
    const std::size_t separator = LastSeparator(path);
    return separator == npos ? path : path.substr(separator + 1);
}

base::WString GetNameWithoutExtension(const base::WString& path) {
    const std::size_t separator = LastSeparator(path);
    const std::size_t nameStart = separator == npos ? 0 : separator + 1;
    const std::size_t dot = path.rfind(u'.');
    // The dot must lie after the name's first character. In "dir.x/name" the dot is at 3 and the
    // name starts at 6, so "name" comes back whole.
    if (dot == npos || dot <= nameStart) return path.substr(nameStart);
    return path.substr(nameStart, dot - nameStart);
}

base::WString GetExtension(const base::WString& path) {
    const std::size_t separator = LastSeparator(path);
    const std::size_t dot = path.rfind(u'.');
    // A dot that starts the name counts here: "dir/.hidden" gives ".hidden".
    if (dot == npos || (separator != npos && dot < separator)) return base::WString();
    return path.substr(dot);
}

base::WString GetFolder(const base::WString& path) {
    const std::size_t separator = LastSeparator(path);
    return separator == npos ? base::WString() : path.substr(0, separator + 1);
}

// "C:/a/b.txt" has its colon at 1 and last separator at 4, so three characters from 2 on are
// taken: "/a/". As path[start] must be a separator, the last one cannot lie before start and the
// length stays positive.
base::WString GetFolderWithoutDrive(const base::WString& path) {
    const std::size_t separator = LastSeparator(path);
    if (separator == npos) return base::WString();
    std::size_t start = 0;
    const std::size_t colon = path.find(u':');
    if (colon != npos) {
        start = colon + 1;
        if (start >= path.size() || !IsSeparator(path[start])) return base::WString();
    }
    return path.substr(start, separator + 1 - start);
}

base::WString TrimTrailingSlashes(const base::WString& path) {
    const std::size_t last = path.find_last_not_of(u"/\\");
    return last == npos ? base::WString() : path.substr(0, last + 1);
}

base::WString ToForwardSlashes(const base::WString& path) {
    base::WString result = path;
    std::replace(result.begin(), result.end(), u'\\', u'/');
    return result;
}

// "a\b//" becomes "a/b/". A path of slashes alone gives an empty string, not "/".
base::WString NormalizeFolder(const base::WString& path) {
    base::WString result = ToForwardSlashes(path);
    const std::size_t last = result.find_last_not_of(u'/');
    if (last == npos) return base::WString();
    result.resize(last + 1);
    result.push_back(u'/');
    return result;
}

base::WString AppendSlash(const base::WString& path) { return path + u'/'; }

}  // namespace file
