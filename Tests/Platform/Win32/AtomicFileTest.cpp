/*
 * Exercises the UTF-8 file helpers on a real POSIX file system: replacing a file whole, reading
 * with a size bound, moving a file aside under a free name, and telling whether a file can be
 * replaced. Each test works in its own temporary folder and checks both the result of the call and
 * what is then on disk. The permission checks run in a forked child that gives up root, since root
 * is not held back by file modes, and they report back through the exit status.
 */
#include "Platform/Win32/AtomicFile.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Tests/Support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Reads with the standard library, so that the helpers are not checked by themselves. A file that
// cannot be opened gives an empty string, just like an empty file.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AtomicFile, ReplacesWholeAndLeavesNoTemporaryBehind) {
    const testsupport::TempFolder temp("atomic");
    const fs::path dir = temp.Path();
    const std::string target = (dir / "f.xml").string();

    ASSERT_TRUE(win32::WriteFileAtomicUtf8(target.c_str(), "first", 5));
    // Eight bytes: "second", a zero and "x". The length decides how much is written, not the zero.
    ASSERT_TRUE(win32::WriteFileAtomicUtf8(target.c_str(), "second\0x", 8));
    EXPECT_EQ(Read(target), std::string("second\0x", 8));
    ASSERT_TRUE(win32::WriteFileAtomicUtf8(target.c_str(), "", 0));
    EXPECT_EQ(Read(target), "");
    // Counts the folder's entries. One means that no temporary is left after three writes, and
    // also that the emptied target still exists, which Read alone could not tell.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // A folder that does not exist: nothing is written, nothing is claimed.
    const std::string missing = (dir / "no/f.xml").string();
    EXPECT_FALSE(win32::WriteFileAtomicUtf8(missing.c_str(), "x", 1));
    EXPECT_FALSE(win32::WriteFileAtomicUtf8("", "x", 1));

    std::string content;
    EXPECT_TRUE(win32::ReadWritableFileUtf8(target.c_str(), &content, 100));
    EXPECT_FALSE(win32::ReadWritableFileUtf8(missing.c_str(), &content, 100));
    EXPECT_FALSE(win32::ReadWritableFileUtf8(dir.c_str(), &content, 100));  // a folder
    ASSERT_TRUE(win32::WriteFileAtomicUtf8(target.c_str(), "0123456789", 10));
    EXPECT_FALSE(win32::ReadWritableFileUtf8(target.c_str(), &content, 9));  // over the bound
}

TEST(AtomicFile, ReadsWhateverIsThereWithoutWaiting) {
    const testsupport::TempFolder temp("atomic-read");
    const fs::path dir = temp.Path();
    fs::create_directories(dir / "folder");
    ASSERT_TRUE(win32::WriteFileAtomicUtf8((dir / "file").c_str(), "0123456789", 10));
    // No one ever opens the other end, so a plain blocking open for reading would hang the test
    // here.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::size_t maxSize;
        win32::FileReadResult result;
        int error;
        const char* content;
    };
    // A size equal to the bound is accepted and one byte more is not. Only kUnreadable carries an
    // error number; a missing parent folder counts as missing, like the file itself.
    const Case cases[] = {
        {"file", 10, win32::FileReadResult::kRead, 0, "0123456789"},
        {"file", 9, win32::FileReadResult::kTooLarge, 0, ""},
        {"missing", 10, win32::FileReadResult::kMissing, 0, ""},
        {"missing/below", 10, win32::FileReadResult::kMissing, 0, ""},
        {"fifo", 10, win32::FileReadResult::kUnreadable, EINVAL, ""},
        {"folder", 10, win32::FileReadResult::kUnreadable, EISDIR, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string content;
        // Starts at a value that no row expects, so a call that leaves it unset fails.
        int error = -1;
        EXPECT_EQ(win32::ReadWholeFileUtf8((dir / c.name).c_str(), &content, c.maxSize, &error), c.result);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(content, c.content);
    }
}

TEST(AtomicFile, MovesAsideWithoutEverReplacingACopy) {
    const testsupport::TempFolder temp("atomic-aside");
    const fs::path dir = temp.Path();
    const std::string target = (dir / "p.xml").string();
    const char* expected[] = {"p.xml.bad", "p.xml.bad.2", "p.xml.bad.3"};
    for (int i = 0; i < 3; ++i) {
        // Passes the address of the i-th letter with length 1, so each round writes a different
        // byte and the copies can be told apart later.
        ASSERT_TRUE(win32::WriteFileAtomicUtf8(target.c_str(), &"abc"[i], 1));
        std::string aside;
        ASSERT_TRUE(win32::MoveAsideUtf8(target.c_str(), ".bad", &aside));
        EXPECT_EQ(aside, (dir / expected[i]).string());
        EXPECT_FALSE(fs::exists(target));
    }
    // Checked after all the moves: had a later one overwritten an earlier copy, its letter would
    // be wrong.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Read(dir / expected[i]), std::string(1, "abc"[i]));
    std::string aside = "unchanged";
    EXPECT_FALSE(win32::MoveAsideUtf8(target.c_str(), ".bad", &aside));  // nothing to move
    // Nothing that may change errno can be put between the failed call and this check.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(aside, "unchanged");
}

// Run as another user when the tests run as root, so that modes apply.
int AsAnotherUser(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. Status 100 keeps a failed switch apart from the results 0, 1 and 2 of the
        // bodies.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            std::_Exit(100);
        // _Exit skips destructors and exit handlers, so the child neither removes the parent's
        // temporary folder nor finishes the test run a second time.
        std::_Exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal gives -1, which no caller expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AtomicFile, SaysWhatCannotBeReplacedAndAFolderThatIsNotFlushed) {
    const testsupport::TempFolder temp("atomic-modes");
    const fs::path dir = temp.Path();
    // Lets the other user get into the folder.
    chmod(dir.c_str(), 0755);
    const std::string target = (dir / "f").string();
    ASSERT_TRUE(win32::WriteFileAtomicUtf8(target.c_str(), "x", 1));
    auto canReplace = [&] {
        return AsAnotherUser([&] { return win32::CanReplaceFileUtf8(target.c_str()) ? 1 : 0; });
    };
    chmod(dir.c_str(), 0777);
    chmod(target.c_str(), 0666);
    EXPECT_EQ(canReplace(), 1);
    // The folder still allows a rename over the file, yet a read-only file must count as not
    // replaceable.
    chmod(target.c_str(), 0444);
    EXPECT_EQ(canReplace(), 0);
    // Restored so that in the next check only the folder's mode can be the cause.
    chmod(target.c_str(), 0666);
    chmod(dir.c_str(), 0555);
    EXPECT_EQ(canReplace(), 0);
    // Writable and searchable but not readable: the file is replaced, the folder cannot be opened to flush
    // it.
    chmod(dir.c_str(), 0333);
    // An EXPECT failing in the child would not reach the parent, so the outcome is coded: 1 for a
    // failed write, 2 for a wrong flush error. The write must return true even though the flush
    // failed.
    EXPECT_EQ(AsAnotherUser([&] {
                  int syncError = 0;
                  if (!win32::WriteFileAtomicUtf8(target.c_str(), "new", 3, &syncError)) return 1;
                  return syncError == EACCES ? 0 : 2;
              }),
              0);
    // Makes the folder listable again, which removing its contents requires.
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(Read(target), "new");
}

}  // namespace
