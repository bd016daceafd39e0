#include "Platform/Win32/AtomicFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Tests/Support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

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
    ASSERT_TRUE(win32::WriteFileAtomicUtf8(target.c_str(), "second\0x", 8));
    EXPECT_EQ(Read(target), std::string("second\0x", 8));
    ASSERT_TRUE(win32::WriteFileAtomicUtf8(target.c_str(), "", 0));
    EXPECT_EQ(Read(target), "");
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

}  // namespace
