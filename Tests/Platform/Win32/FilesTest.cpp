/*
 * Runs the Win32 file calls of this platform layer against real files on a POSIX system and checks
 * their results together with the last error. A Folder supplies a fresh directory and its narrow
 * path, W widens that path for the calls, and FindAll turns a whole search into a set that can be
 * compared. The last error is shared state that any later call may change, so it is read directly
 * after the call that failed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "Platform/Win32/Files.h"
#include "Tests/Support/TempFolder.h"

namespace {

// Turns each byte into one UTF-16 unit, which is right for ASCII only; the Cyrillic name below is
// therefore written as a u"" literal. The unsigned char matters: a signed 0xD0 would widen to
// 0xFFD0.
std::u16string W(const std::string& s) {
    std::u16string out;
    for (unsigned char c : s) out.push_back(c);
    return out;
}

class Folder : public testsupport::TempFolder {
public:
    Folder() : testsupport::TempFolder("files") {}
    std::string Put(const std::string& name, const std::string& content) const {
        return testsupport::TempFolder::Put(name, content).string();
    }
    // Initialised after the base class, so the directory already has its path when String() is
    // called.
    const std::string path = String();
};

// Returns a set because the order of a directory listing is not fixed. Folders get a trailing "/"
// so that a test also checks the attribute. A search that finds nothing gives an empty set.
std::set<std::u16string> FindAll(const std::u16string& pattern) {
    std::set<std::u16string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    // The first entry is already in `data` when the search opens, so it has to be stored before
    // the next one is asked for.
    do {
        std::u16string name(data.cFileName);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) name += u"/";
        names.insert(name);
    } while (FindNextFileW(h, &data));
    // Tells a search that reached its end from one broken off by another error.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
}

}  // namespace

TEST(Win32Files, CreateReadWriteSeekAndSize) {
    Folder f;
    const std::u16string path = W(f.path + "/a.bin");
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
    EXPECT_EQ(n, 11u);
    EXPECT_TRUE(FlushFileBuffers(h));
    EXPECT_TRUE(CloseHandle(h));
    // CREATE_NEW must refuse a file that exists, even one made by the same call before.
    EXPECT_EQ(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);

    h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Starts at 7 to show that the call really stores the high half.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), 11u);
    EXPECT_EQ(high, 0u);
    // Six bytes into "hello world" leaves five, so the read of 16 below succeeds with a count of
    // 5.
    EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
    char buffer[16] = {};
    EXPECT_TRUE(ReadFile(h, buffer, 16, &n, nullptr));
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_TRUE(ReadFile(h, buffer, 16, &n, nullptr));  // at the end: success with 0 bytes
    EXPECT_EQ(n, 0u);
    // From the size: 11 - 3 = 8. The next seek is relative to that: 8 - 1 = 7.
    EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_END), 8u);
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_CURRENT), 7u);
    // INVALID_SET_FILE_POINTER can also be the low half of a valid position, so callers tell
    // failure by the last error, which has to be cleared first.
    SetLastError(0);
    // 7 - 100 lies before the start; the check after it shows that the position stays at 7.
    EXPECT_EQ(SetFilePointer(h, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 7u);  // unchanged
    EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));             // read-only handle
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Win32Files, OpenFailuresSetTheLastError) {
    Folder f;
    struct Case {
        std::string path;
        DWORD disposition;
        DWORD error;
    } cases[] = {
        {f.path + "/missing", OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {f.path + "/no/such/file", CREATE_ALWAYS, ERROR_FILE_NOT_FOUND},
        {f.path, OPEN_EXISTING, ERROR_ACCESS_DENIED},  // a folder is not a file
        {"", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that a code left by the row before cannot make this one pass.
        SetLastError(0);
        EXPECT_EQ(CreateFileW(W(c.path).c_str(), GENERIC_READ, 0, nullptr, c.disposition, 0, nullptr),
                  INVALID_HANDLE_VALUE)
            << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
}

TEST(Win32Files, BackslashesAndWideNames) {
    Folder f;
    ASSERT_TRUE(CreateDirectoryW(W(f.path + "/sub").c_str(), nullptr));
    std::u16string path = W(f.path) + u"\\sub\\\u0436.txt";  // a Cyrillic name
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    struct stat st;
    // D0 B6 is U+0436 in UTF-8. Asking stat directly shows which name is on disk, without the
    // layer translating it back.
    EXPECT_EQ(::stat((f.path + "/sub/\xD0\xB6.txt").c_str(), &st), 0);
    EXPECT_EQ(FindAll(W(f.path) + u"/sub/*"), (std::set<std::u16string>{u"./", u"../", u"\u0436.txt"}));
}

TEST(Win32Files, FolderSearchPatterns) {
    Folder f;
    f.Put("a.png", "1");
    f.Put("b.png", "22");
    f.Put("notes.txt", "333");
    // Differs from "a.png" only in case, so the test needs a case-sensitive file system.
    f.Put("A.PNG", "4");
    ASSERT_TRUE(CreateDirectoryW(W(f.path + "/data").c_str(), nullptr));
    struct Case {
        std::string pattern;
        std::set<std::u16string> names;
    } cases[] = {
        {"/*", {u"./", u"../", u"a.png", u"b.png", u"notes.txt", u"A.PNG", u"data/"}},
        {"/*.png", {u"a.png", u"b.png"}},  // case-sensitive
        {"/?.png", {u"a.png", u"b.png"}},
        {"/a.png", {u"a.png"}},
        {"/data", {u"data/"}},
        {"/data/", {}},  // a trailing separator names no entry
        {"/missing", {}},
        {"/missing/*", {}},
        {"/n*s.t?t", {u"notes.txt"}},
    };
    // In "n*s.t?t" the star takes "ote" and the question mark takes "x", which matches
    // "notes.txt". A pattern without wildcards finds the entry of exactly that name.
    for (const Case& c : cases) {
        EXPECT_EQ(FindAll(W(f.path + c.pattern)), c.names) << c.pattern;
    }
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(W(f.path + "/b.png").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 2u);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    FindClose(h);
    EXPECT_EQ(FindFirstFileW(W(f.path + "/zzz").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Win32Files, FoldersDeletesAndReplacement) {
    Folder f;
    EXPECT_TRUE(CreateDirectoryW(W(f.path + "/x").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryW(W(f.path + "/x").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Only the last folder of a path is created, so a missing "y" makes this fail.
    EXPECT_FALSE(CreateDirectoryW(W(f.path + "/y/z").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    f.Put("old", "old");
    f.Put("new.tmp", "new");
    EXPECT_TRUE(MoveFileExW(W(f.path + "/new.tmp").c_str(), W(f.path + "/old").c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    std::ifstream in(f.path + "/old");
    std::string content;
    in >> content;
    EXPECT_EQ(content, "new");
    f.Put("other", "o");
    // Without the replace flag an existing target is an error.
    EXPECT_FALSE(MoveFileExW(W(f.path + "/other").c_str(), W(f.path + "/old").c_str(), 0));

    // `in` still has this file open; POSIX lets an open file be removed.
    EXPECT_TRUE(DeleteFileW(W(f.path + "/old").c_str()));
    EXPECT_FALSE(DeleteFileW(W(f.path + "/old").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // "x" is a folder, which this call must refuse to delete.
    EXPECT_FALSE(DeleteFileW(W(f.path + "/x").c_str()));
}
