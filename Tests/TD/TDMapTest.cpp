// The level controller: its record at construction, what the saved progress
// asks of it, the frame update at every game speed, drops collecting
// themselves, the end of a level, and a whole scripted level.
#include <string>
#include <vector>

#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDWindow.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDBullet.h"
#include "Source/TD/TDBulletList.h"
#include "Source/TD/TDContextMenu.h"
#include "Source/TD/TDFloatingLabels.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDSpriteAnimation.h"
#include "Source/TD/TDTowerSpecial.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWallet.h"
#include "Source/TD/TDWaveHint.h"
#include "Source/TD/TDWaves.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

// The tests enter through makeMap() when the record must be looked at or changed before play, and
// through startLevel() when they can go straight into a level. Sheet texts such as units are set
// before either call, because they have to be in place when the tables are read.
class Map : public tdtest::WorldTest {};

// A bullet that counts its updates.
class CountingBullet : public TDBullet {
public:
    // Both pointers may be null here because update() below replaces the base version without
    // calling it, so this bullet does no flying that would need a tower or a target.
    explicit CountingBullet(TDMap& map) : TDBullet(map, nullptr, nullptr) {}
    void update(float dt) override {
        ++updates;
        // The sum of the time steps is kept beside the count, so a test can tell one update of 0.5
        // from two of 0.25.
        time += dt;
    }
    int updates = 0;
    float time = 0.0f;
};

TEST_F(Map, TheRecordStartsAsTheGameNeedsIt) {
    // The first four columns are the episode, its levels, its hardcore levels and the stars it
    // requires. The total further down counts both kinds of level over both rows: 3 + 1 + 4 + 2 =
    // 10.
    Put("td/setup_sheet.csv", "0;3;1;0;0\n1;4;2;6;0\n");
    TDMap& m = makeMap();
    EXPECT_TRUE(m.mResourcesReady);
    EXPECT_EQ(m.mState, STATE_NONE);
    EXPECT_FLOAT_EQ(m.mSpeed, 1.0f);
    EXPECT_FLOAT_EQ(m.mGameTime, 0.0f);
    EXPECT_EQ(m.mNeedSpot, -1);
    EXPECT_EQ(m.mNeedSpell, -1);
    EXPECT_EQ(m.mBlockUi, 0);
    EXPECT_EQ(m.mLastOutcome, TDMap::kOutcomeNone);
    EXPECT_FALSE(m.mCheats);
    for (bool flag : m.mUiFlags) EXPECT_TRUE(flag);
    for (bool blocked : m.mSpotBlocked) EXPECT_FALSE(blocked);
    EXPECT_FLOAT_EQ(m.mSellRatio, 0.5f);
    EXPECT_EQ(m.mStartGems, 0);
    EXPECT_FLOAT_EQ(m.mMapScale, 1.0f);
    EXPECT_FLOAT_EQ(m.mViewScale, 1.0f);
    EXPECT_EQ(m.mGameArea.width, 0.0f);
    ASSERT_NE(m.mSpellCursorEmitter, nullptr);
    EXPECT_EQ(m.mSpeedButtonEmitter->GetPlayState(), render::ParticleEmitter::STATE_PLAYING);
    EXPECT_NE(m.mWaveHint, nullptr);
    EXPECT_NE(m.mLabels, nullptr);
    EXPECT_NE(m.mEnemyMarker, nullptr);
    // The progress host's answers come from the tables.
    EXPECT_EQ(m.getEpisodeNumbers(), (std::vector<int>{0, 1}));
    EXPECT_EQ(m.getEpisodeLevelCount(1), 4);
    EXPECT_EQ(m.getEpisodeHardcoreLevelCount(1), 2);
    // An episode that is not in the sheet answers -1, which callers can tell apart from an episode
    // with 0 levels.
    EXPECT_EQ(m.getEpisodeLevelCount(5), -1);
    EXPECT_EQ(m.getEpisodeStarsRequired(1), 6);
    EXPECT_TRUE(m.isEpisodeUnlocked(0));
    // Episode 1 requires 6 stars and the fresh progress has not earned them, while episode 0
    // requires none and is open from the start.
    EXPECT_FALSE(m.isEpisodeUnlocked(1));
    EXPECT_EQ(m.getTotalLevelCount(), 10);
    m.setDifficulty(DIFFICULTY_HARD);
    EXPECT_EQ(m.getDifficulty(), DIFFICULTY_HARD);
    m.setWalletCrystals(17);
    EXPECT_EQ(m.mWallet->mCrystals, 17);
}

TEST_F(Map, WithoutParticleEffectsTheWorldStillRuns) {
    // The system has to go before the map is built, because the map takes its two emitters from it
    // at construction. Deleting a null pointer would do nothing, so the line also holds when no
    // system exists.
    delete render::ParticleSystem::PeekInstance();
    units = "id;health;speed;cost;strength;fps;psd;explodeStr;explodeRadius\n1;100;400;1;1;8;units/u;10;10\n";
    startLevel({.waves = "<waves><wave><m id='1'/><m id='1' x='45'/></wave></waves>"});
    EXPECT_EQ(map->mSpellCursorEmitter, nullptr);
    EXPECT_EQ(map->mSpeedButtonEmitter, nullptr);
    step(kFrame, 3);
    unit(0)->takeDamage(1e6f);  // its explosion has no effect to show
    // The second unit is not shot and walks through to the goal, so the win also shows that a leak
    // is no defeat while lives remain. The limit of 40 frames, 10 seconds, makes a level that
    // hangs fail the check below instead of running on.
    for (int i = 0; i < 40 && map->mState == STATE_PLAY; ++i) step(kFrame);
    EXPECT_EQ(map->mState, STATE_RESULT_WIN);
    EXPECT_TRUE(map->mLevelEffects.empty());
    EXPECT_TRUE(LogMentions("no particle effect 'damage_h'"));
}

// One object of each kind that the level drives is put in place, then the map is stepped at speed
// 0 and at speed 2. Comparing their clocks shows which of them follow game time and which follow
// real time.
TEST_F(Map, APausedLevelStandsStillWhileTheRealTimeGoesOn) {
    startLevel({.budget = 100, .waves = "<waves><wave><m id='1'/></wave></waves>"});
    step(kFrame, 4);
    TDUnit* u = unit(0);
    const float x = u->mPathX;
    auto bullet = std::make_unique<CountingBullet>(*map);
    // The list takes over ownership in the next line, so the pointer is taken first. It stays
    // usable as long as the list keeps the bullet.
    CountingBullet* counted = bullet.get();
    map->mBullets->add(std::move(bullet));
    // The same effect is started in the level's list and in the screen's list, because the two are
    // advanced separately and both must obey the game speed.
    TDEffect* effect = map->startEffect(map->mLevelEffects, "hit_fx", 0.0f, 0.0f, true);
    TDEffect* screen = map->startEffect(map->mScreenEffects, "hit_fx", 0.0f, 0.0f, true);
    map->mDrops.push_back(std::make_unique<TDTowerSpecial>());
    map->mLabels->add(TDFloatingLabel::MONEY, 0.0f, 0.0f);
    // The shown gold starts at 0 while the wallet holds 100, which gives the counter something to
    // climb to during the pause.
    map->mWallet->mDisplayedGold = 0;
    map->mSpeed = 0.0f;
    const float marker = map->mEnemyMarker->mTime;
    const float game = map->mGameTime;
    step(kFrame, 2);
    EXPECT_FLOAT_EQ(u->mPathX, x);
    EXPECT_EQ(counted->updates, 0);
    EXPECT_FLOAT_EQ(effect->mAge, 0.0f);
    EXPECT_FLOAT_EQ(screen->mAge, 0.0f);
    EXPECT_FLOAT_EQ(map->mDrops[0]->mTimer, 0.0f);
    EXPECT_FLOAT_EQ(map->mLabels->mLabels[0]->mAge, 0.0f);
    EXPECT_FLOAT_EQ(map->mGameTime, game);
    // The frame time keeps the real 0.25 seconds at speed 0. The things that must go on during a
    // pause depend on it, so it must not be scaled.
    EXPECT_FLOAT_EQ(map->mFrameTime, kFrame);
    // The wallet's counter and the marker go on.
    EXPECT_EQ(map->mWallet->mDisplayedGold, 8);
    // A marker whose graphic has no frames may keep its clock still, so 1 is added in that case
    // and the check then tests nothing but the presence of the marker. With frames, the clock
    // itself must have moved on.
    EXPECT_GT(map->mEnemyMarker->mTime + (map->mEnemyMarker->frameCount() == 0 ? 1.0f : 0.0f), marker);

    // At speed 2 everything of the level gets twice the time, the drops three times.
    map->mSpeed = 2.0f;
    // One step of 0.25 at speed 2 is 0.5 of game time. Drops run at one and a half times that, so
    // the timer of the drop goes from 0 to 0.5 x 1.5 = 0.75.
    step(kFrame);
    EXPECT_EQ(counted->updates, 1);
    EXPECT_FLOAT_EQ(counted->time, 0.5f);
    EXPECT_FLOAT_EQ(effect->mAge, 0.5f);
    EXPECT_FLOAT_EQ(screen->mAge, 0.5f);
    EXPECT_FLOAT_EQ(map->mDrops[0]->mTimer, 0.75f);
    EXPECT_FLOAT_EQ(map->mGameTime, game + 0.5f);
}

// The timer of a drop gains 0.25 x 1.5 = 0.375 a frame at speed 1. Starting from 4.0, it stands at
// 4.75 after two frames and passes 5 with the third, which is when the crystal is collected.
TEST_F(Map, ALyingCrystalCollectsItselfAfterItsTime) {
    startLevel({.waves = "<waves><wave timeout='100'><m id='1'/></wave></waves>"});
    map->mWallet->mCrystals = 3;
    auto drop = std::make_unique<TDTowerSpecial>();
    drop->mState = DROP_LYING;
    drop->mTimer = 4.0f;
    // The map owns the drop from the next line on. The pointer is still read after the collection,
    // which relies on the collected drop staying in the list for that long.
    TDTowerSpecial* lying = drop.get();
    map->mDrops.push_back(std::move(drop));
    step(kFrame, 2);  // 4.75
    EXPECT_EQ(lying->mState, DROP_LYING);
    step(kFrame, 1);  // 5.125
    EXPECT_EQ(lying->mState, DROP_COLLECTED);
    EXPECT_EQ(map->mWallet->mCrystals, 4);
    // The earned count covers this one crystal and not the 3 that the wallet already held. The
    // saved progress gets the whole new balance of 4 at the moment of collection.
    EXPECT_EQ(map->mWallet->mCrystalsEarned, 1);
    EXPECT_EQ(map->mProgress->getGems(), 4);
    step(kFrame);
    EXPECT_EQ(map->mWallet->mCrystals, 4);  // once
}

TEST_F(Map, TheLastUnitAtTheGoalLosesTheLevelAndNoVictoryFollows) {
    units = "id;health;speed;cost;strength;fps;psd\n1;100;400;1;1;8;units/u\n";
    // The difficulty is set before the level starts because the starting lives come from it: 1 in
    // hardcore, against 25 in the levels of this file that leave it alone. With a strength of 1,
    // the single unit then takes the last life.
    makeMap().mDifficulty = DIFFICULTY_HARDCORE;
    startLevel({.waves = "<waves><wave><m id='1'/></wave></waves>"});
    EXPECT_FLOAT_EQ(map->mLives, 1.0f);
    for (int i = 0; i < 20 && map->mState == STATE_PLAY; ++i) step(kFrame);
    EXPECT_EQ(map->mState, STATE_RESULT_LOSE);
    EXPECT_EQ(map->mLastOutcome, TDMap::kOutcomeLost);
    EXPECT_FLOAT_EQ(map->mLives, 0.0f);
    EXPECT_EQ(recorder.soundCount("loseSound"), 1);
    EXPECT_EQ(recorder.soundCount("winSound"), 0);
    // The leak also finished the last wave, so the condition for a win could be met now. These
    // further frames show that the lost state holds and is not replaced by a win.
    step(kFrame, 4);
    EXPECT_EQ(map->mState, STATE_RESULT_LOSE);
}

TEST_F(Map, LivesAreFractionalAndGoNoLowerThanZero) {
    units = "id;health;speed;cost;strength;fps;psd\n1;100;400;1;0.5;8;units/u\n2;100;400;1;30;8;units/u\n";
    startLevel({.waves = "<waves><wave><m id='1'/></wave><wave><m id='2'/></wave></waves>"});
    // This waits for the first wave to finish, when the leak of strength 0.5 has been counted: 25
    // - 0.5 = 24.5. The limit is 12 frames, 3 seconds.
    for (int i = 0; i < 12 && map->mWaves->mFinishedGroups == 0; ++i) step(kFrame);
    EXPECT_FLOAT_EQ(map->mLives, 24.5f);
    // The statistic holds whole lives, so a loss of half a life leaves it at 0.
    EXPECT_EQ(map->mWallet->mLivesLost, 0);
    for (int i = 0; i < 20 && map->mState == STATE_PLAY; ++i) step(kFrame);
    EXPECT_EQ(map->mState, STATE_RESULT_LOSE);
    EXPECT_FLOAT_EQ(map->mLives, 0.0f);
    // The statistic takes the full strength of the unit, 30, although 24.5 lives were left to
    // lose. The lives are cut off at zero and this count is not.
    EXPECT_EQ(map->mWallet->mLivesLost, 30);
    // One more at the goal with no lives left changes nothing.
    TDUnit* late = map->spawnUnit(map->mWaves->mWaves[0]->addEntry(1, 1, 0.0f, TDWaveSpawn::ALIVE),
                                  map->mGraph.findSpawnPoint());
    ASSERT_NE(late, nullptr);
    map->onUnitReachedGoal(*late);
    EXPECT_FLOAT_EQ(map->mLives, 0.0f);
    EXPECT_EQ(recorder.soundCount("loseSound"), 1);
}

TEST_F(Map, OutsideThePlayStateAContextMenuClosesAndTheLevelWaits) {
    startLevel({.waves = "<waves><wave><m id='1'/></wave></waves>"});
    step(kFrame, 3);
    const float x = unit(0)->mPathX;
    map->mContextMenu = std::make_unique<TDContextMenu>(*map);
    map->openPauseMenu();
    EXPECT_EQ(map->mState, STATE_PAUSE);
    EXPECT_FLOAT_EQ(map->mSpeed, 0.0f);
    // The menu is closed by the map's next update and not by openPauseMenu() itself, so one update
    // has to run before the check.
    map->update(kFrame);
    EXPECT_EQ(map->mContextMenu, nullptr);
    // Speed 0 alone would hold the unit still. Putting the speed back to 1 shows that the pause
    // state by itself stops the level.
    map->mSpeed = 1.0f;
    step(kFrame, 2);
    EXPECT_FLOAT_EQ(unit(0)->mPathX, x);
}

TEST_F(Map, AMarkedUnitIsForgottenWhenItDies) {
    // The second wave, with its long timeout, keeps the level in play after the one unit on the
    // field has died, so the frames below are ordinary ones.
    startLevel({.waves = "<waves><wave><m id='1'/></wave><wave timeout='100'><m id='1'/></wave></waves>"});
    step(kFrame, 3);
    map->mSelectedUnit = unit(0);
    unit(0)->takeDamage(1e6f);
    step(kFrame);  // it dies
    // In the frame of its death the unit is still in the list as a dying one, so the mark may
    // point to it. The mark has to be cleared by the next update, before the unit is deleted and
    // the pointer dangles.
    EXPECT_EQ(map->mSelectedUnit, unit(0));
    step(kFrame);
    EXPECT_EQ(map->mSelectedUnit, nullptr);
}

TEST_F(Map, ALevelThatCannotBeReadOrWalkedIsNeverPlayed) {
    makeMap();
    // This file does not exist, so the start fails at reading. The second half of the test gets
    // past reading and fails because the path is broken.
    map->mLevelFile = u"td/levels_normal/missing.xml";
    EXPECT_FALSE(map->startLevel());
    EXPECT_EQ(map->mState, STATE_LEVEL_SELECT);
    // The link joins points 0 and 1, but the goal is point 2 and no link leads there. The file is
    // readable, yet no route runs from the spawn to the goal.
    Put("td/levels_normal/cut.xml",
        "<map><li>td/data/maps/test/layers.xml</li><points><p id='0' x='0' y='0'><param name='spawn' "
        "value='1'/></p>"
        "<p id='1' x='100' y='0'/><p id='2' x='300' y='0'><param name='goal' value='1'/></p></points>"
        "<links><l sid='0' eid='1' anchor_x='50' anchor_y='0'/></links><waves><wave><m "
        "id='1'/></wave></waves></map>");
    map->mLevelFile = u"td/levels_normal/cut.xml";
    EXPECT_FALSE(map->startLevel());
    // The player is back at the level selection; nothing of the level plays or ends.
    EXPECT_EQ(map->mState, STATE_LEVEL_SELECT);
    step(kFrame, 4);
    EXPECT_EQ(map->mState, STATE_LEVEL_SELECT);
    // A level with no units and no waves could pass for a finished one, so the outcome is checked
    // as well as the state.
    EXPECT_EQ(map->mLastOutcome, TDMap::kOutcomeNone);
    EXPECT_TRUE(LogMentions("not started"));
}

TEST_F(Map, OpeningALevelNamesItsFileAndTellsTheTutorial) {
    // This is the smallest level that can be walked: one spawn, one goal, one link and one unit.
    // The same text is stored under both names, so the two openings differ by difficulty and
    // numbers alone.
    const std::string level =
        "<map><li>td/data/maps/test/layers.xml</li><points><p id='0' x='0' y='0'><param name='spawn' "
        "value='1'/></p><p id='1' x='100' y='0'><param name='goal' value='1'/></p></points>"
        "<links><l sid='0' eid='1' anchor_x='50' anchor_y='0'/></links><waves><wave><m "
        "id='1'/></wave></waves></map>";
    Put("td/levels_hardcore/level_12_03.xml", level);
    Put("td/levels_normal/level_01_05.xml", level);
    makeMap().mDifficulty = DIFFICULTY_HARDCORE;
    // Episode and level count from 0 in the map and from 1 in names, so 11 and 2 become 12 and 3.
    // The file name pads to two digits, 12_03, while the event name does not, 12_3.
    map->mEpisode = 11;
    map->mLevel = 2;
    map->openLevel();
    EXPECT_EQ(testfile::N(map->mLevelFile), "td/levels_hardcore/level_12_03.xml");
    EXPECT_EQ(recorder.events.back(), "level_12_3_start");
    map->mDifficulty = DIFFICULTY_NORMAL;
    map->mEpisode = 0;
    map->mLevel = 4;
    map->openLevel();
    EXPECT_EQ(testfile::N(map->mLevelFile), "td/levels_normal/level_01_05.xml");
    EXPECT_EQ(recorder.events.back(), "level_1_5_start");
}

// A screen that says when it is drawn.
class DrawnWindow : public HUDWindow {
public:
    // The log is borrowed and not owned. It is written to in draw(), so it must outlive the last
    // frame that is drawn with this window open.
    DrawnWindow(std::string name, int layer, std::vector<std::string>* log)
        : mName(std::move(name)), mLog(log) {
        // The layer belongs to the base class, so it cannot stand in the initializer list and is
        // assigned here.
        mDrawLayer = layer;
    }
    // The graphics pointer is not used, so the window works with whatever drawFrame() passes on.
    void draw(render::Graphics*) override { mLog->push_back(mName); }

private:
    std::string mName;
    std::vector<std::string>* mLog;
};

TEST_F(Map, TheStackedScreensAreDrawnInEveryStateByTheirLayer) {
    makeMap();
    std::vector<std::string> drawnWindows;
    // The upper window is opened first on purpose. If drawing followed the order of opening, the
    // log would read over, under; sorting by layer turns it round so that layer 0 lies beneath
    // layer 1.
    map->mHud->openWindow(std::make_unique<DrawnWindow>("over", 1, &drawnWindows));
    map->mHud->openWindow(std::make_unique<DrawnWindow>("under", 0, &drawnWindows));
    map->mState = STATE_MAIN_MENU;
    map->update(kFrame);
    drawFrame();
    EXPECT_EQ(drawnWindows, (std::vector<std::string>{"under", "over"}));
}

TEST_F(Map, AScriptedLevel) {
    // Wave 0: two fast units that get through and a slow one that is shot; wave
    // 1: two slow ones killed a quarter second apart (a combo) and a third later,
    // which ends the level and pays the wave's wipe award.
    units =
        "id;health;speed;cost;strength;fps;psd\n"
        "1;100;400;10;2;8;units/u\n"
        "2;100;20;7;1;8;units/u\n";
    startLevel(
        {.budget = 150,
         .waves = "<waves timeout='1'><wave><m id='1'/><m id='1' x='45'/><m id='2' x='90'/></wave>"
                  "<wave wipeAward='25'><m id='2'/><m id='2' x='22.5'/><m id='2' x='180'/></wave></waves>"});
    EXPECT_EQ(map->mWallet->mGold, 150);
    EXPECT_FLOAT_EQ(map->mLives, 25.0f);

    std::vector<std::string> script;
    // Each note records gold, lives and units at one moment, and the notes are compared together
    // at the end, so a failure shows the whole course of the level. Casting the lives loses
    // nothing here because the units take whole lives.
    auto note = [&](const std::string& what) {
        script.push_back(what + ": gold " + std::to_string(map->mWallet->mGold) + ", lives " +
                         std::to_string(static_cast<int>(map->mLives)) + ", units " +
                         std::to_string(unitCount()));
    };
    // The two fast units take 2 lives each, 25 - 4 = 21. A unit that gets through pays nothing, so
    // the gold stays at 150.
    step(kFrame, 16);
    note("4 s, the fast ones are through");
    unit(0)->takeDamage(1e6f);
    step(kFrame, 12);
    note("7 s, wave 1 is out");
    unit(0)->takeDamage(1e6f);
    step(kFrame);
    // The first victim is still in the list as a dying unit one frame after the hit, so the second
    // target is at index 1 and not at index 0.
    unit(1)->takeDamage(1e6f);
    step(kFrame, 8);
    note("9 s, the combo is paid");
    // The last unit of wave 1 has the largest x and comes out later than the other two. The loop
    // waits for it, for at most 20 frames, before it is shot.
    for (int i = 0; i < 20 && unitCount() < 1; ++i) step(kFrame);
    unit(0)->takeDamage(1e6f);
    for (int i = 0; i < 20 && map->mState == STATE_PLAY; ++i) step(kFrame);
    note("the end");
    EXPECT_EQ(script, (std::vector<std::string>{"4 s, the fast ones are through: gold 150, lives 21, units 1",
                                                "7 s, wave 1 is out: gold 157, lives 21, units 2",
                                                // 7 + 7 and the combo int(2 x 1.3 + 0.5) = 3
                                                "9 s, the combo is paid: gold 174, lives 21, units 0",
                                                // 7 and the wipe award 25
                                                "the end: gold 206, lives 21, units 0"}));
    EXPECT_EQ(map->mState, STATE_RESULT_WIN);
    // The four kills at 7 make 28. Combo gold is booked apart, and the wipe award of 25 is in
    // neither figure: 150 + 28 + 3 + 25 = 206.
    EXPECT_EQ(map->mWallet->mKillGold, 28);
    EXPECT_EQ(map->mWallet->mComboGold, 3);
    EXPECT_EQ(map->mWallet->mUnitsLeaked, 2);
    EXPECT_EQ(map->mWallet->mLivesLost, 4);
    EXPECT_EQ(recorder.eventCount("wave_0_end"), 1);
    EXPECT_EQ(recorder.eventCount("wave_1_end"), 1);
    EXPECT_EQ(recorder.soundCount("enemy2die"), 4);
    EXPECT_EQ(recorder.soundCount("winSound"), 1);

    // A restart plays the same level from its start.
    map->startLevel();
    EXPECT_EQ(map->mState, STATE_PLAY);
    EXPECT_EQ(map->mWallet->mGold, 150);
    EXPECT_FLOAT_EQ(map->mLives, 25.0f);
    EXPECT_EQ(unitCount(), 0u);
    EXPECT_EQ(map->mWaves->mFinishedGroups, 0);
    // The wave has its three entries again, not six, so starting anew rebuilds the waves and does
    // not add to the old ones.
    EXPECT_EQ(map->mWaves->mWaves[1]->mEntries.size(), 3u);
}

}  // namespace
