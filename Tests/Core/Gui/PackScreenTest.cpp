// The pack-building screen: every mounted pack rebuilt from its loose folder
// into a temporary file and renamed over; failures and a crash half-way leave
// the old pack whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Core/File/FileManager.h"
#include "Core/Gui/PackScreen.h"
#include "Tests/Core/File/DataFolderFixture.h"

namespace {

using gui::PackScreen;
using testfile::W;

// Starts each test with an old one-file pack mounted under td/ and no loose td folder. Put is made
// public because the case functions below call it through a Packs pointer, which protected access
// would not allow.
class Packs : public testfile::DataFolder {
public:
    using testfile::DataFolder::Put;

protected:
    void SetUp() override {
        testfile::DataFolder::SetUp();
        Put("data.dat", kOld);
        file::FileManager::GetInstance()->Mount(u"td/", u"data.dat");
    }
    // The hook is static and would otherwise fire in the builds of later tests.
    void TearDown() override {
        PackScreen::SetBodyHook(nullptr);
        testfile::DataFolder::TearDown();
    }
    bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

    // Kept as bytes so that a test can prove a pack was left alone by comparing the whole file.
    const std::string kOld = testfile::PackBytes({{u"old.txt", "old pack"}});
};

// The bodies follow the directory in list order. The 3 bytes of a.txt start at 76, the 5 bytes of
// b.txt at 76 + 3 = 79, and the pack ends at 79 + 5 = 84. Names are stored relative to the loose
// folder, without the td/ prefix.
TEST_F(Packs, RebuildsTheMountedPackFromItsLooseFolder) {
    Put("td/a.txt", "abc");
    Put("td/sub/b.txt", "hello");
    PackScreen screen(u"1");
    ASSERT_EQ(screen.Init(), RESULT_OK);
    const std::string pack = Get("data.dat");
    EXPECT_EQ(pack.size(), 84u);
    EXPECT_EQ(pack, testfile::PackBytes({{u"a.txt", "abc"}, {u"sub/b.txt", "hello"}}));
    file::PackDirectory directory;
    base::MemoryStream stream;
    stream.Write(pack.data(), static_cast<std::uint32_t>(pack.size()));
    // Writing leaves the stream at its end, so it is rewound before the directory is read.
    stream.Seek(0, base::Stream::SEEK_FROM_START);
    ASSERT_EQ(file::Archiver::ReadDirectory(&stream, directory), RESULT_OK);
    EXPECT_EQ(directory[u"a.txt"].offset, 76u);
    EXPECT_EQ(directory[u"sub/b.txt"].offset, 79u);
    EXPECT_FALSE(Exists("data.dat.tmp"));

    // An empty loose folder gives an empty pack.
    std::filesystem::remove_all("td");
    // The folder has to exist: an empty one builds an empty pack, while a missing one fails, as
    // the next test shows.
    std::filesystem::create_directory("td");
    ASSERT_EQ(PackScreen::BuildPack(u"td/", u"data.dat"), RESULT_OK);
    EXPECT_EQ(Get("data.dat").size(), 14u);
}

TEST_F(Packs, FailuresLeaveTheOldPackWhole) {
    struct Case {
        const char* name;
        void (*prepare)(Packs*);
    };
    const Case cases[] = {
        {"no loose folder", [](Packs*) {}},
        {"a listed file that cannot be opened",
         [](Packs* t) {
             t->Put("td/a.txt", "abc\n");
             // The link shows up in the folder listing but its target does not exist, so opening
             // it fails even for root.
             std::filesystem::create_symlink("nowhere", "td/dangling");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left. For the first case this also is the whole setup,
        // since it needs td to be absent.
        std::filesystem::remove_all("td");
        c.prepare(this);
        EXPECT_EQ(PackScreen(u"1").Init(), RESULT_FAIL);
        EXPECT_EQ(Get("data.dat"), kOld);
        EXPECT_FALSE(Exists("data.dat.tmp"));
    }
    if (geteuid() != 0) {  // root reads anything
        SCOPED_TRACE("a file locked against reading");
        std::filesystem::remove_all("td");
        Put("td/a.txt", "abc");
        // Mode 0 denies reading, yet the file can still be removed later, as that depends on the
        // folder's permissions.
        chmod("td/a.txt", 0);
        EXPECT_EQ(PackScreen(u"1").Init(), RESULT_FAIL);
        EXPECT_EQ(Get("data.dat"), kOld);
    }
}

// The hook gets the number of bodies written so far. At 1, a.txt is in the pack and b.txt is
// listed with 5 bytes but not yet copied, so each change hits a file whose size is already
// settled.
TEST_F(Packs, AFileThatChangesOrGoesWhileBuildingFailsTheBuild) {
    struct Case {
        const char* name;
        PackScreen::BodyHook hook;
    };
    const Case cases[] = {
        {"grows",
         [](const base::WString&, std::uint32_t written) {
             // The stream is a temporary, closed at the end of the statement, so the file has
             // grown from 5 to 11 bytes before the build goes on.
             if (written == 1) std::ofstream("td/b.txt", std::ios::app) << " world";
         }},
        {"shrinks",
         [](const base::WString&, std::uint32_t written) {
             if (written == 1) std::ofstream("td/b.txt", std::ios::trunc) << "he";
         }},
        {"goes",
         [](const base::WString&, std::uint32_t written) {
             if (written == 1) std::remove("td/b.txt");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written again each round, because the previous hook changed or removed
        // b.txt.
        Put("td/a.txt", "abc");
        Put("td/b.txt", "hello");
        PackScreen::SetBodyHook(c.hook);
        EXPECT_EQ(PackScreen::BuildPack(u"td/", u"data.dat"), RESULT_FAIL);
        EXPECT_EQ(Get("data.dat"), kOld);
        EXPECT_FALSE(Exists("data.dat.tmp"));
    }
}

TEST_F(Packs, ACrashHalfWayLeavesTheOldPackWhole) {
    Put("td/a.txt", "abc");
    Put("td/b.txt", "hello");
    // Forked as it stands, so the child writes into this test's data folder.
    testing::FLAGS_gtest_death_test_style = "fast";
    // The statement runs in the child process alone. The hook is therefore never set in the
    // parent, and the later build there runs to its end.
    EXPECT_EXIT(
        {
            PackScreen::SetBodyHook([](const base::WString&, std::uint32_t written) {
                // _exit runs no destructors or exit handlers, so nothing tidies up the temporary
                // file, much as in a real power cut.
                if (written == 1) _exit(7);  // the power goes after the first body
            });
            PackScreen(u"1").Init();
        },
        testing::ExitedWithCode(7), "");
    EXPECT_EQ(Get("data.dat"), kOld);
    EXPECT_TRUE(Exists("data.dat.tmp"));  // the half-written pack never took the old one's place
    // The next build starts its temporary file afresh.
    ASSERT_EQ(PackScreen(u"1").Init(), RESULT_OK);
    // An exact match also shows that no bytes of the abandoned temporary file got into the new
    // pack.
    EXPECT_EQ(Get("data.dat"), testfile::PackBytes({{u"a.txt", "abc"}, {u"b.txt", "hello"}}));
    EXPECT_FALSE(Exists("data.dat.tmp"));
}

TEST_F(Packs, WithoutAnyMountThereIsNothingToBuildAndThatIsAnError) {
    // Deleting the manager drops the mount made in SetUp, while data.dat itself stays on disk.
    delete file::FileManager::PeekInstance();
    Put("td/a.txt", "abc");
    EXPECT_EQ(PackScreen(u"1").Init(), RESULT_FAIL);
    EXPECT_TRUE(LogMentions("no pack is mounted"));
    EXPECT_EQ(Get("data.dat"), kOld);
}

// Mounted as td/, ui/, aa/ but built as aa/, td/, ui/. The last one fails for want of a folder,
// and the two packs already renamed into place keep their new contents: there is no rollback
// across mounts.
TEST_F(Packs, EveryMountIsBuiltInPrefixOrderUntilOneFails) {
    Put("td/a.txt", "abc");
    Put("ui.dat", kOld);
    file::FileManager::GetInstance()->Mount(u"ui/", u"ui.dat");  // no ui/ folder
    Put("aa.dat", kOld);
    file::FileManager::GetInstance()->Mount(u"aa/", u"aa.dat");
    Put("aa/x.txt", "x");
    EXPECT_EQ(PackScreen(u"1").Init(), RESULT_FAIL);
    EXPECT_EQ(Get("aa.dat"), testfile::PackBytes({{u"x.txt", "x"}}));
    EXPECT_EQ(Get("data.dat"), testfile::PackBytes({{u"a.txt", "abc"}}));
    EXPECT_EQ(Get("ui.dat"), kOld);
}

}  // namespace
