// The level selection: its plates (state image, open rule, stars, number,
// glow, badge, rectangle) by difficulty and hardcore, the hardcore buttons,
// the difficulty tabs, hover, hit tests, the hardcore description and the
// drawing order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Render/ParticleSystem.h"
#include "Source/TD/HUDLevelSelect.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/TD/SelectionTestSupport.h"

namespace {

using testfile::N;

// Looks a slot up by name in the window's text list and gives the first match in a form that can
// be compared. A slot that is absent yields "(none)", so a failed comparison tells it apart from a
// slot whose text is empty.
std::string textOf(const HUDWindow& window, const char16_t* slot) {
    for (const auto& [name, text] : window.mTexts) {
        if (name == slot) return N(text);
    }
    return "(none)";
}

class LevelSelect : public selectiontest::SelectionTest {
protected:
    // Everything a screen reads while it is built has to be in place here: the layer folder, the
    // strings, the episode row and the particle file. Tests add results and pick a difficulty
    // afterwards, then call open().
    void SetUp() override {
        selectiontest::SelectionTest::SetUp();
        // The positions expected further down come from these sizes. The plate images are 110 by
        // 110, the "new" image is 112 by 48 and so has its middle at 56, 24, and the stars plate
        // is 100 by 36.
        tdtest::writeLayerFolder(
            "td/level_select",
            {
                {.name = "bg", .width = 1024, .height = 768},
                {.name = "skulls", .x = 20, .y = 20, .width = 70, .height = 70},
                {.name = "text/episode", .x = 112, .y = 30, .width = 800, .height = 100, .image = false},
                {.name = "text/gems", .x = 104, .y = 680, .width = 110, .height = 50, .image = false},
                {.name = "text/stars", .x = 284, .y = 680, .width = 130, .height = 50, .image = false},
                {.name = "plate/super", .width = 110, .height = 110},
                {.name = "plate/complete", .width = 110, .height = 110},
                {.name = "plate/incomplete", .width = 110, .height = 110},
                {.name = "plate/locked", .width = 110, .height = 110},
                {.name = "plate/new", .width = 112, .height = 48},
                {.name = "stars_plate/plate", .width = 100, .height = 36},
                {.name = "stars_plate/star", .width = 32, .height = 32},
                {.name = "tabs/up_button_ac", .x = 106, .y = 150, .width = 220, .height = 64},
                {.name = "tabs/up_button_in", .x = 106, .y = 150, .width = 220, .height = 64},
                {.name = "button/back", .x = 600, .y = 684, .width = 190, .height = 64},
                {.name = "button/upgrade", .x = 800, .y = 684, .width = 200, .height = 64},
                {.name = "button/unlocked_d", .x = 700, .y = 400, .width = 140, .height = 100},
                {.name = "button/locked_d", .x = 700, .y = 400, .width = 140, .height = 100},
            });
        strings(
            "episode0;Vale\nepisodeHardcore0;Vale HC\nepisodeSelectNew;NEW\nlevel_tab_0;Easy\nlevel_tab_1;"
            "Normal\nlevel_tab_2;Hard\nHardcoreTitle;Hardcore\nHardcoreDescMessage;One life\n");
        // 8 levels, 2 of them in the hardcore mode.
        episodes("0;8;2;0;0\n");
        render::ParticleSystem* particles = render::ParticleSystem::GetInstance();
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so the
        // cleanup there has to cope with a half-finished setup.
        ASSERT_TRUE(
            testsupport::WriteFile("td/fx/levels.ptc",
                                   "ptc 1\natlas \"glow.png\" 8 8\nemitter \"active_lvl\"\n  particles\n"
                                   "    frame 0 0 8 8\n    burst 0 1\n    life 500\n  end\nend\n"));
        particles->SetFolder("td/fx/");
        // The file must be loaded before the first screen opens, since the glow of the next level
        // to play is an emitter on its plate.
        ASSERT_EQ(particles->LoadFile("levels.ptc", &render), RESULT_OK);
    }
    void TearDown() override {
        // The particle system is a singleton and would outlive the test. It is peeked at, not
        // fetched, so that cleanup does not create one. The atlases are released before the object
        // that holds them is deleted, and both steps come before the base teardown.
        if (render::ParticleSystem* particles = render::ParticleSystem::PeekInstance()) {
            particles->ReleaseAtlases();
            delete particles;
        }
        selectiontest::SelectionTest::TearDown();
    }
    // Builds a new screen from the current state of the map and the profile, so results and
    // difficulty must be set before the call. Opening is not neutral: it also moves the visit
    // counter that decides the badges.
    std::unique_ptr<HUDLevelSelect> open() { return std::make_unique<HUDLevelSelect>(map()); }
    // Cuts the texture name after its last slash, so "td/level_select/plate/super" becomes
    // "super". Without a slash, rfind gives npos, adding 1 wraps to 0, and the whole name is
    // returned.
    std::string stateImage(const HUDLevelPlate& plate) {
        const std::string name = textureName(plate.mStateImage->GetRootTexture());
        return name.substr(name.rfind('/') + 1);
    }
};

TEST_F(LevelSelect, PlatesShowTheirStateStarsAndTheNextLevelToPlay) {
    struct Saved {
        int level;
        // The number of the difficulty the result belongs to: the cases below use 0 with easy, 1
        // with normal and 3 with hardcore.
        int mode;
        int stars;
    };
    struct Expect {
        std::string image;
        bool open;
        int stars;
        bool glows;  // and its number is green
    };
    struct Case {
        const char* name;
        TDDifficulty difficulty;
        std::vector<Saved> saved;
        std::vector<Expect> plates;  // the first ones
        // The number of plates on the whole screen, which may be more than the list above
        // describes.
        std::size_t count;
    };
    const Case cases[] = {
        {"no stars anywhere",
         DIFFICULTY_EASY,
         {},
         {{"incomplete", true, 0, true}, {"locked", false, 0, false}, {"locked", false, 0, false}},
         8},
        {"two won",
         DIFFICULTY_EASY,
         {{0, 0, 3}, {1, 0, 2}},
         {{"super", true, 3, false},
          {"complete", true, 2, false},
          {"incomplete", true, 0, true},
          {"locked", false, 0, false}},
         8},
        // Results of another difficulty open nothing here.
        {"won in another mode",
         DIFFICULTY_HARD,
         {{0, 0, 3}, {1, 0, 2}},
         {{"incomplete", true, 0, true}, {"locked", false, 0, false}},
         8},
        // Every level won: the first unplayed is the last, which is played,
        // so none glows.
        {"all won",
         DIFFICULTY_NORMAL,
         {{0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}, {5, 1, 1}, {6, 1, 1}, {7, 1, 2}},
         {{"complete", true, 1, false}, {"complete", true, 1, false}},
         8},
        {"hardcore levels",
         DIFFICULTY_HARDCORE,
         {{0, 3, 1}},
         {{"complete", true, 1, false}, {"incomplete", true, 0, true}},
         2},
        // A hand-edited profile with seven stars shows three.
        {"more stars than a level gives", DIFFICULTY_EASY, {{0, 0, 7}}, {{"super", true, 3, false}}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The saved levels are dropped and the empty structure is put back, otherwise the stars of
        // one case would open plates in the next.
        progress().getProfile()->DeleteChild(progress().getProfile()->FirstChildElement("levels"));
        progress().ensureProfileStructure();
        for (const Saved& s : c.saved) result(0, s.level, s.mode, s.stars);
        setDifficulty(c.difficulty);
        auto screen = open();
        // Fatal, because the loop below indexes the plates and would run past the end of a shorter
        // list.
        ASSERT_EQ(screen->mPlates.size(), c.count);
        for (std::size_t i = 0; i < c.plates.size(); ++i) {
            SCOPED_TRACE(i);
            const HUDLevelPlate& plate = *screen->mPlates[i];
            const Expect& e = c.plates[i];
            EXPECT_EQ(stateImage(plate), e.image);
            EXPECT_EQ(plate.mOpen != 0, e.open);
            EXPECT_EQ(plate.mStars, e.stars);
            // Played, star images and stars plate all follow from the star count. With seven saved
            // stars the count is already cut to three, so three images are expected.
            EXPECT_EQ(plate.mPlayed != 0, e.stars > 0);
            EXPECT_EQ(plate.mStarImages.size(), static_cast<std::size_t>(e.stars));
            EXPECT_EQ(plate.mStarsPlate != nullptr, e.stars > 0);
            EXPECT_EQ(plate.mEmitter != nullptr, e.glows);
            EXPECT_EQ(plate.mNumber->mVisible != 0, e.open);
            // The text is set on locked plates too; only its visibility depends on the plate being
            // open. Numbers start at 1 while indexes start at 0.
            EXPECT_EQ(N(plate.mNumber->mText), std::to_string(i + 1));
            // Green and white differ in red, 0 against 1, while the green channel is 1 in both.
            EXPECT_EQ(plate.mNumber->mColor.r, e.glows ? 0.0f : 1.0f);
            EXPECT_EQ(plate.mNumber->mColor.g, 1.0f);
            // The stars stand side by side, one image width of 32 apart: 0, 32, 64.
            for (std::size_t s = 0; s < plate.mStarImages.size(); ++s)
                EXPECT_FLOAT_EQ(plate.mStarImages[s]->GetPosition().x, 32.0f * static_cast<float>(s));
        }
        int glowing = 0;
        // Counts over the whole screen, so a second glow on a plate the case does not list is
        // noticed as well. Zero is allowed for the case where every level is won.
        for (const auto& plate : screen->mPlates) glowing += plate->mEmitter != nullptr;
        EXPECT_LE(glowing, 1);
    }
}

TEST_F(LevelSelect, PlatesStandInRowsOfSevenAndAPointHitsStrictlyInside) {
    auto screen = open();
    ASSERT_EQ(screen->mPlates.size(), 8u);
    const HUDLevelPlate& first = *screen->mPlates[0];
    EXPECT_EQ(first.mX, 85);
    EXPECT_EQ(first.mY, 260);
    EXPECT_EQ(first.mWidth, 110);
    // Plates are 128 apart, which leaves a gap of 18 between images 110 wide. The seventh starts
    // at 853; the eighth goes back to 85, one row and again 128 lower.
    EXPECT_EQ(screen->mPlates[6]->mX, 85 + 128 * 6);
    EXPECT_EQ(screen->mPlates[7]->mX, 85);
    EXPECT_EQ(screen->mPlates[7]->mY, 388);
    // Scaled about the plate's centre.
    EXPECT_FLOAT_EQ(first.mRoot->GetPosition().x, 140.0f);
    // The root stands at the centre, 85 + 55 = 140 and 260 + 55 = 315, and the image hangs at -55
    // from it. Scaling the root therefore grows the plate evenly to all sides.
    EXPECT_FLOAT_EQ(first.mRoot->GetPosition().y, 315.0f);
    EXPECT_FLOAT_EQ(first.mPlate->GetPosition().x, -55.0f);
    EXPECT_EQ(first.mRoot->GetChildren(), (layer::Layer::Children{first.mPlate.get()}));
    // Inside the plate image: number, glow, stars plate, badge.
    EXPECT_EQ(first.mPlate->GetChildren(),
              (layer::Layer::Children{first.mNumber.get(), first.mParticles.get(), first.mBadge.get()}));
    EXPECT_FLOAT_EQ(first.mNumber->GetPosition().x, 52.0f);
    EXPECT_FLOAT_EQ(first.mNumber->GetPosition().y, 52.0f);
    struct Case {
        int x;
        int y;
        int hit;
    };
    // The first plate spans 85 to 195 and 260 to 370, and its edges do not count: 86 and 194 hit,
    // 85 and 195 miss. Plate 4 starts at 85 + 4 * 128 = 597, so 600 is inside it. The point 600,
    // 500 misses because the second row holds a single plate at the left.
    const Case cases[] = {
        {86, 261, 0},   {140, 315, 0},  {85, 300, -1}, {195, 300, -1},
        {194, 369, 0},  {140, 370, -1}, {90, 400, 7},  {600, 300, 4},  // a locked plate answers too
        {600, 500, -1}, {200, 300, -1},                                // between two plates
    };
    for (const Case& c : cases) EXPECT_EQ(screen->hitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST_F(LevelSelect, StarsSitOnTheirPlateBelowThePlatesImage) {
    result(0, 0, DIFFICULTY_EASY, 2);
    auto screen = open();
    const HUDLevelPlate& plate = *screen->mPlates[0];
    ASSERT_NE(plate.mStarsPlate, nullptr);
    // Centred across the plate: (110 - 100) / 2 = 5.
    EXPECT_FLOAT_EQ(plate.mStarsPlate->GetPosition().x, 5.0f);
    // Comes to 90. With its height of 36 the stars plate ends at 126, so it hangs 16 below the
    // plate image.
    EXPECT_FLOAT_EQ(plate.mStarsPlate->GetPosition().y, 110.0f - 36.0f + 16.0f);
    EXPECT_FLOAT_EQ(plate.mStarImages[1]->GetPosition().z, -1.0f);
    // A played level has no glow, so the stars plate comes right after the number.
    EXPECT_EQ(plate.mPlate->GetChildren(),
              (layer::Layer::Children{plate.mNumber.get(), plate.mStarsPlate.get(), plate.mBadge.get()}));
}

TEST_F(LevelSelect, NewBadgesShowOnTheFirstVisitOfAMode) {
    result(0, 0, DIFFICULTY_EASY, 3);
    result(0, 1, DIFFICULTY_EASY, 3);
    // One flag per plate, in plate order, so a whole screen compares against a single list.
    auto badges = [](const HUDLevelSelect& screen) {
        std::vector<bool> out;
        for (const auto& plate : screen.mPlates) out.push_back(plate->mBadge != nullptr);
        return out;
    };
    const std::vector<bool> firstThree = {true, true, true, false, false, false, false, false};
    // With two levels won, plates 0 to 2 are open. The counter starts at 0 and all eight plates
    // lie beyond it, but only the open ones get a badge.
    EXPECT_EQ(badges(*open()), firstThree);
    // The visit records the number of plates on the screen, not the number of open ones. Levels
    // opened later therefore get no badge.
    EXPECT_EQ(progress().getEpisodeVisits(0, DIFFICULTY_EASY), 8);
    EXPECT_EQ(badges(*open()), std::vector<bool>(8, false));
    // Easy, normal and hard share the counter.
    setDifficulty(DIFFICULTY_HARD);
    // Nothing is won on hard, so its first plate is open and would carry a badge if hard had a
    // counter of its own.
    EXPECT_EQ(badges(*open()), std::vector<bool>(8, false));
    // The hardcore mode counts apart.
    setDifficulty(DIFFICULTY_HARDCORE);
    // No hardcore level is won, so only the first of the two plates is open.
    EXPECT_EQ(badges(*open()), (std::vector<bool>{true, false}));
    EXPECT_EQ(progress().getEpisodeVisits(0, DIFFICULTY_HARDCORE), 2);
    // A counter below the plate's number shows the badge again from there.
    setDifficulty(DIFFICULTY_EASY);
    progress().setEpisodeVisits(0, DIFFICULTY_EASY, 1);
    // With the counter at 1, plate 0 counts as seen. Plates 1 and 2 are open and beyond it; the
    // rest are locked.
    EXPECT_EQ(badges(*open()), (std::vector<bool>{false, true, true, false, false, false, false, false}));
}

TEST_F(LevelSelect, TheHardcoreButtonsFollowTheModeAndTheStars) {
    struct Case {
        const char* name;
        const char* sheet;
        TDDifficulty difficulty;
        int stars;  // won on easy, three a level
        int hardcoreVisits;
        bool locked;
        bool unlocked;
        bool upgrade;
        bool skulls;
        bool badge;
    };
    // Three stars on each of the eight levels make 24, and 23 still leave the locked button. The
    // second case looks at normal with stars won on easy, so the count is not tied to the shown
    // difficulty. The badge goes with the locked button too, and disappears once the hardcore
    // counter reaches the 2 hardcore levels.
    const Case cases[] = {
        {"too few stars", "0;8;2;0;0\n", DIFFICULTY_EASY, 23, 0, true, false, true, false, true},
        {"enough stars", "0;8;2;0;0\n", DIFFICULTY_NORMAL, 24, 0, false, true, true, false, true},
        {"seen", "0;8;2;0;0\n", DIFFICULTY_EASY, 24, 2, false, true, true, false, false},
        {"no hardcore levels", "0;8;0;0;0\n", DIFFICULTY_EASY, 24, 0, false, false, true, false, false},
        {"in hardcore", "0;8;2;0;0\n", DIFFICULTY_HARDCORE, 24, 0, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table, so that the row of the previous case does not stay beside the new one.
        map().mEpisodes = TDEpisodeTable();
        episodes(c.sheet);
        progress().getProfile()->DeleteChild(progress().getProfile()->FirstChildElement("levels"));
        progress().ensureProfileStructure();
        for (int level = 0; level < c.stars / 3; ++level) result(0, level, DIFFICULTY_EASY, 3);
        // Puts the remainder on the last level: 23 stars are seven levels of three on easy and two
        // stars on level 7 on hard.
        if (c.stars % 3 != 0) result(0, 7, DIFFICULTY_HARD, c.stars % 3);
        // Set in each round, as the profile lives on between cases and opening a screen can move
        // this counter.
        progress().setEpisodeVisits(0, DIFFICULTY_HARDCORE, c.hardcoreVisits);
        setDifficulty(c.difficulty);
        auto screen = open();
        EXPECT_EQ(screen->findButton(u"locked_d")->mVisible, c.locked);
        EXPECT_EQ(screen->findButton(u"unlocked_d")->mVisible, c.unlocked);
        EXPECT_EQ(screen->findButton(u"upgrade")->mVisible, c.upgrade);
        for (const auto& frame : screen->mFrames) {
            if (frame->mName == u"skulls") {
                EXPECT_EQ(frame->mVisible, c.skulls);
            }
        }
        EXPECT_EQ(screen->mHardcoreBadge != nullptr, c.badge);
        // When neither button is visible this still picks one, but its place is then not checked.
        const TDButtonFrame* shown = screen->findButton(c.locked ? u"locked_d" : u"unlocked_d");
        if (c.locked || c.unlocked) {
            // The layer file puts both buttons at 700, 400; the screen moves the visible one to
            // its own place.
            EXPECT_FLOAT_EQ(shown->mRect.x, 857.0f);
            EXPECT_FLOAT_EQ(shown->mRect.y, 448.0f);
        }
        if (c.badge) {
            // The badge stands 50 to the right of the button's corner and 20 above it. Its text is
            // anchored at the middle of the badge image, half of 112 and half of 48 further on.
            EXPECT_FLOAT_EQ(screen->mHardcoreBadge->GetPosition().x, 907.0f);
            EXPECT_FLOAT_EQ(screen->mHardcoreBadge->GetPosition().y, 428.0f);
            EXPECT_FLOAT_EQ(screen->mHardcoreBadgeText->GetPosition().x, 907.0f + 56.0f);
            EXPECT_FLOAT_EQ(screen->mHardcoreBadgeText->GetPosition().y, 428.0f + 24.0f);
            EXPECT_EQ(N(screen->mHardcoreBadgeText->mText), "NEW");
        }
    }
}

TEST_F(LevelSelect, ATabPressChangesAndSavesTheDifficulty) {
    result(0, 0, DIFFICULTY_HARD, 3);
    setDifficulty(DIFFICULTY_NORMAL);
    auto screen = open();
    ASSERT_NE(screen->mTabs, nullptr);
    ASSERT_EQ(screen->mTabs->mTabs.size(), 3u);
    EXPECT_EQ(screen->mTabs->mTabs[1]->mSelected, 1u);
    EXPECT_EQ(N(screen->mTabs->mTabs[2]->mCaption->mText), "Hard");
    // The only result is on hard, so on normal the second plate is locked. It opens after the
    // switch, which shows that the plates were set up again on the same screen.
    EXPECT_EQ(screen->mPlates[1]->mOpen, 0u);
    // The third tab: hard, saved, with the click sound, and the plates of hard.
    sounds.clear();
    screen->onMouseDown(796, 180);
    EXPECT_EQ(map().mDifficulty, DIFFICULTY_HARD);
    EXPECT_EQ(progress().getMode(), 2);
    EXPECT_EQ(sounds, (std::vector<std::string>{"simple"}));
    EXPECT_EQ(stateImage(*screen->mPlates[0]), "super");
    EXPECT_EQ(screen->mPlates[1]->mOpen, 1u);
    // The selected tab again: the same once more.
    sounds.clear();
    screen->onMouseDown(796, 180);
    EXPECT_EQ(sounds, (std::vector<std::string>{"simple"}));
    // Beside the tabs: nothing.
    sounds.clear();
    screen->onMouseDown(500, 500);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(map().mDifficulty, DIFFICULTY_HARD);
    // Changing the difficulty does not count as a new visit.
    EXPECT_EQ(progress().getEpisodeVisits(0, DIFFICULTY_EASY), 8);

    // In hardcore the bar has no tabs; a press changes nothing.
    setDifficulty(DIFFICULTY_HARDCORE);
    screen = open();
    ASSERT_NE(screen->mTabs, nullptr);
    // Hardcore keeps the bar object with an empty tab list, whereas automatic difficulty further
    // down has no bar at all. Code that uses the bar must allow for both.
    EXPECT_TRUE(screen->mTabs->mTabs.empty());
    // The middle of where the first tab would be: 106 + 220 / 2 = 216.
    screen->onMouseDown(216, 180);
    EXPECT_EQ(map().mDifficulty, DIFFICULTY_HARDCORE);

    // With automatic difficulty there are no tabs, only the episode's stars.
    gFeatureFlags.autoDifficult = true;
    setDifficulty(DIFFICULTY_EASY);
    screen = open();
    EXPECT_EQ(screen->mTabs, nullptr);
    // The three stars were won on hard and count although easy is set. The total is 8 normal and 2
    // hardcore levels at three stars each: 10 * 3 = 30.
    EXPECT_EQ(textOf(*screen, u"stars"), "3/30");
    screen->onMouseDown(216, 180);
    EXPECT_EQ(map().mDifficulty, DIFFICULTY_EASY);
}

TEST_F(LevelSelect, OnlyOpenPlatesGrowUnderThePointer) {
    result(0, 0, DIFFICULTY_EASY, 3);
    auto screen = open();
    // Winning level 0 opens plate 1, which spans 213 to 323 across. Plate 2 starts at 341 and
    // stays locked.
    HUDLevelPlate& open1 = *screen->mPlates[1];
    HUDLevelPlate& locked = *screen->mPlates[2];
    screen->onMouseMove(250, 300);
    // Moving the pointer only sets the flag; the scale changes in update.
    EXPECT_EQ(open1.mHover, 1);
    screen->update(0.1f);
    // Growth is 0.5 a second, so 0.1 s gives 1.05. Another 0.15 s would reach 1.125 and is held at
    // 1.1.
    EXPECT_NEAR(open1.mScale, 1.05f, 1e-5f);
    EXPECT_NEAR(open1.mRoot->GetScale().x, 1.05f, 1e-5f);
    screen->update(0.15f);
    EXPECT_FLOAT_EQ(open1.mScale, 1.1f);
    screen->onMouseMove(213, 300);  // the left edge
    EXPECT_EQ(open1.mHover, 0);
    screen->update(0.05f);
    // Shrinking is twice as fast, 1 a second: 0.05 s takes off 0.05. The next 0.06 s would end at
    // 0.99 and stops at 1.
    EXPECT_NEAR(open1.mScale, 1.05f, 1e-5f);
    screen->update(0.06f);
    EXPECT_FLOAT_EQ(open1.mScale, 1.0f);
    screen->onMouseMove(380, 300);
    EXPECT_EQ(locked.mHover, 0);
    screen->update(0.2f);
    EXPECT_FLOAT_EQ(locked.mScale, 1.0f);
}

TEST_F(LevelSelect, TheHardcoreDescriptionOpensOnce) {
    setDifficulty(DIFFICULTY_HARDCORE);
    // The window that opens has to bring the player back, so the state before it must be known to
    // compare with the return state.
    map().mState = STATE_LEVEL_SELECT;
    auto screen = open();
    // Building the screen does not open the description; the first update does.
    EXPECT_FALSE(progress().isEventDone(0));
    screen->update(0.1f);
    EXPECT_TRUE(progress().isEventDone(0));
    EXPECT_EQ(map().mState, STATE_MODAL_MESSAGE);
    EXPECT_EQ(map().mReturnState, STATE_LEVEL_SELECT);
    EXPECT_EQ(map().mHud->mOpened.size(), 1u);
    screen->update(0.1f);
    // The mark in the profile keeps the second update from opening another window.
    EXPECT_EQ(map().mHud->mOpened.size(), 1u);
    // Not in the other modes.
    setDifficulty(DIFFICULTY_EASY);
    // The hardcore part above has set the mark, so it is removed; otherwise the check below could
    // not tell whether easy sets it.
    progress().getProfile()->FirstChildElement("episodeVisited")->DeleteAttribute("event0");
    open()->update(0.1f);
    EXPECT_FALSE(progress().isEventDone(0));
}

TEST_F(LevelSelect, TheTitleGemsAndMusicAndAMissingEpisode) {
    ASSERT_TRUE(testsupport::WriteFile("td/data/music/main_menu.ogg", "menu"));
    progress().setGems(42);
    // Drops the calls recorded so far, so the list taken after opening holds only what came since.
    audio.take();
    auto screen = open();
    const std::vector<std::string> calls = audio.take();
    // Searched for, not compared as a whole list, since opening may make other audio calls too.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "play menu"), calls.end());
    EXPECT_EQ(map().mProfileReturn, u"levels");
    EXPECT_EQ(textOf(*screen, u"gems"), "42");
    EXPECT_EQ(N(screen->mTitle->mText), "Vale");
    EXPECT_EQ(static_cast<tdtest::RecordingFont*>(screen->mTitle->GetFont())->name, "main_80");
    // The middle of the "text/episode" slot: 112 + 800 / 2 = 512, and 30 + 100 / 2 = 80.
    EXPECT_FLOAT_EQ(screen->mTitle->GetPosition().x, 512.0f);
    EXPECT_FLOAT_EQ(screen->mTitle->GetPosition().y, 80.0f);
    setDifficulty(DIFFICULTY_HARDCORE);
    screen = open();
    EXPECT_EQ(N(screen->mTitle->mText), "Vale HC");
    EXPECT_EQ(static_cast<tdtest::RecordingFont*>(screen->mTitle->GetFont())->name, "main_42_3");

    // An episode the table does not have: no plates, the screen still answers.
    setDifficulty(DIFFICULTY_EASY);
    // The table has a single row, for episode 0.
    map().mEpisode = 5;
    screen = open();
    EXPECT_TRUE(screen->mPlates.empty());
    // This point is the centre of the first plate when there are plates.
    EXPECT_EQ(screen->hitTest(140, 315), -1);
    EXPECT_EQ(N(screen->onClick(700, 700)), "back");
    screen->update(0.1f);
    // No visit is recorded for an episode without a row.
    EXPECT_EQ(progress().getEpisodeVisits(5, DIFFICULTY_EASY), 0);
}

TEST_F(LevelSelect, TheTitleAndBadgeAreDrawnLastSoWindowsAboveCoverThem) {
    auto screen = open();
    ASSERT_NE(screen->mHardcoreBadge, nullptr);
    const Drawing drawing = draw([&](render::Graphics& g) { screen->draw(&g); });
    ASSERT_FALSE(drawing.images.empty());
    // The badges on the plates use the same texture, so the left edge checked next is what
    // identifies the hardcore badge.
    EXPECT_EQ(drawing.images.back().texture, "td/level_select/plate/new");
    EXPECT_FLOAT_EQ(drawing.images.back().left, 907.0f);
    // Fatal, because size() - 2 is unsigned and would wrap around with fewer than two texts.
    ASSERT_GE(drawing.texts.size(), 2u);
    EXPECT_EQ(drawing.texts[drawing.texts.size() - 2].text, "Vale");
    EXPECT_EQ(drawing.texts.back().text, "NEW");
}

}  // namespace
