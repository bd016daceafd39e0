/*
 * Answers existence questions and lists folders through the Win32 find functions, and opens files
 * as base streams. Both listing overrides hand over to ListLevel, which searches one folder per
 * call and calls itself for subfolders; both existence overrides rest on Find, which looks at a
 * single path. No state is kept between calls, and each search handle is closed in the function
 * that opened it.
 */
#include "Core/File/FileManagerWin32.h"

#include "Core/Base/FileStream.h"
#include "Core/Base/FileStreamCreator.h"
#include "Platform/Win32/Files.h"

namespace file {

namespace {

// Folder links that loop back must not recurse for ever.
constexpr int kMaxDepth = 64;

enum class Kind { NONE, FILE, FOLDER };

// Searches for the path itself, so one call tells both whether the name exists and whether it is a
// folder. NONE stands for every failed search, whatever the cause.
Kind Find(const base::WString& path) {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(path.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return Kind::NONE;
    FindClose(search);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::FOLDER : Kind::FILE;
}

}  // namespace

// The caller owns the returned stream. A stream that fails to open is deleted here, so null leaves
// nothing to clean up.
base::Stream* FileManagerWin32::OpenStream(const base::WString& path) {
    auto* stream = new base::FileStream;
    if (stream->Open(path, 0, 2) != RESULT_OK) {
        delete stream;
        return nullptr;
    }
    return stream;
}

base::StreamCreator* FileManagerWin32::CreateStreamCreator(const base::WString& path) {
    return new base::FileStreamCreator(path);
}

// Only folder + subPath is searched; base merely goes in front of reported paths. With base "a/",
// folder "C:/d/a/" and subPath "x/", the entry "f.txt" is reported as "a/x/f.txt", or as "x/f.txt"
// with namesOnly. The parts are joined without adding a slash, so each must be empty or end in
// one.
ZMResultEnum FileManagerWin32::ListLevel(const base::WString& base, const base::WString& folder,
                                         const base::WString& subPath, bool recursive, bool folders,
                                         std::vector<base::WString>* out, bool namesOnly, int depth) {
    const base::WString pattern = folder + subPath + u"*";
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(pattern.c_str(), &data);
    // A folder that cannot be searched adds nothing and still counts as success, so one unreadable
    // subfolder does not end the whole listing.
    if (search == INVALID_HANDLE_VALUE) return RESULT_OK;
    do {
        const base::WString name(data.cFileName);
        // The continue goes to the loop condition, so the next entry is still fetched. Without
        // this test "." would make the recursion enter the same folder again.
        if (name.empty() || name == u"." || name == u"..") continue;
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (folders) {
            if (isFolder) out->push_back(namesOnly ? subPath + name : base + subPath + name);
        } else if (isFolder) {
            // The first call has depth 0, so levels 0 to 64 are searched and folders below them
            // are left out silently.
            if (recursive && depth < kMaxDepth) {
                ListLevel(base, folder, subPath + name + u"/", /*recursive=*/true, /*folders=*/false, out,
                          namesOnly, depth + 1);
            }
        } else {
            out->push_back(namesOnly ? subPath + name : base + subPath + name);
        }
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return RESULT_OK;
}

ZMResultEnum FileManagerWin32::DoListFiles(const base::WString& base, const base::WString& folder,
                                           const base::WString& subPath, bool recursive,
                                           std::vector<base::WString>* out, bool namesOnly) {
    return ListLevel(base, folder, subPath, recursive, /*folders=*/false, out, namesOnly, 0);
}

ZMResultEnum FileManagerWin32::DoListFolders(const base::WString& base, const base::WString& folder,
                                             const base::WString& subPath, std::vector<base::WString>* out,
                                             bool namesOnly) {
    return ListLevel(base, folder, subPath, /*recursive=*/false, /*folders=*/true, out, namesOnly, 0);
}

bool FileManagerWin32::DoExists(const base::WString& path, const char16_t* const* extensions,
                                std::uint32_t extensionCount, std::uint32_t* outExtensionIndex) {
    // Without extensions the index is not written; it is set only when an extension matches.
    if (extensions == nullptr || extensionCount == 0) return Find(path) == Kind::FILE;
    // The order of the extensions is their priority: the first that names a file wins, and a
    // folder of that name is passed over.
    for (std::uint32_t i = 0; i < extensionCount; ++i) {
        if (Find(path + extensions[i]) == Kind::FILE) {
            if (outExtensionIndex != nullptr) *outExtensionIndex = i;
            return true;
        }
    }
    return false;
}

bool FileManagerWin32::DoFolderExists(const base::WString& path) { return Find(path) == Kind::FOLDER; }

}  // namespace file
