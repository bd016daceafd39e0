// The demo data through the game's own screens: the splash list, the main
// menu, the windows of "td/data/mm", the profiles screen, the result window,
// the unlock message and the tutorial find every layer, button and slot they
// read, and say nothing in the log while they read them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Core/Layer/Layer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/ParticleSystem.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDLevelResultWindow.h"
#include "Source/TD/HUDMainMenu.h"
#include "Source/TD/HUDModalInput.h"
#include "Source/TD/HUDModalMessage.h"
#include "Source/TD/HUDProfiles.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/HUDUnlockMessage.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDSplashScreens.h"
#include "Source/TD/TDTutorial.h"
#include "Source/TD/TDTutorialMapHost.h"
#include "Source/TD/TDUnlockTable.h"
#include "Source/TD/TutorialButton.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

using testfile::N;
using testfile::W;

// Builds the game's real screen objects over the demo data and checks the members they filled in.
// SetUp moves the process into the data directory, renews the singletons, loads the particle file,
// creates the map that the tests pass to their screens, and clears the log last. A test then
// constructs a screen and looks at its buttons, text slots and frames through the small helpers
// here. TearDown first demands that the log is still empty, then undoes the setup in an order that
// keeps the map alive until the tutorial is gone.
class DemoGameScreens : public tdtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        const char* source = std::getenv("ZM_SOURCE_DIR");
        const std::string data = std::string(source ? source : ".") + "/Data";
        // The data paths used below, such as "td/fx/", are relative, so nothing can be loaded
        // before this change of directory. A fatal failure here skips the test body, but TearDown
        // still runs.
        ASSERT_EQ(chdir(data.c_str()), 0) << data;
        // Dropping the old instances makes the next GetInstance build new ones after the directory
        // change. Deleting a null pointer does nothing, so it does not matter if one was never
        // created.
        delete file::FileManager::PeekInstance();
        delete LocalStrings::PeekInstance();
        LocalStrings::GetInstance()->setAppendPath(u"");
        setGameArea(0, 0, 1024, 768);
        render::ParticleSystem* particles = render::ParticleSystem::GetInstance();
        particles->SetFolder("td/fx/");
        ASSERT_EQ(particles->LoadFile("fx2.ptc", &render), RESULT_OK);
        map = std::make_unique<TDMap>();
        // The services get a plain pointer to a member of this fixture. TearDown resets the map
        // before the members are destroyed, so the layer outlives the map.
        hudServices().boardLayer = &board;
        // Cleared last, so that lines logged during the setup itself are not counted against the
        // screens.
        Log().clear();
    }
    void TearDown() override {
        // Read before anything is torn down, so that only lines from the test body can fail the
        // check. The failure text shows the first line alone.
        std::vector<std::string> lines;
        for (const base::WString& l : Log()) lines.push_back(N(l));
        EXPECT_TRUE(lines.empty()) << "the screens logged: " << (lines.empty() ? "" : lines.front());
        // The tutorial goes before the map because its host is built on a reference to that map. A
        // test that stops at a failed ASSERT never reaches its own detach call.
        delete TDTutorial::PeekInstance();
        map.reset();
        if (render::ParticleSystem* s = render::ParticleSystem::PeekInstance()) {
            s->ReleaseAtlases();
            delete s;
        }
        // Back to the base fixture's directory before its TearDown runs. The file manager is
        // dropped again so that the next test does not inherit one used inside the data directory.
        ASSERT_EQ(chdir(mRoot.c_str()), 0);
        delete file::FileManager::PeekInstance();
        ScreenTest::TearDown();
    }
    // Collects the button names and checks each button on the way: it needs a normal picture, and
    // its label must not still start with a string key's "b1_" prefix. The set loses order and
    // duplicates, so a test that cares about order has to look at the list itself.
    static std::set<std::string> names(const HUDButtonOverList& buttons) {
        std::set<std::string> out;
        for (const auto& b : buttons) {
            out.insert(N(b->mName));
            EXPECT_NE(b->mNormal->getImage(), nullptr) << N(b->mName);
            EXPECT_NE(N(b->mLabel).substr(0, 3), "b1_") << "a label text from the sheet for " << N(b->mName);
        }
        return out;
    }
    static std::set<std::string> slots(const HUDWindow& w) {
        std::set<std::string> out;
        for (const auto& [name, slot] : w.mTextSlots) out.insert(N(name));
        return out;
    }
    // A frame counts only if it has both the name and a loaded picture. A match without a picture
    // does not end the search, so a later frame of the same name can still satisfy it.
    static bool hasFrame(const HUDWindow& w, const char* name) {
        for (const auto& f : w.mFrames) {
            if (N(f->mName) == name && f->getImage() != nullptr) return true;
        }
        return false;
    }

    std::unique_ptr<TDMap> map;
    layer::Layer board;
};

TEST_F(DemoGameScreens, TheSplashLogosLoad) {
    TDSplashScreens splash(*map->mHud);
    // Fatal on an empty list, since the loop below would otherwise pass without checking anything.
    ASSERT_GE(splash.mLogos.size(), 1u);
    for (const auto& logo : splash.mLogos) EXPECT_NE(logo->image, nullptr);
}

TEST_F(DemoGameScreens, TheMainMenuHasItsButtonsGreetingArtAndGlints) {
    HUDMainMenu menu(*map);
    // The names carry no stem here: the data folder "b1_cloze" gives the button "cloze", and
    // "b2_play" gives "play".
    EXPECT_EQ(names(menu.mHoverButtons),
              (std::set<std::string>{"play", "shop", "profile", "options", "cloze"}));
    for (const auto& b : menu.mHoverButtons) {
        EXPECT_EQ(b->mFont.Get(), b->mName == u"play" ? &main80 : &main42_3) << N(b->mName);
        // The bottom edge, y plus height, has to end strictly above the band, so a button that
        // just touches it fails.
        EXPECT_LT(b->mNormal->mRect.y + b->mNormal->mRect.height, HUDMainMenu::kProfileBandTop)
            << N(b->mName);
    }
    EXPECT_TRUE(slots(menu).count("greet"));
    // Both language pictures must be loaded, whichever language is in use.
    EXPECT_TRUE(hasFrame(menu, "en"));
    EXPECT_TRUE(hasFrame(menu, "ru"));
    EXPECT_EQ(menu.mGlints.size(), 4u);
}

TEST_F(DemoGameScreens, TheMessageWindowsHaveTheirButtonsFieldAndSlots) {
    HUDModalMessage message(*map, u"c", u"m", -1);
    EXPECT_EQ(names(message.mHoverButtons), (std::set<std::string>{"cancel", "ok"}));
    // The set comparison above cannot see the order, so the first entry is checked on its own.
    ASSERT_EQ(N(message.mHoverButtons[0]->mName), "cancel") << "cancel is listed first";
    EXPECT_EQ(slots(message), (std::set<std::string>{"caption", "message"}));
    // The message's one button stands in the middle.
    const HUDButtonOver& ok = *message.findHoverButton(u"ok");
    // The button's centre plus its shift must be half of the 1024-wide game area. A button at x
    // 400 with width 100 has its centre at 450 and needs an offset of 62.
    EXPECT_FLOAT_EQ(ok.mNormal->mRect.x + ok.mNormal->mRect.width / 2.0f + ok.mOffsetX, 512.0f);
    // The state is set before the window is built, so that the constructor already finds it on the
    // map.
    map->mState = STATE_PROFILE_CREATE;
    HUDModalInput input(*map);
    ASSERT_NE(input.mInputFrame, nullptr);
    EXPECT_NE(input.mInputFrame->getImage(), nullptr);
}

TEST_F(DemoGameScreens, TheProfilesScreenMapsEveryRowToItsMarker) {
    HUDProfiles screen(*map);
    std::set<std::string> expected = {"create", "rename", "delete", "back", "confirm"};
    for (int i = 1; i <= 5; ++i) expected.insert("p" + std::to_string(i));
    EXPECT_EQ(names(screen.mHoverButtons), expected);
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        const auto slot = screen.mTextSlots.find(W("profile" + std::to_string(i)));
        ASSERT_NE(slot, screen.mTextSlots.end());
        const math::Rect& r = slot->second->mRect;
        // The probe point is the centre of the row's text slot, cut down to whole pixels as a
        // mouse position would be.
        const int x = static_cast<int>(r.x + r.width / 2), y = static_cast<int>(r.y + r.height / 2);
        // Rows count from zero while slot names count from one: the centre of "profile1" must give
        // 0 and that of "profile5" must give 4.
        EXPECT_EQ(screen.rowAt(x, y), i - 1);
        HUDButtonOver* marker = screen.findHoverButton(W("p" + std::to_string(i)));
        // Shown before the hit test, so that a hidden marker cannot be the reason for a miss and
        // only its place is judged.
        marker->mVisible = 1;
        EXPECT_TRUE(marker->contains(x, y)) << "the marker lies over its row";
    }
    EXPECT_TRUE(slots(screen).count("caption"));
    EXPECT_TRUE(slots(screen).count("select"));
}

TEST_F(DemoGameScreens, TheResultWindowHasItsStarsAndSlots) {
    // State and lives are set before the window is built from the map: a win with 20 of 20 lives
    // left.
    map->mState = STATE_RESULT_WIN;
    map->mMaxLives = map->mLives = 20.0f;
    HUDLevelResultWindow window(*map);
    for (const char* star : {"star0", "star1", "star2"}) EXPECT_TRUE(hasFrame(window, star)) << star;
    // The lose pictures are expected even though the state is a win, so the window has to load
    // both sets.
    for (const char* frame :
         {"back_win", "back_lose", "diffictly", "diffictly_lose", "victory_label", "defeat_label"})
        EXPECT_TRUE(hasFrame(window, frame)) << frame;
    const std::set<std::string> have = slots(window);
    for (const char* slot : {"killScore", "goldBonus", "lifeBonus", "totalScore", "bestScore", "gems",
                             "levelResult", "levelName", "gameName"})
        EXPECT_TRUE(have.count(slot)) << slot;
}

TEST_F(DemoGameScreens, EveryUnlockedTowerHasItsIconAndText) {
    std::set<std::int32_t> ids;
    for (int episode = 0; episode < 2; ++episode) {
        for (int level = 0; level < 8; ++level) {
            std::vector<std::int32_t> found;
            // Asks for the new towers of 2 episodes with 8 levels each, 16 queries in all, with a
            // fresh vector every time. Negative ids are left out, and the set removes repeats and
            // puts the rest in ascending order.
            map->mUnlocks->getNewTowers(found, episode, level, DIFFICULTY_NORMAL);
            for (std::int32_t id : found) {
                if (id >= 0) ids.insert(id);
            }
        }
    }
    ASSERT_FALSE(ids.empty());
    const std::vector<std::int32_t> list(ids.begin(), ids.end());
    HUDUnlockMessage message(list);
    // The message must keep the ids exactly as given, in the same order.
    EXPECT_EQ(message.mItems, list);
    for (const TDFrameEntry* icon : message.mIcons) EXPECT_NE(icon->getImage(), nullptr) << N(icon->mName);
    EXPECT_EQ(slots(message), (std::set<std::string>{"caption", "message", "button"}));
}

TEST_F(DemoGameScreens, EveryTutorialMessageShowsItsPicturesAndTexts) {
    TDTutorial* tutorial = TDTutorial::GetInstance();
    // The tutorial takes ownership of the host, while the host only refers to the map, which stays
    // with the fixture.
    tutorial->attach(std::make_unique<TDTutorialMapHost>(*map));
    ASSERT_FALSE(tutorial->mSteps.empty());
    ASSERT_NE(tutorial->mSkipButton, nullptr);
    EXPECT_NE(tutorial->mSkipButton->mNormalImage, nullptr);
    for (const auto& step : tutorial->mSteps) {
        SCOPED_TRACE(step->mId);
        EXPECT_TRUE(step->mHasCondition);
        tutorial->showStep(*step);
        EXPECT_FALSE(tutorial->mShownImages.empty());
        // Steps are shown one after another with nothing hidden between them, so showStep has to
        // replace the earlier texts. After a step with three texts, a step with two must leave
        // two, not five.
        EXPECT_EQ(tutorial->mShownTexts.size(), step->mTexts.size());
        for (const auto& text : tutorial->mShownTexts) {
            EXPECT_FALSE(text->mText.empty());
            // Searching backwards from position 0 is a prefix test: it gives 0 only if the text
            // starts with "tutorial_", which would mean that a key is shown instead of its text.
            EXPECT_NE(N(text->mText).rfind("tutorial_", 0), 0u) << "a text from the sheet";
        }
    }
    tutorial->detach();
}

}  // namespace
