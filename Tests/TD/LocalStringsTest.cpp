/*
 * Checks the string table against a real sheet, `td/strings_en.csv`, in a temporary folder: how
 * its lines are read, and what happens to a key it lacks. The fixture makes that folder current,
 * then a test writes the sheet, creates a `LocalStrings` and asks it for keys. A missing key
 * answers itself and may be appended to the sheet, so several tests compare the whole file
 * afterwards.
 */
#include "Source/TD/LocalStrings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "Tests/Support/TempFolder.h"
#include "Tests/TD/ProfileTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Runs in a data folder of its own: the sheet is read and appended relative to it.
class LocalStringsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "td");
        inFolder.emplace(dir);
    }
    void TearDown() override { inFolder.reset(); }
    std::string Sheet() const { return tdtest::ReadWholeFile(dir / "td/strings_en.csv"); }

    // `dir` is initialised from `temp`, so `temp` must be declared before it.
    const testsupport::TempFolder temp{"strings"};
    const fs::path dir = temp.Path();
    std::optional<testsupport::ScopedCurrentFolder> inFolder;
};

TEST_F(LocalStringsTest, SheetLines) {
    // Blank lines are skipped, spaces around key and text are cut, a third column is ignored, and
    // the later of two equal keys wins. In "lines" the file holds a backslash followed by n, which
    // becomes a line break, while "\x" and the lone backslash at the end stay as they are.
    tdtest::WriteWholeFile(dir / "td/strings_en.csv",
                           "\xEF\xBB\xBF"
                           "title;Rune Tides\r\n"
                           "\n"
                           "  spaced ;  padded text\r\n"
                           "three;second;third\n"
                           "twice;old\n"
                           "twice;new\n"
                           "lines;one\\ntwo\\x\\\n"
                           "empty;\n"
                           "utf;Stärke\n"
                           "last;no newline");
    LocalStrings strings;
    EXPECT_EQ(strings.get(u"title"), u"Rune Tides");  // the byte-order mark is not part of the key
    EXPECT_EQ(strings.get(u"spaced"), u"padded text");
    EXPECT_EQ(strings.get(u"three"), u"second");
    EXPECT_EQ(strings.get(u"twice"), u"new");
    EXPECT_EQ(strings.get(u"lines"), u"one\ntwo\\x\\");
    EXPECT_EQ(strings.get(u"empty"), u"");
    EXPECT_EQ(strings.get(u"utf"), u"Stärke");
    EXPECT_EQ(strings.get(u"last"), u"no newline");
}

TEST_F(LocalStringsTest, AMissingKeyIsAppendedOnce) {
    tdtest::WriteWholeFile(dir / "td/strings_en.csv", "a;A");  // no final newline
    LocalStrings strings;
    EXPECT_EQ(strings.get(u"new_key"), u"new_key");
    EXPECT_EQ(strings.get(u"new_key"), u"new_key");
    // The sheet did not end in a line break, so one is written before the new row; otherwise the
    // key would run into "a;A". The second lookup adds nothing.
    EXPECT_EQ(Sheet(), "a;A\r\nnew_key;???\r\n");
}

TEST_F(LocalStringsTest, KeysThatCannotBeReadBackAreNotAppended) {
    tdtest::WriteWholeFile(dir / "td/strings_en.csv", "a;A\n");
    LocalStrings strings;
    // Each of these would come back changed: ";" ends the key, a line break ends the row, and the
    // leading space is cut on loading. The key would then still be missing at the next start.
    EXPECT_EQ(strings.get(u""), u"");
    EXPECT_EQ(strings.get(u"x;y"), u"x;y");
    EXPECT_EQ(strings.get(u"line\nbreak"), u"line\nbreak");
    EXPECT_EQ(strings.get(u" padded"), u" padded");
    EXPECT_EQ(Sheet(), "a;A\n");
}

TEST_F(LocalStringsTest, NoSheetOrAReadOnlyFolderMeansNoAppend) {
    {
        // The inner block ends this table before a sheet is written, so the second half starts
        // with a fresh one.
        LocalStrings strings;  // no sheet at all: every key answers itself
        EXPECT_EQ(strings.get(u"k"), u"k");
        EXPECT_FALSE(fs::exists(dir / "td/strings_en.csv"));
    }
    if (geteuid() == 0) GTEST_SKIP() << "root writes read-only folders";
    tdtest::WriteWholeFile(dir / "td/strings_en.csv", "a;A\n");
    // Only the folder loses its write permission, which blocks creating or replacing files in it;
    // the sheet can still be found and read.
    fs::permissions(dir / "td", fs::perms::owner_read | fs::perms::owner_exec);
    LocalStrings strings;
    EXPECT_EQ(strings.get(u"k"), u"k");
    EXPECT_EQ(Sheet(), "a;A\n");
}

}  // namespace
