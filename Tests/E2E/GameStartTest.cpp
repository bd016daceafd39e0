// The game's executable on a private X server, as a player starts it: with a
// data folder it opens its window under the caption of "game_caption",
// writes log.html and the profiles into the per-user folder and exits 0 when
// the window is closed; without a data folder, or with one that holds no
// game data, it says why in the log and exits non-zero. A stand-in xdg-open
// on the program's PATH notes any link it would open.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/Desktop.h"
#include "Tests/Support/TempFolder.h"

namespace {

const std::string kCaption = "Rune Tides under test";

class GameStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.Ready()) << "Xvfb did not start";
        const std::filesystem::path opener =
            bin.Put("xdg-open", "#!/bin/sh\necho \"$@\" >> \"" + (bin / "opened").string() + "\"\n");
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    }

    testsupport::ChildProcess& start(const std::string& dataFolder) {
        const char* path = std::getenv("PATH");
        return desktop.Start(
            "game", ZM_GAME_PATH, {"--data_path", dataFolder},
            {"SDL_AUDIODRIVER=dummy", "PATH=" + bin.String() + ":" + (path ? path : "/usr/bin:/bin")});
    }
    std::filesystem::path userFolder() const { return desktop.DataHome() / "Tolvek" / "Hobrack2RuneTides"; }
    std::string log() const { return testsupport::ReadFile(userFolder() / "log.html"); }

    testsupport::Desktop desktop{{.width = 1280, .height = 1024}};
    testsupport::TempFolder bin{"e2e-bin"};
    testsupport::TempFolder data{"e2e-data"};
};

TEST_F(GameStartTest, OpensItsWindowLogsAndEndsCleanlyWhenClosed) {
    data.Put("td/strings_en.csv", "game_caption;" + kCaption + "\n");
    testsupport::ChildProcess& game = start(data.String());
    ASSERT_TRUE(game.Started());
    const std::string window = desktop.WaitForWindow(kCaption);
    ASSERT_FALSE(window.empty()) << game.Err();
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        return log().find("log initialized") != std::string::npos || log().find("<body") != std::string::npos;
    }));
    ASSERT_TRUE(desktop.Close(window));
    EXPECT_EQ(game.Wait(20000), 0) << game.Err();
    const std::string text = log();
    EXPECT_NE(text.find("</html>"), std::string::npos) << "the log has its closing tags";
    // What the folder lacks is said, and nothing of it stops the game.
    EXPECT_NE(text.find("td/data/sides"), std::string::npos);
    EXPECT_NE(text.find("td/data/fonts/main_80"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(userFolder() / "profiles.xml")) << "the exit save";
    EXPECT_FALSE(bin.Exists("opened"));
}

TEST_F(GameStartTest, WithoutUsableDataItSaysWhyAndFails) {
    struct Case {
        const char* name;
        std::string folder;
        const char* reason;
    };
    data.MakeFolder("empty");
    data.Put("other/readme.txt", "not the game's");
    const Case cases[] = {
        {"no data folder", (data / "missing").string(), "does not exist"},
        {"an empty folder", (data / "empty").string(), "holds no game data"},
        {"a folder of something else", (data / "other").string(), "holds no game data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(userFolder());
        testsupport::ChildProcess& game = start(c.folder);
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Wait(20000), 1) << game.Err();
        const std::string text = log();
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_NE(text.find("Start-up failed"), std::string::npos);
    }
}

// The demo data folder the game runs on by default, when it has been made.
TEST_F(GameStartTest, RunsOnTheDemoData) {
    const char* source = std::getenv("ZM_SOURCE_DIR");
    const std::filesystem::path demo = std::filesystem::path(source ? source : ".") / "Data";
    if (!std::filesystem::exists(demo / "td" / "strings_en.csv")) GTEST_SKIP() << "no demo data in " << demo;
    std::string caption;
    for (const std::string& line :
         testsupport::Lines(testsupport::ReadFile(demo / "td" / "strings_en.csv"))) {
        if (line.rfind("game_caption;", 0) == 0) caption = line.substr(13);
    }
    while (!caption.empty() && (caption.back() == '\r' || caption.back() == ' ')) caption.pop_back();
    ASSERT_FALSE(caption.empty()) << "the demo data names no game_caption";
    testsupport::ChildProcess& game = start(demo.string());
    const std::string window = desktop.WaitForWindow(caption, 30000);
    ASSERT_FALSE(window.empty()) << game.Err();
    ASSERT_TRUE(desktop.Close(window));
    EXPECT_EQ(game.Wait(30000), 0) << game.Err();
}

}  // namespace
