// The game's first screens on the demo data, as a player sees them: the
// splash logos one after another on black, then the main menu over the whole
// picture; the game still closes cleanly from the menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/Desktop.h"

namespace {

// Whether any pixel of the square around (x, y) is more than dark.
bool lit(const testsupport::ScreenPixels& screen, int x, int y) {
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const std::uint32_t p = screen.At(x + dx, y + dy);
            if (((p >> 16) & 0xFF) > 40 || ((p >> 8) & 0xFF) > 40 || (p & 0xFF) > 40) return true;
        }
    }
    return false;
}

TEST(StartScreens, TheSplashLogosLeadToTheMainMenu) {
    const char* source = std::getenv("ZM_SOURCE_DIR");
    const std::filesystem::path demo = std::filesystem::path(source ? source : ".") / "Data";
    if (!std::filesystem::exists(demo / "logo" / "logo.ini")) GTEST_SKIP() << "no demo data in " << demo;
    std::string caption;
    for (const std::string& line :
         testsupport::Lines(testsupport::ReadFile(demo / "td" / "strings_en.csv"))) {
        if (line.rfind("game_caption;", 0) == 0) caption = line.substr(13);
    }
    while (!caption.empty() && (caption.back() == '\r' || caption.back() == ' ')) caption.pop_back();
    ASSERT_FALSE(caption.empty());

    // A full screen of 1280 x 1024 shows the 4:3 picture 1280 x 960, 32 rows below the top.
    testsupport::Desktop desktop({.width = 1280, .height = 1024});
    ASSERT_TRUE(desktop.Ready()) << "Xvfb did not start";
    testsupport::ChildProcess& game =
        desktop.Start("game", ZM_GAME_PATH, {"--data_path", demo.string()}, {"SDL_AUDIODRIVER=dummy"});
    const std::string window = desktop.WaitForWindow(caption, 30000);
    ASSERT_FALSE(window.empty()) << game.Err();

    // A logo in the middle of a black screen ...
    const int centreX = 640, centreY = 32 + 480, cornerX = 60, cornerY = 32 + 90;
    testsupport::ScreenPixels screen;
    const bool logo = testsupport::WaitUntil(
        [&] {
            return desktop.Grab(&screen) && lit(screen, centreX, centreY) && !lit(screen, cornerX, cornerY);
        },
        30000);
    ASSERT_TRUE(logo) << "no logo on black came";
    // ... then the main menu's picture reaching into the corners.
    const bool menu =
        testsupport::WaitUntil([&] { return desktop.Grab(&screen) && lit(screen, cornerX, cornerY); }, 30000);
    ASSERT_TRUE(menu) << "the main menu never showed";

    ASSERT_TRUE(desktop.Close(window));
    EXPECT_EQ(game.Wait(30000), 0) << game.Err();
    const std::string log =
        testsupport::ReadFile(desktop.DataHome() / "Tolvek" / "Hobrack2RuneTides" / "log.html");
    EXPECT_EQ(log.find("td/main_menu' cannot be opened"), std::string::npos);
    EXPECT_EQ(log.find("has no glint"), std::string::npos);
}

}  // namespace
