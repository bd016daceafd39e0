// The demo layouts through the game's screen loaders: each screen built from
// its layout has its buttons, text places and pictures (textures made from the
// decoded files), draws, and logs nothing; hover-button screens have their
// buttons with labels from the strings sheet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Source/TD/HUD.h"
#include "Source/TD/HUDIngameMenu.h"
#include "Source/TD/HUDWindow.h"
#include "Source/TD/LocalStrings.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

using testfile::N;
using testfile::W;

// The screen test's renderer and fonts, over the demo data folder instead of a
// temporary one. The strings sheet is read from the data but never written:
// a missing key must fail the test, not collect in the data.
class DemoScreens : public tdtest::ScreenTest {
protected:
    // The folder change comes before the two singletons are dropped, so the ones the test uses are
    // made with the data folder as the current directory. The ASSERT leaves SetUp when chdir
    // fails, and nothing below then runs in the wrong folder.
    void SetUp() override {
        ScreenTest::SetUp();
        // With ZM_SOURCE_DIR=/src the folder is /src/Data. Without the variable it is ./Data,
        // taken from the directory that is current at this point.
        const char* source = std::getenv("ZM_SOURCE_DIR");
        const std::string data = std::string(source ? source : ".") + "/Data";
        ASSERT_EQ(chdir(data.c_str()), 0) << data;
        delete file::FileManager::PeekInstance();
        delete LocalStrings::PeekInstance();
        LocalStrings::GetInstance()->setAppendPath(u"");
        setGameArea(0, 0, 1024, 768);
        // Lines logged during set-up are dropped here, so TearDown judges only what the test body
        // caused.
        Log().clear();
    }
    // Each log line fails the test unless it contains "link loaded!". The check is an EXPECT, so
    // the clean-up below it still runs, and only the first offending line is shown.
    void TearDown() override {
        std::vector<std::string> lines;
        for (const base::WString& l : Log()) {
            const std::string line = N(l);
            if (line.find("link loaded!") == std::string::npos) lines.push_back(line);
        }
        EXPECT_TRUE(lines.empty()) << "the screens logged: " << (lines.empty() ? "" : lines.front());
        // The process goes back to the fixture's own folder, and the file manager used over the
        // demo data is dropped, before the base class cleans up.
        ASSERT_EQ(chdir(mRoot.c_str()), 0);
        delete file::FileManager::PeekInstance();
        ScreenTest::TearDown();
    }

    // A set loses order and merges equal names, so comparisons show which buttons exist but not
    // that a name occurs once.
    static std::set<std::string> buttons(const HUDWindow& w) {
        std::set<std::string> out;
        for (const auto& b : w.mButtons) out.insert(N(b->mName));
        return out;
    }
    static std::set<std::string> slots(const HUDWindow& w) {
        std::set<std::string> out;
        for (const auto& [name, slot] : w.mTextSlots) out.insert(N(name));
        return out;
    }
};

TEST_F(DemoScreens, EveryPlainLayoutBuildsItsScreen) {
    // The button names are a minimum, so a layout may have more. The slot names count twice: each
    // must exist, and their number must equal the number of texts drawn.
    struct Case {
        const char16_t* layout;
        std::vector<std::string> buttons;
        std::vector<std::string> slots;
    };
    const Case cases[] = {
        {u"td/episode_select",
         {"arrow_left", "arrow_right", "play", "back", "shop"},
         {"levelName", "caption", "stars"}},
        {u"td/level_select", {"back", "upgrade", "locked_d", "unlocked_d"}, {"gems", "stars", "episode"}},
        {u"td/ui_levelresult",
         {"done", "restart", "menu"},
         {"killScore", "goldBonus", "lifeBonus", "totalScore", "bestScore", "gems", "levelResult",
          "levelName", "gameName"}},
        {u"td/data/message", {"ok"}, {"caption", "message", "button"}},
        {u"td/shop", {"back_ac", "return_ac", "up_in", "down_in", "reset_upgrades"}, {"gems", "caption"}},
        {u"td/data/mm", {}, {"caption", "message"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(N(c.layout));
        HUDWindow screen(c.layout);
        // A layout without frames ends the whole test, as this is an ASSERT. The EXPECTs below let
        // the remaining checks and layouts go on.
        ASSERT_FALSE(screen.mFrames.empty());
        for (const auto& f : screen.mFrames) EXPECT_NE(f->getImage(), nullptr) << N(f->mName);
        for (const auto& b : screen.mButtons) EXPECT_NE(b->getImage(), nullptr) << N(b->mName);
        const std::set<std::string> have = buttons(screen), places = slots(screen);
        for (const std::string& b : c.buttons) EXPECT_TRUE(have.count(b)) << "button " << b;
        for (const std::string& s : c.slots) EXPECT_TRUE(places.count(s)) << "text place " << s;
        // The listed places must get their text before the drawing is recorded. For
        // td/episode_select three places are filled, so exactly three texts must be drawn; a text
        // from anywhere else would break the equality.
        for (const std::string& s : c.slots) screen.setText(W(s), u"88");
        const Drawing drawing = draw([&](render::Graphics& g) { screen.draw(&g); });
        // Each frame accounts for at least one image. Buttons may add more, hence no exact count.
        EXPECT_GE(drawing.images.size(), screen.mFrames.size());
        EXPECT_EQ(drawing.texts.size(), c.slots.size());
    }
}

TEST_F(DemoScreens, TheHudLayoutGivesItsButtonsSpellPlacesAndCounters) {
    // Declared before the window and the spell places, so it is destroyed after both of them.
    std::unique_ptr<file::ImageContainer> layout(
        file::FileManager::GetInstance()->OpenImageContainer(u"td/ui"));
    ASSERT_NE(layout, nullptr);
    HUDWindow window;
    TDFrameList spellPlaces;
    HUD::readHudLayout(layout.get(), &window, &spellPlaces);
    // Unlike the plain layouts, this is an exact comparison: an extra button fails as well as a
    // missing one.
    EXPECT_EQ(buttons(window),
              (std::set<std::string>{"play_btn", "play_btn_ac", "speed_btn", "speed_btn_ac", "pause_btn",
                                     "pause_btn_ac", "options_btn", "options_btn_ac"}));
    for (const auto& b : window.mButtons) EXPECT_NE(b->getImage(), nullptr) << N(b->mName);
    EXPECT_EQ(slots(window),
              (std::set<std::string>{"text/mana", "text/waves", "text/coins", "text/crystals"}));
    // The count is asserted before the loop, which then compares four neighbouring pairs. The
    // comparison is strict, so two places with the same x also fail.
    ASSERT_EQ(spellPlaces.size(), 5u);
    for (std::size_t i = 1; i < spellPlaces.size(); ++i) {
        EXPECT_GT(spellPlaces[i]->mRect.x, spellPlaces[i - 1]->mRect.x)
            << "the places in order, left to right";
    }
    for (const auto& f : window.mFrames) EXPECT_NE(f->getImage(), nullptr);
}

TEST_F(DemoScreens, ThePauseMenuHasItsLabelledButtons) {
    HUDIngameMenu menu;
    std::set<std::string> names;
    for (const auto& b : menu.mHoverButtons) {
        names.insert(N(b->mName));
        EXPECT_FALSE(b->mLabel.empty()) << N(b->mName);
        // A label that still begins with "b1_" counts as not replaced by a text from the sheet.
        // Taking substr from position 0 is valid for a label of fewer than three characters too.
        EXPECT_NE(N(b->mLabel).substr(0, 3), "b1_") << "a label text from the sheet for " << N(b->mName);
    }
    EXPECT_EQ(names, (std::set<std::string>{"resume", "restart", "mmenu", "levels", "options", "close"}));
    const Drawing drawing = draw([&](render::Graphics& g) { menu.draw(&g); });
    // Six buttons are expected, so this asks for more than one image per button on average.
    EXPECT_GT(drawing.images.size(), 6u);
    EXPECT_GE(drawing.texts.size(), 7u) << "the caption and six labels";
}

}  // namespace
