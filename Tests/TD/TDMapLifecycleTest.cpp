// The level's life: the file and the tutorial event of a level, the lives by
// difficulty, the victory and the defeat with their result window, the pause,
// the confirmed message boxes and what a unit leaving the game lets go.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Source/TD/HUD.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDAnimatedSprite.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDTowerSpecial.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWallet.h"
#include "Source/TD/TDWaves.h"
#include "Tests/TD/TDFlowTestSupport.h"

namespace {

using tdtest::Calls;

std::string N(const base::WString& text) { return testfile::N(text); }

// A level any test may open under any file name: one unit walks 100 units to the goal.
const char* const kSmallLevel =
    "<map><li>td/data/maps/test/layers.xml</li><points><p id='0' x='0' y='0'><param name='spawn' "
    "value='1'/></p><p id='1' x='100' y='0'><param name='goal' value='1'/></p></points>"
    "<links><l sid='0' eid='1' anchor_x='50' anchor_y='0'/></links><waves><wave><m "
    "id='1'/></wave></waves></map>";

class Lifecycle : public tdtest::FlowTest {};

TEST_F(Lifecycle, ALevelsFileAndItsEventFollowTheEpisodeTheLevelAndTheDifficulty) {
    // Episode and level count from 0 while names count from 1: episode 11, level 2 gives the file
    // level_12_03 and the event level_12_3_start. Only the file name pads with zeros. Easy and
    // hard levels share the normal folder, and only hardcore has its own.
    struct Case {
        int episode;
        int level;
        TDDifficulty difficulty;
        bool autoDifficult;
        const char* file;
        const char* event;
        // The difficulty after opening. It differs from the one set before only where the
        // automatic rule replaces it, and that rule leaves hardcore alone.
        TDDifficulty played;
    };
    // clang-format off
    const Case cases[] = {
        {0,  4,  DIFFICULTY_NORMAL,   false, "td/levels_normal/level_01_05.xml",   "level_1_5_start",   DIFFICULTY_NORMAL},
        {11, 2,  DIFFICULTY_HARDCORE, false, "td/levels_hardcore/level_12_03.xml", "level_12_3_start",  DIFFICULTY_HARDCORE},
        {1,  0,  DIFFICULTY_EASY,     false, "td/levels_normal/level_02_01.xml",   "level_2_1_start",   DIFFICULTY_EASY},
        // The automatic difficulty: easy for the first ten levels, normal later, hard after the first episode.
        {0,  9,  DIFFICULTY_HARD,     true,  "td/levels_normal/level_01_10.xml",   "level_1_10_start",  DIFFICULTY_EASY},
        {0,  10, DIFFICULTY_EASY,     true,  "td/levels_normal/level_01_11.xml",   "level_1_11_start",  DIFFICULTY_NORMAL},
        {1,  0,  DIFFICULTY_EASY,     true,  "td/levels_normal/level_02_01.xml",   "level_2_1_start",   DIFFICULTY_HARD},
        {0,  3,  DIFFICULTY_HARDCORE, true,  "td/levels_hardcore/level_01_04.xml", "level_1_4_start",   DIFFICULTY_HARDCORE},
    };
    // clang-format on
    start({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case opens a different file name, so the small level is put under that name before
        // openLevel looks for it.
        Put(c.file, kSmallLevel);
        gFeatureFlags.autoDifficult = c.autoDifficult;
        map->mEpisode = c.episode;
        map->mLevel = c.level;
        map->mDifficulty = c.difficulty;
        // The recorder keeps what earlier levels sent. Without clearing it, a count of 1 would not
        // prove that this opening sent the event.
        recorder.events.clear();
        map->openLevel();
        EXPECT_EQ(N(map->mLevelFile), c.file);
        EXPECT_EQ(map->mDifficulty, c.played);
        EXPECT_EQ(recorder.eventCount(c.event), 1);
        // The file is present and readable, so opening must run through to the end and not stop in
        // the loading state.
        EXPECT_NE(map->mState, STATE_LOADING);
    }
    // A negative level keeps the difficulty but for the episode's rule.
    gFeatureFlags.autoDifficult = true;
    map->mEpisode = 0;
    // Level -1 is below ten, yet it is not turned to easy as level 9 is. The name still adds one,
    // which gives level_01_00.
    map->mLevel = -1;
    map->mDifficulty = DIFFICULTY_NORMAL;
    map->openLevel();
    EXPECT_EQ(map->mDifficulty, DIFFICULTY_NORMAL);
    EXPECT_EQ(N(map->mLevelFile), "td/levels_normal/level_01_00.xml");
}

TEST_F(Lifecycle, ALevelThatCannotBeReadSendsNoStartAndIsNeitherWonNorSaved) {
    start({});
    // Episode 4 and level 4 would be level_05_05, which this test does not put anywhere, so
    // reading fails after a level was already running.
    map->mEpisode = 4;
    map->mLevel = 4;
    recorder.events.clear();
    map->openLevel();  // no such file
    EXPECT_EQ(map->mState, STATE_LEVEL_SELECT);
    // The player is taken to the level selection, and that one call is all the screens get.
    EXPECT_EQ(screens().take(), (Calls{"levels"}));
    EXPECT_EQ(recorder.eventCount("level_5_5_start"), 0);
    // A level that was not read has nothing left to fight, so some frames are run to show that
    // update does not take this for a victory.
    for (int i = 0; i < 20; ++i) map->update(kFrame);
    EXPECT_EQ(map->mState, STATE_LEVEL_SELECT);
    EXPECT_EQ(map->mLastOutcome, TDMap::kOutcomeNone);
    EXPECT_EQ(recorder.soundCount("winSound"), 0);
    EXPECT_TRUE(screens().take().empty()) << "no result window, so no result saved";
}

TEST_F(Lifecycle, LivesFollowTheDifficultyAndTheBoughtLives) {
    // One upgrade with a single step that adds 5 to maxHP, so the 25 lives of the ordinary
    // difficulties become 30.
    Put("td/upgrades.xml",
        "<upgrades><upgrade id='3'><targets><target id='-1'/></targets><steps>"
        "<step cost_r='1'><attributes><a name='maxHP' "
        "value='5'/></attributes></step></steps></upgrade></upgrades>");
    struct Case {
        TDDifficulty difficulty;
        bool bought;
        // Hardcore gives exactly one life, and the bought lives do not raise it.
        float lives;
    };
    const Case cases[] = {
        {DIFFICULTY_EASY, false, 25.0f},   {DIFFICULTY_HARD, false, 25.0f},
        {DIFFICULTY_NORMAL, true, 30.0f},  {DIFFICULTY_HARDCORE, false, 1.0f},
        {DIFFICULTY_HARDCORE, true, 1.0f},
    };
    start({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        // The level is the index of the last step bought: 0 means the first step is owned, -1
        // means none.
        map->mProgress->setUpgradeLevel(3, c.bought ? 0 : -1);
        map->mDifficulty = c.difficulty;
        // Lives are worked out when a level starts, so the new difficulty and upgrade count only
        // after this call.
        ASSERT_TRUE(map->startLevel());
        EXPECT_FLOAT_EQ(map->mLives, c.lives);
        EXPECT_FLOAT_EQ(map->mMaxLives, c.lives);
    }
}

TEST_F(Lifecycle, AHardcoreLevelIsLostByTheFirstUnitAtTheGoal) {
    units = "id;health;speed;cost;strength;fps;psd\n1;100;400;1;1;8;units/u\n";
    // The map is made before start so that the level already begins as hardcore, with its single
    // life.
    makeMap().mDifficulty = DIFFICULTY_HARDCORE;
    start({.waves = "<waves><wave><m id='1'/><m id='1' x='900'/></wave></waves>"});
    // Stops at the first frame that leaves play, and after twenty frames at the latest, so a level
    // that never ends fails the checks instead of hanging.
    for (int i = 0; i < 20 && map->mState == STATE_PLAY; ++i) step(kFrame);
    EXPECT_EQ(map->mState, STATE_RESULT_LOSE);
    // The second unit is placed at 900 and is still on its way when the first one costs the only
    // life.
    EXPECT_EQ(map->mWallet->mUnitsLeaked, 1);
    EXPECT_EQ(map->mWallet->mLivesLost, 1);
}

TEST_F(Lifecycle, TheLastLifeLostAsTheLastWaveEndsIsADefeatAndNothingMore) {
    // The only unit reaches the goal with every life: its wave, the last, is
    // over in the same frame. The defeat stands; no victory follows it.
    units = "id;health;speed;cost;strength;fps;psd\n1;100;400;1;25;8;units/u\n";
    start({.waves = "<waves><wave><m id='1'/></wave></waves>"});
    for (int i = 0; i < 20 && map->mState == STATE_PLAY; ++i) step(kFrame);
    EXPECT_EQ(map->mState, STATE_RESULT_LOSE);
    EXPECT_EQ(map->mLastOutcome, TDMap::kOutcomeLost);
    // Further frames give a late victory the chance to appear; the sounds and the single result
    // window show that the level ended once.
    step(kFrame, 8);
    EXPECT_EQ(map->mState, STATE_RESULT_LOSE);
    EXPECT_EQ(map->mLastOutcome, TDMap::kOutcomeLost);
    EXPECT_EQ(recorder.soundCount("loseSound"), 1);
    EXPECT_EQ(recorder.soundCount("winSound"), 0);
    const Calls calls = screens().take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "result"), 1);
}

TEST_F(Lifecycle, AVictoryOrADefeatStopsTheGameAndOpensTheResultWindow) {
    struct Case {
        const char* what;
        bool won;
        bool dropsFeature;
    };
    const Case cases[] = {
        {"victory", true, false}, {"victory with crystal drops", true, true}, {"defeat", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start({});
        map->mFeatures.dropsOnMobDead = c.dropsFeature;
        // Starts from speed 2 so that the 0 checked later can only come from ending the level.
        map->mSpeed = 2.0f;
        map->mWallet->mCrystalsEarned = 1;
        // Two drops, one untouched and one already collected. Crediting pays for the first alone,
        // 1 + 1 = 2, and then clears both from the list; without crediting both stay.
        map->mDrops.push_back(std::make_unique<TDTowerSpecial>());
        auto collected = std::make_unique<TDTowerSpecial>();
        collected->mState = DROP_COLLECTED;
        map->mDrops.push_back(std::move(collected));
        recorder.sounds.clear();
        c.won ? map->win() : map->lose();
        EXPECT_EQ(map->mState, c.won ? STATE_RESULT_WIN : STATE_RESULT_LOSE);
        EXPECT_EQ(map->mSpeed, 0.0f);
        // The active pause button has to follow the speed of 0, so ending a level refreshes the
        // speed buttons too.
        EXPECT_TRUE(map->mHud->findButton(u"pause_btn_ac")->mVisible);
        EXPECT_EQ(map->mLastOutcome, c.won ? TDMap::kOutcomeWon : TDMap::kOutcomeLost);
        EXPECT_EQ(recorder.soundCount(c.won ? "winSound" : "loseSound"), 1);
        // The uncollected drop pays a crystal at a defeat, at a victory only with the feature.
        const bool credited = !c.won || c.dropsFeature;
        EXPECT_EQ(map->mDrops.size(), credited ? 0u : 2u);
        EXPECT_EQ(map->mWallet->mCrystalsEarned, credited ? 2 : 1);
        EXPECT_EQ(screens().take(), (Calls{"result"}));
    }
}

TEST_F(Lifecycle, ThePauseStopsTheGameAndHidesTheTutorialsStep) {
    start({});
    map->mSpeed = 2.0f;
    map->openPauseMenu();
    EXPECT_EQ(map->mState, STATE_PAUSE);
    EXPECT_EQ(map->mSpeed, 0.0f);
    EXPECT_TRUE(map->mHud->findButton(u"pause_btn_ac")->mVisible);
    // The tutorial's step is hidden before the menu opens.
    EXPECT_EQ(screens().take(), (Calls{"tutorial hide", "ingame menu"}));
}

TEST_F(Lifecycle, AConfirmedMessageBoxRestartsOrLeavesTheLevel) {
    // An unknown action changes nothing at all: the box is not even closed and the level stays
    // paused.
    struct Case {
        const char* action;
        TDGameState state;
        Calls calls;
    };
    // clang-format off
    const Case cases[] = {
        {"restart", STATE_PLAY,         {"close", "tutorial reset"}},
        {"mmenu",   STATE_MAIN_MENU,    {"close", "mmenu"}},
        {"levels",  STATE_LEVEL_SELECT, {"close", "levels"}},
        {"other",   STATE_PAUSE,        {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        start({});
        // Set after the level began, so a restart that fell back to another difficulty would be
        // noticed.
        map->mDifficulty = DIFFICULTY_HARD;
        map->openPauseMenu();
        // Drops the calls made by opening the pause, so the next take holds only what the action
        // caused.
        screens().take();
        map->onMessageBoxAction(base::ToWide(base::ENCODING_UTF8, c.action));
        EXPECT_EQ(map->mState, c.state);
        EXPECT_EQ(screens().take(), c.calls);
        EXPECT_EQ(N(map->mLevelFile), "td/levels_normal/level_01_01.xml");
        EXPECT_EQ(map->mDifficulty, DIFFICULTY_HARD) << "a restart keeps the difficulty";
    }
}

TEST_F(Lifecycle, AUnitThatLeavesIsForgottenByWhatFollowedIt) {
    start({});
    TDUnit& unit = placeUnit(1, 100, 100);
    TDTower& tower = addTower(10000, 150, 100);
    // Three different holders now point at the unit: the tower's target, the selection and the
    // sprite. Each would dangle once the unit is destroyed.
    tower.mTarget = &unit;
    tower.mState = TOWER_AIM;
    map->mSelectedUnit = &unit;
    auto heal = std::make_unique<TDAnimatedSprite>(u"td/units/u");
    heal->mFollow = &unit;
    // The map takes over the sprite two lines below, so a plain pointer is kept here to look at it
    // afterwards.
    TDAnimatedSprite* mark = heal.get();
    map->mSprites.push_back(std::move(heal));
    // The unit moves after the sprite was attached, so the 120 found later shows that the sprite
    // took over the unit's last place.
    unit.mX = 120.0f;
    map->onUnitRemoved(unit);
    EXPECT_EQ(map->mSelectedUnit, nullptr);
    EXPECT_EQ(tower.mTarget, nullptr);
    // Losing the target also ends the aiming; the tower goes back to idle instead of aiming at
    // nothing.
    EXPECT_EQ(tower.mState, TOWER_IDLE);
    EXPECT_EQ(mark->mFollow, nullptr) << "a sprite never follows a unit that is gone";
    EXPECT_FLOAT_EQ(mark->mX, 120.0f);
}

}  // namespace
