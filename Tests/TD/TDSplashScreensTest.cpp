// The start-up logos: the list file, each logo's fade and stand, skipping by
// click, and the main menu at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/TD/HUD.h"
#include "Source/TD/HUDMainMenu.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDSplashScreens.h"
#include "Tests/TD/HUDTestSupport.h"

namespace {

using testfile::N;

// Checks the start-up logos in three steps: parsing the list text into image paths, timing a
// single logo, and running the whole screen inside the HUD. The screen plays its logos one after
// another as the HUD is updated, a click moves on to the next, and after the last one the map's
// state changes and the main menu opens. The list and its images must be written before the screen
// is opened. The helper here narrows the parsed paths so they compare with plain strings.
std::vector<std::string> narrow(const std::vector<base::WString>& paths) {
    std::vector<std::string> out;
    for (const base::WString& p : paths) out.push_back(N(p));
    return out;
}

TEST(SplashList, EveryNameOfTheSecondFieldIsOneLogo) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> logos;
    };
    // Builds one line of 100 names, "x;l0,l1,...,l99", to pass the limit; only l0 to l63 may come
    // back.
    std::string many = "x;";
    for (int i = 0; i < 100; ++i) many += (i ? "," : "") + std::string("l") + std::to_string(i);
    std::vector<std::string> first64;
    for (int i = 0; i < 64; ++i) first64.push_back("logo/l" + std::to_string(i));
    const Case cases[] = {
        {.what = "two names", .text = "logos;logo1,logo2\n", .logos = {"logo/logo1", "logo/logo2"}},
        {.what = "lines in order", .text = "a;one\nb;two", .logos = {"logo/one", "logo/two"}},
        {.what = "blanks anywhere, also inside names",
         .text = "  lo gos ; lo go1 ,  logo 2 \n",
         .logos = {"logo/logo1", "logo/logo2"}},
        {.what = "Windows line ends",
         .text = "a;one\r\nb;two,three\r\n",
         .logos = {"logo/one", "logo/two", "logo/three"}},
        {.what = "blank lines", .text = "\n\n \t \na;one\n\n", .logos = {"logo/one"}},
        {.what = "a tab stays in the name", .text = "a;t\tab", .logos = {"logo/t\tab"}},
        {.what = "the first field may be empty", .text = ";one", .logos = {"logo/one"}},
        {.what = "fields after the second are not read", .text = "a;one;two", .logos = {"logo/one"}},
        {.what = "a line without a second field names nothing", .text = "only\nlogos", .logos = {}},
        {.what = "empty names are kept", .text = "a;,one,", .logos = {"logo/", "logo/one", "logo/"}},
        {.what = "sub-folders", .text = "a;studio/big", .logos = {"logo/studio/big"}},
        {.what = "a name that is not UTF-8 is left out", .text = "a;\xff\xfe,one", .logos = {"logo/one"}},
        {.what = "nothing", .text = "", .logos = {}},
        {.what = "at most 64 logos", .text = many, .logos = first64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(narrow(TDSplashScreens::parseList(c.text)), c.logos);
    }
}

// The phases are fade in (0.5 s), stand (1.5 s), fade out (0.5 s) and done. A phase ends only once
// its time is passed, not just reached, and the next starts from 0 with the excess dropped. The
// cover falls from 1 to 0 over the fade in, so 0.25 s gives 0.5, and rises again in the fade out,
// so 0.4 s gives 0.8.
TEST(SplashLogo, FadesInStandsAndFadesOut) {
    struct Case {
        std::vector<float> steps;
        int phase;
        float time;
        float cover;
    };
    // clang-format off
    const Case cases[] = {
        {.steps = {},                 .phase = 0, .time = 0.0f,  .cover = 1.0f},
        {.steps = {0.25f},            .phase = 0, .time = 0.25f, .cover = 0.5f},
        {.steps = {0.5f},             .phase = 0, .time = 0.5f,  .cover = 0.0f},   // not yet past 0.5
        {.steps = {0.5f, 0.01f},      .phase = 1, .time = 0.0f,  .cover = 0.0f},
        {.steps = {0.6f, 1.0f},       .phase = 1, .time = 1.0f,  .cover = 0.0f},
        {.steps = {0.6f, 1.6f},       .phase = 2, .time = 0.0f,  .cover = 0.0f},
        {.steps = {0.6f, 1.6f, 0.4f}, .phase = 2, .time = 0.4f,  .cover = 0.8f},
        {.steps = {0.6f, 1.6f, 0.6f}, .phase = 3, .time = 0.0f,  .cover = 0.0f},
        // A long frame moves one phase only.
        {.steps = {5.0f},             .phase = 1, .time = 0.0f,  .cover = 0.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.steps));
        // Each case starts from a new logo, which stands in phase 0 at time 0.
        TDSplashScreens::Logo logo;
        for (float dt : c.steps) logo.step(dt);
        EXPECT_EQ(logo.phase, c.phase);
        EXPECT_FLOAT_EQ(logo.time, c.time);
        EXPECT_NEAR(logo.coverAlpha(), c.cover, 1e-6f);
    }
}

class Splash : public hudtest::HUDTest {
protected:
    // The list names `count` logos "logo/l<i>", each 200 x 100.
    void writeLogos(int count) {
        std::string names;
        for (int i = 0; i < count; ++i) {
            tdtest::writeImage("logo/l" + std::to_string(i), 200, 100);
            names += (i ? "," : "") + std::string("l") + std::to_string(i);
        }
        // The list begins with a UTF-8 byte order mark, which must not disturb the reading of its
        // first line.
        tdtest::writeText("logo/logo.ini", "\xEF\xBB\xBFlogos;" + names + "\n");
    }
    // Uses EXPECT rather than ASSERT because GoogleTest's fatal assertions need a function
    // returning void; on failure the caller gets null.
    TDSplashScreens* open() {
        hud().showSplashScreens();
        EXPECT_EQ(map().mState, STATE_SPLASH);
        // The state changes at once, but the window is on top only after an update. A step of 0
        // brings it there without using up any of the first logo's time.
        hud().update(0.0f);
        auto* splash = dynamic_cast<TDSplashScreens*>(hud().topWindow());
        EXPECT_NE(splash, nullptr);
        return splash;
    }
    // Looks through both lists, because a menu just opened may still be in mOpened and not yet on
    // the stack. Each match adds 1, so a menu opened twice would count as 2.
    int mainMenus() const {
        int n = 0;
        for (const auto& w : mMap->mHud->mStack) n += dynamic_cast<HUDMainMenu*>(w.get()) != nullptr;
        for (const auto& w : mMap->mHud->mOpened) n += dynamic_cast<HUDMainMenu*>(w.get()) != nullptr;
        return n;
    }
};

TEST_F(Splash, ReadsTheListWithItsByteOrderMarkAndLoadsEveryLogo) {
    writeLogos(2);
    TDSplashScreens* splash = open();
    ASSERT_EQ(splash->mLogos.size(), 2u);
    for (const auto& logo : splash->mLogos) {
        ASSERT_NE(logo->image, nullptr);
        EXPECT_EQ(logo->image->GetWidth(), 200);
        EXPECT_EQ(logo->phase, TDSplashScreens::Logo::FADING_IN);
    }
    EXPECT_EQ(splash->mCurrent, 0);
}

TEST_F(Splash, ThreeLogosPlayForSevenAndAHalfSecondsThenTheMainMenuOpens) {
    writeLogos(3);
    open();
    const float dt = 0.01f;
    float elapsed = 0.0f;
    // The limit of 20 s ends the loop should the menu never open; the state check below then
    // fails.
    while (map().mState == STATE_SPLASH && elapsed < 20.0f) {
        hud().update(dt);
        elapsed += dt;
    }
    EXPECT_EQ(map().mState, STATE_MAIN_MENU);
    // Nine phase changes, each at most a frame late, and the closing update.
    EXPECT_GE(elapsed, 7.5f);
    // Ten late frames of 0.01 s allow 0.1 s on top of 7.5 s; the last 0.001 absorbs the rounding
    // of the repeated additions.
    EXPECT_LE(elapsed, 7.5f + 10.0f * dt + 1e-3f);
    EXPECT_EQ(mainMenus(), 1);
    hud().update(dt);
    // One more update, and the bottom of the stack is no longer the logo screen.
    EXPECT_EQ(dynamic_cast<TDSplashScreens*>(hud().mStack.front().get()), nullptr);
}

TEST_F(Splash, AClickSkipsToTheNextLogoAtItsFadeIn) {
    writeLogos(3);
    TDSplashScreens* splash = open();
    // Well under the 0.5 s fade in, so the first logo is still in its first phase when the click
    // comes.
    hud().update(0.2f);
    ASSERT_EQ(splash->mLogos[0]->phase, TDSplashScreens::Logo::FADING_IN);
    EXPECT_EQ(hud().onClick(10, 10), u"");
    EXPECT_EQ(splash->mCurrent, 1);
    EXPECT_EQ(splash->mLogos[1]->phase, TDSplashScreens::Logo::FADING_IN);
    // The 0.2 s spent on the skipped logo isn't carried over to the next one.
    EXPECT_FLOAT_EQ(splash->mLogos[1]->time, 0.0f);
    hud().update(0.1f);
    EXPECT_FLOAT_EQ(splash->mLogos[1]->time, 0.1f);
    EXPECT_EQ(map().mState, STATE_SPLASH);
}

TEST_F(Splash, AClickOnTheLastLogoOpensTheMainMenuAtOnceAndOnlyOnce) {
    writeLogos(2);
    TDSplashScreens* splash = open();
    // Skips the first logo, so the updates below all go to the last one.
    hud().onClick(0, 0);
    ASSERT_EQ(splash->mCurrent, 1);
    // The last logo, already fading out: the click ends the screen in this frame.
    for (int i = 0; i < 215; ++i) hud().update(0.01f);
    // 215 updates make 2.15 s: past the 0.5 + 1.5 s of fade in and stand, even with a late frame
    // at each change, and short of the 2.5 s at which the logo would end by itself.
    ASSERT_EQ(splash->mLogos[1]->phase, TDSplashScreens::Logo::FADING_OUT);
    hud().onClick(0, 0);
    // Nothing is on top until the next update, yet mainMenus() already counts the opened menu.
    EXPECT_EQ(hud().topWindow(), nullptr);
    EXPECT_EQ(map().mState, STATE_MAIN_MENU);
    EXPECT_EQ(mainMenus(), 1);
    // The screen taken off never closes itself a second time.
    for (int i = 0; i < 100; ++i) hud().update(0.01f);
    EXPECT_EQ(mainMenus(), 1);
    // After another second of updates the menu is the only window left on the stack.
    EXPECT_EQ(hud().mStack.size(), 1u);
}

// No list file is written here. The screen still opens, with no logos and nothing to draw, and the
// first update that follows ends it.
TEST_F(Splash, WithoutAListTheMainMenuOpensAtTheFirstUpdate) {
    hud().showSplashScreens();
    hud().update(0.0f);
    auto* splash = dynamic_cast<TDSplashScreens*>(hud().topWindow());
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->mLogos.empty());
    EXPECT_TRUE(draw([&](render::Graphics& g) { splash->draw(&g); }).images.empty());
    hud().update(0.01f);
    EXPECT_EQ(map().mState, STATE_MAIN_MENU);
    EXPECT_EQ(mainMenus(), 1);
}

TEST_F(Splash, ALogoWhoseImageIsMissingStillTakesItsTime) {
    tdtest::writeImage("logo/here", 40, 20);
    tdtest::writeText("logo/logo.ini", "a;gone,here\n");
    TDSplashScreens* splash = open();
    ASSERT_EQ(splash->mLogos.size(), 2u);
    // The file "gone" was never written. Its logo keeps its place in the list with a null image,
    // which drawing must skip.
    EXPECT_EQ(splash->mLogos[0]->image, nullptr);
    EXPECT_TRUE(draw([&](render::Graphics& g) { splash->draw(&g); }).images.empty());
    float elapsed = 0.0f;
    while (splash->mCurrent == 0 && elapsed < 10.0f) {
        hud().update(0.01f);
        elapsed += 0.01f;
    }
    // A full 0.5 + 1.5 + 0.5 = 2.5 s. The tolerance leaves room for the three phase changes to
    // come a frame late each, 0.03 s in all.
    EXPECT_NEAR(elapsed, 2.5f, 0.05f);
}

TEST_F(Splash, TheLogoStandsAtTheCentreOfTheDesignArea) {
    writeLogos(1);
    TDSplashScreens* splash = open();
    const auto drawn = draw([&](render::Graphics& g) { splash->draw(&g); });
    // No time has passed, so the cover is still at full strength, but only the logo counts as an
    // image.
    ASSERT_EQ(drawn.images.size(), 1u);
    const tdtest::DrawRecord& logo = drawn.images[0];
    EXPECT_EQ(logo.texture, "logo/l0");
    // The 200 x 100 logo is centred on (512, 384): 512 - 100 = 412 on the left and 384 - 50 = 334
    // at the top.
    EXPECT_FLOAT_EQ(logo.left, 412.0f);
    EXPECT_FLOAT_EQ(logo.top, 334.0f);
    EXPECT_FLOAT_EQ(logo.right, 612.0f);
    EXPECT_FLOAT_EQ(logo.bottom, 434.0f);
}

}  // namespace
