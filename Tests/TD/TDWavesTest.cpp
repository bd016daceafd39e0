// The waves of a level: reading the "waves" element, the timelines of running
// waves, linked waves, the ends of wave groups, victory, wipe awards, crystal
// drops and the hint time.
#include <tinyxml2.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Source/TD/TDMap.h"
#include "Source/TD/TDMapPoint.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDTowerSpecial.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWallet.h"
#include "Source/TD/TDWaveHint.h"
#include "Source/TD/TDWaves.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

// Each wave as "timeout/spawn/wipe/scale/linked: id.upgrade@x,y id.upgrade@x,y".
std::vector<std::string> Describe(const TDWaveList& waves) {
    std::vector<std::string> out;
    for (const auto& wave : waves) {
        std::ostringstream line;
        // The stream's default format drops trailing zeros, so whole coordinates appear as "90"
        // and fractions as "-45.5". The expected strings rely on this.
        line << wave->mTimeout << "/" << wave->mSpawn << "/" << wave->mWipeAward << "/" << wave->mScale << "/"
             << wave->mLinked << ":";
        for (const auto& e : wave->mEntries)
            line << " " << e->mId << "." << e->mUpgrade << "@" << e->mX << "," << e->mY;
        out.push_back(line.str());
    }
    return out;
}

// The timeout is the one of the "waves" element as read, fraction included. The strings are what
// Describe gives, where the same timeout has already been added to each wave.
struct ReadCase {
    const char* name;
    const char* xml;
    float timeout;
    std::vector<std::string> waves;
};

// A wave's timeout is its own whole number plus the floor of the one on "waves": 5 with 2.9 gives
// 7, and "3.9s" with -0.5 gives 3 - 1 = 2. The largest int with 3e9 added stays at 2147483647
// instead of wrapping.
TEST(WavesFile, ReadsEveryWaveAndEntry) {
    // clang-format off
    const ReadCase cases[] = {
        {.name = "defaults", .xml = "<waves><wave><mob/></wave></waves>", .timeout = 0,
         .waves = {"0/0/0/1/-1: 0.0@0,0"}},
        {.name = "all attributes, the waves' whole seconds added",
         .xml = "<waves timeout='2.9'><wave timeout='5' spawn='4' wipeAward='50' scale='2' linked='-1'>"
                "<m id='3' upgrade='2' x='90' y='-130'/><other id='7' x='-45.5'/></wave></waves>",
         .timeout = 2.9f, .waves = {"7/4/50/2/-1: 3.2@90,-130 7.0@-45.5,0"}},
        {.name = "scale 0 is 1, a scale that is no number too",
         .xml = "<waves><wave scale='0'><m/></wave><wave scale='x'><m/></wave></waves>", .timeout = 0,
         .waves = {"0/0/0/1/-1: 0.0@0,0", "0/0/0/1/-1: 0.0@0,0"}},
        {.name = "numbers as far as they go; a negative waves timeout rounds down",
         .xml = "<waves timeout='-0.5'><wave timeout='3.9s' spawn=' 2x'><m id='12abc' x='1e1'/></wave></waves>",
         .timeout = -0.5f, .waves = {"2/2/0/1/-1: 12.0@10,0"}},
        {.name = "the first <wave> and everything after it, whatever its name",
         .xml = "<waves><intro><m/></intro><wave><m id='1'/></wave><extra><m id='2'/></extra></waves>",
         .timeout = 0, .waves = {"0/0/0/1/-1: 1.0@0,0", "0/0/0/1/-1: 2.0@0,0"}},
        {.name = "waves without entries are dropped", .xml = "<waves><wave/><wave><m id='5'/></wave><wave/></waves>",
         .timeout = 0, .waves = {"0/0/0/1/-1: 5.0@0,0"}},
        {.name = "no waves", .xml = "<waves timeout='9'/>", .timeout = 9, .waves = {}},
        {.name = "a timeout past the range stays the largest",
         .xml = "<waves timeout='3e9'><wave timeout='2147483647'><m/></wave></waves>", .timeout = 3e9f,
         .waves = {"2147483647/0/0/1/-1: 0.0@0,0"}},
    };
    // clang-format on
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(c.xml), tinyxml2::XML_SUCCESS);
        TDWaveList waves;
        // Starts at a value no case expects, so the cases with 0 show that readWaves writes the
        // timeout even when the attribute is absent.
        float timeout = -1.0f;
        readWaves(document.RootElement(), waves, timeout);
        EXPECT_FLOAT_EQ(timeout, c.timeout);
        EXPECT_EQ(Describe(waves), c.waves);
        for (const auto& wave : waves) {
            for (const auto& entry : wave->mEntries) {
                // Each entry points back at the wave object itself and not at a slot in the list,
                // so the pointer holds while the list grows.
                EXPECT_EQ(entry->mWave, wave.get());
                EXPECT_EQ(entry->mState, TDWaveSpawn::WAITING);
                EXPECT_FALSE(entry->mSpawned);
            }
        }
    }
}

// The expected links are indices into the list after empty waves were dropped, while those in the
// layout count the waves of the file. "- e e:1 e:1" therefore gives -1, 0, 0: the file's wave 1
// has become wave 0.
struct LinkCase {
    const char* name;
    const char* waves;  // each wave: 'e' with an entry, '-' empty; its link after ':' when it has one
    std::vector<int> linked;
};

// Links are followed to their end, so a wave stores the one that really starts it: in "e e:0 e:1"
// the third wave names the second, which names the first, and gets 0. A link that ends nowhere or
// comes back to itself turns into -1, or the wave would wait for a start that cannot come.
TEST(WavesFile, LinksNameTheWavesOfTheFileAndLeadToAWaveThatStartsOnItsOwn) {
    // clang-format off
    const LinkCase cases[] = {
        {.name = "no links", .waves = "e e e", .linked = {-1, -1, -1}},
        {.name = "a link to an earlier wave", .waves = "e e:0 e", .linked = {-1, 0, -1}},
        {.name = "an empty wave before: links count the file's waves", .waves = "- e e:1 e:1", .linked = {-1, 0, 0}},
        {.name = "a link to an empty wave starts on its own", .waves = "e - e:1", .linked = {-1, -1}},
        {.name = "a link to itself starts on its own", .waves = "e e:1", .linked = {-1, -1}},
        {.name = "a link past the file starts on its own", .waves = "e e:7 e:-3", .linked = {-1, -1, -1}},
        {.name = "a link to a later wave stays", .waves = "e:1 e", .linked = {1, -1}},
        {.name = "a chain leads to its first wave", .waves = "e e:0 e:1", .linked = {-1, 0, 0}},
        {.name = "a circle starts on its own", .waves = "e:1 e:0 e", .linked = {-1, -1, -1}},
    };
    // clang-format on
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string xml = "<waves>";
        std::string layout = c.waves;
        for (std::size_t i = 0; i < layout.size();) {
            // The last wave has no space after it, so find returns npos and min turns that into
            // the end of the text. The loop then ends because i moves one past it.
            const std::size_t end = std::min(layout.find(' ', i), layout.size());
            const std::string wave = layout.substr(i, end - i);
            xml += "<wave";
            // A link needs at least three characters, as in "e:1". Cutting off the first two keeps
            // the sign of "e:-3".
            if (wave.size() > 2) xml += " linked='" + wave.substr(2) + "'";
            xml += wave[0] == 'e' ? "><m/></wave>" : "/>";
            i = end + 1;
        }
        xml += "</waves>";
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
        TDWaveList waves;
        float timeout = 0.0f;
        readWaves(document.RootElement(), waves, timeout);
        std::vector<int> linked;
        for (const auto& wave : waves) linked.push_back(wave->mLinked);
        EXPECT_EQ(linked, c.linked);
    }
}

// Shares the ways of driving a level: startLevel builds the map from a LevelSpec, updates move it
// on frame by frame, and the tests read the state of its waves, wallet and hint. A test that needs
// other units sets the table before startLevel.
class Waves : public tdtest::WorldTest {
protected:
    // The wave clock at which each unit of the level appeared, in spawn order.
    std::vector<float> spawnClocks(const std::string& waves, float dt, int frames) {
        LevelSpec level;
        level.waves = waves;
        startLevel(level);
        std::vector<float> clocks;
        // The number of units already noted. This works while units are only appended, so the run
        // has to end before one leaves the list.
        std::size_t seen = 0;
        float clock = 0.0f;
        for (int i = 0; i < frames; ++i) {
            map->update(dt);
            // Added after the update, so a unit that appears in the first frame is noted at dt and
            // not at 0.
            clock += dt;
            for (; seen < map->mWaves->mUnits.size(); ++seen) clocks.push_back(clock);
        }
        return clocks;
    }
    // Every unit on the map dies at once.
    void killAll() {
        // The loop walks the live list, so takeDamage must not remove a unit from it. The dead
        // leave during later updates, which is why the tests step on after this call.
        for (const auto& u : map->mWaves->mUnits) u->takeDamage(1e6f);
    }
    using LevelSpec = tdtest::LevelSpec;
};

struct TimelineCase {
    const char* name;
    const char* waves;
    std::vector<float> spawns;  // seconds of play at which the units appear
};

// An entry is due at timeout + x / 45 * scale on the wave clock: x 90 with scale 2 and timeout 7
// gives 7 + 2 * 2 = 11. The clock lags one frame of 0.25 s behind play, hence 11.25. An entry at x
// 10 is due at 0.22 and appears with the one at 0, in the first frame that reaches both.
TEST_F(Waves, EntriesSpawnWhenTheirWaveClockReachesTheirPlace) {
    // The first wave starts in the first frame of play; its clock runs from the second.
    // clang-format off
    const TimelineCase cases[] = {
        {.name = "waves timeout 2.9 and wave timeout 5: x 0 at 7",
         .waves = "<waves timeout='2.9'><wave timeout='5'><m id='1' y='-65'/></wave></waves>", .spawns = {7.25f}},
        {.name = "x 90 with scale 2 at 11",
         .waves = "<waves timeout='2.9'><wave timeout='5' scale='2'><m id='1' x='90' y='-65'/></wave></waves>",
         .spawns = {11.25f}},
        {.name = "several in one frame, in list order",
         .waves = "<waves><wave><m id='1' x='45'/><m id='1' x='0'/><m id='1' x='10'/></wave></waves>",
         .spawns = {0.5f, 0.5f, 1.25f}},
        {.name = "a negative place is due before the timeout",
         .waves = "<waves><wave timeout='2'><m id='1' x='-45'/></wave></waves>", .spawns = {1.25f}},
    };
    // clang-format on
    for (const TimelineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(spawnClocks(c.waves, kFrame, 60), c.spawns);
        // Drops the level before the next case builds its own.
        map.reset();
    }
}

TEST_F(Waves, SpawningTellsTheTutorialTheWaveAndTheUnitsIndex) {
    // Four frames bring the wave clock to 0.75 s: past the entry at 0, but short of the one at x
    // 45, which is due at 1 s. The next update reaches it.
    spawnClocks("<waves><wave><m id='1'/><m id='1' x='45'/></wave><wave><m id='1'/></wave></waves>", kFrame,
                4);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"wave_0_spawned_0"}));
    map->update(kFrame);
    EXPECT_EQ(recorder.events.back(), "wave_0_spawned_1");
    // Holds the index of the latest unit within its wave, the same number that ends the event's
    // name.
    EXPECT_EQ(map->mWaveSpawned, 1);
    killAll();
    step(kFrame, 12);  // the dead fade out and go; the group ends; wave 1 starts
    EXPECT_EQ(recorder.eventCount("wave_0_end"), 1);
    EXPECT_EQ(map->mWaveNumber, 1);
    EXPECT_EQ(recorder.eventCount("wave_1_spawned_0"), 1);
}

TEST_F(Waves, ALinkedWaveStartsWithItsWaveAndTheGroupEndsOnce) {
    startLevel({.waves = "<waves><wave><m id='1'/></wave><wave linked='0' timeout='1'><m id='1'/></wave>"
                         "<wave><m id='1'/></wave></waves>"});
    map->update(kFrame);
    // Both waves are active from the first frame, although the linked one has a timeout of 1. A
    // link shares the start, and each wave then keeps its own timeline.
    ASSERT_EQ(map->mWaves->mActive.size(), 2u);
    EXPECT_EQ(map->mWaves->mActive[0], map->mWaves->mWaves[0].get());
    EXPECT_EQ(map->mWaves->mActive[1], map->mWaves->mWaves[1].get());
    // Six frames in all put the wave clock at 1.25 s, past the timeout of the linked wave, so both
    // units are out before they are killed.
    step(kFrame, 5);
    EXPECT_EQ(unitCount(), 2u);
    killAll();
    step(kFrame, 12);
    // The event carries the number of the wave that led the group, and mFinishedGroups counts
    // groups and not waves: two waves are over here, but both are counted as one.
    EXPECT_EQ(recorder.eventCount("wave_0_end"), 1);
    EXPECT_EQ(map->mWaves->mFinishedGroups, 1);
    // The linked wave is skipped; the third starts as the second group.
    EXPECT_EQ(map->mWaves->mNextWave, 2);
    ASSERT_EQ(map->mWaves->mActive.size(), 1u);
    EXPECT_EQ(map->mWaves->mActive[0], map->mWaves->mWaves[2].get());
}

TEST_F(Waves, VictoryComesAtTheEndOfTheLastWaveOnly) {
    startLevel({.waves = "<waves><wave><m id='1'/></wave><wave><m id='1'/></wave></waves>"});
    // The wave starts in the first frame and spawns in the second. Killing earlier would find no
    // units.
    step(kFrame, 2);
    killAll();
    step(kFrame, 12);
    EXPECT_EQ(map->mWaves->mFinishedGroups, 1);
    EXPECT_EQ(map->mState, STATE_PLAY);  // the second wave is running
    step(kFrame, 2);
    killAll();
    // Stops in the frame where play ends, so the checks see the result at once. The cap of 20
    // keeps a level that does not end from hanging the test.
    for (int i = 0; i < 20 && map->mState == STATE_PLAY; ++i) step(kFrame);
    EXPECT_EQ(map->mState, STATE_RESULT_WIN);
    EXPECT_EQ(map->mLastOutcome, TDMap::kOutcomeWon);
    EXPECT_EQ(recorder.soundCount("winSound"), 1);
    EXPECT_EQ(recorder.eventCount("wave_1_end"), 1);
}

// The only wave has no entries and is dropped while reading, so there is nothing to wait for and
// the first update decides the level.
TEST_F(Waves, ALevelWithoutWavesIsWonInItsFirstFrame) {
    startLevel({.waves = "<waves><wave/></waves>"});
    map->update(kFrame);
    EXPECT_EQ(map->mState, STATE_RESULT_WIN);
}

TEST_F(Waves, AWipeAwardIsPaidOnceWhenTheLastUnitOfTheWaveDies) {
    units = "id;health;speed;cost;strength;fps;psd\n1;100;40;0;1;8;units/u\n";
    // With no budget and units of cost 0 the gold stays at 0 until the award. The second wave,
    // which is due only after 100 s, keeps the level in play for the later checks.
    startLevel({.budget = 0,
                .waves = "<waves><wave wipeAward='50'><m id='1'/><m id='1' x='45'/></wave>"
                         "<wave timeout='100'><m id='1'/></wave></waves>"});
    // The entry at x 45 appears in the fifth frame, at 1.25 s, so six frames bring out both units.
    step(kFrame, 6);
    ASSERT_EQ(unitCount(), 2u);
    unit(0)->takeDamage(1e6f);
    step(kFrame, 12);
    EXPECT_EQ(map->mWallet->mGold, 0);
    // The first unit has left the list by now, so index 0 is the second one, the last of its wave.
    unit(0)->takeDamage(1e6f);
    step(kFrame, 12);
    EXPECT_EQ(map->mWallet->mGold, 50);
    // A unit a portal or a raiser adds later to the paid wave pays nothing more.
    TDWaveProto& wave = *map->mWaves->mWaves[0];
    // The entry begins as ALIVE and not as WAITING, because spawnUnit puts its unit on the map
    // here and the wave clock must not spawn it again.
    map->spawnUnit(wave.addEntry(1, 1, -65.0f, TDWaveSpawn::ALIVE), map->mGraph.findSpawnPoint());
    step(kFrame);
    unit(0)->takeDamage(1e6f);
    step(kFrame, 12);
    EXPECT_EQ(map->mWallet->mGold, 50);
}

TEST_F(Waves, AWaveThatLostAUnitAtTheGoalPaysNoWipeAward) {
    // The speeds of 400 and 10 separate the two: within eight frames the first reaches the goal
    // while the second is still on its way and can be killed.
    units = "id;health;speed;cost;strength;fps;psd\n1;100;400;0;1;8;units/u\n2;100;10;0;1;8;units/u\n";
    startLevel({.budget = 0, .waves = "<waves><wave wipeAward='50'><m id='1'/><m id='2'/></wave></waves>"});
    step(kFrame, 8);  // the fast one is through
    EXPECT_EQ(map->mLives, 24.0f);
    ASSERT_EQ(unitCount(), 1u);
    unit(0)->takeDamage(1e6f);
    for (int i = 0; i < 20 && map->mState == STATE_PLAY; ++i) step(kFrame);
    // The wave is over and the level won, yet killing the rest does not make up for the unit that
    // got through.
    EXPECT_EQ(map->mWallet->mGold, 0);
    EXPECT_EQ(map->mState, STATE_RESULT_WIN);
}

struct DropCase {
    const char* name;
    bool feature;
    int chance;
    std::size_t drops;
};

// Chances of 100 and 0 leave nothing to luck, so exact counts can be expected without fixing a
// random seed. All three units have x 0 and are out after two frames.
TEST_F(Waves, KilledUnitsDropCrystalsByTheirChanceOnlyWithTheFeature) {
    // clang-format off
    const DropCase cases[] = {
        {.name = "feature on, certain", .feature = true, .chance = 100, .drops = 3},
        {.name = "feature off", .feature = false, .chance = 100, .drops = 0},
        {.name = "chance 0 never drops", .feature = true, .chance = 0, .drops = 0},
    };
    // clang-format on
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        units = "id;health;speed;cost;strength;fps;psd;dropChance\n1;100;10;0;1;8;units/u;" +
                std::to_string(c.chance) + "\n";
        // A second wave keeps the level going (a victory credits the drops and clears them).
        startLevel({.waves = "<waves><wave><m id='1'/><m id='1'/><m id='1'/></wave>"
                             "<wave timeout='100'><m id='1'/></wave></waves>"});
        // The switch is set on the running map, after startLevel and before the first unit dies.
        // The events are cleared next, so the count below covers this run alone.
        map->mFeatures.dropsOnMobDead = c.feature;
        recorder.events.clear();
        step(kFrame, 2);
        killAll();
        step(kFrame, 12);
        EXPECT_EQ(map->mDrops.size(), c.drops);
        EXPECT_EQ(recorder.eventCount("premium_points_dropped"), static_cast<int>(c.drops));
        map.reset();
    }
}

// The expected time is on the wave clock, like the due time of an entry, and not in seconds of
// play.
struct HintCase {
    const char* name;
    const char* waves;
    float time;
};

// The hint time is the smallest timeout + x / 45 * scale over all entries of the running waves.
// With timeout 3, scale 2 and x -45 that is 3 - 2 = 1; two linked waves with 3 and 5 give 3.
TEST_F(Waves, TheHintTimeIsTheEarliestStartOfTheRunningWaves) {
    // clang-format off
    const HintCase cases[] = {
        {.name = "entries at 0 and later: the smallest timeout",
         .waves = "<waves><wave timeout='3'><m x='0'/><m x='90'/></wave><wave linked='0' timeout='5'><m/></wave></waves>",
         .time = 3.0f},
        {.name = "an entry at -45 is a second earlier", .waves = "<waves><wave timeout='3'><m x='-45'/></wave></waves>",
         .time = 2.0f},
        {.name = "the scale stretches it as it stretches the spawn",
         .waves = "<waves><wave timeout='3' scale='2'><m x='-45'/></wave></waves>", .time = 1.0f},
    };
    // clang-format on
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.name);
        startLevel({.waves = c.waves});
        // One update is needed first: it starts the waves, and only running ones count for the
        // hint.
        map->update(kFrame);
        EXPECT_FLOAT_EQ(map->mWaves->hintTime(), c.time);
        // The hint on the map must have taken over the same time, as that decides when its icons
        // go.
        EXPECT_FLOAT_EQ(map->mWaveHint->mTime, c.time);
        map.reset();
    }
    // With no wave running there is no minimum to take, and hintTime returns this large value
    // instead.
    startLevel({.waves = "<waves/>"});
    EXPECT_FLOAT_EQ(map->mWaves->hintTime(), 1e7f);
}

TEST_F(Waves, TheHintShowsTheEntryUntilTheWaveClockReachesItsTime) {
    startLevel({.points = "<point id='1' x='-200' y='300'><param name='spawn' value='1'/></point>"
                          "<point id='2' x='100' y='300'/>"
                          "<point id='3' x='400' y='300'><param name='goal' value='1'/></point>",
                .links = "<link sid='1' eid='2' anchor_x='-50' anchor_y='300'/>"
                         "<link sid='2' eid='3' anchor_x='250' anchor_y='300'/>",
                .waves = "<waves><wave timeout='1' spawn='1'><m/></wave></waves>"});
    // Starting the wave is what places the icon, so this single frame is enough to check it.
    map->update(kFrame);
    ASSERT_EQ(map->mWaveHint->mIcons.size(), 1u);
    // Toward the next point, where the way enters the play area (no image: width 0).
    EXPECT_FLOAT_EQ(map->mWaveHint->mIcons[0]->mRect.x, 10.0f);
    EXPECT_FLOAT_EQ(map->mWaveHint->mIcons[0]->mRect.y, 300.0f);
    // Three frames of play leave the icon up, and the fourth takes it away.
    step(kFrame, 2);
    EXPECT_FALSE(map->mWaveHint->empty());
    step(kFrame);
    EXPECT_TRUE(map->mWaveHint->empty());
}

TEST_F(Waves, EntriesAddedDuringPlayGoWhenTheWavesAreReset) {
    startLevel({.waves = "<waves><wave><m id='1' x='-1'/></wave></waves>"});
    step(kFrame, 2);
    TDWaveProto& wave = *map->mWaves->mWaves[0];
    // Added while the level runs, the way a portal or a raiser does it, so it is not part of what
    // the file described.
    wave.addEntry(1, 1, 0.0f, TDWaveSpawn::SPAWNED);
    ASSERT_EQ(wave.mEntries.size(), 2u);
    // Keeps the wave objects and puts them back to their start, so the reference taken above stays
    // valid.
    map->mWaves->reset();
    // The file's entry at x = -1 stays.
    ASSERT_EQ(wave.mEntries.size(), 1u);
    EXPECT_EQ(wave.mEntries[0]->mState, TDWaveSpawn::WAITING);
    // State and flag both have to go back, or the entry would not be spawned when the level is
    // played again.
    EXPECT_FALSE(wave.mEntries[0]->mSpawned);
    EXPECT_EQ(unitCount(), 0u);
    EXPECT_EQ(wave.mState, TDWaveProto::WAITING);
}

// An entry counts as over once it is KILLED. If one without a unit stayed open, its group would
// not end and the level could not be won, so a failed spawn closes it and logs the missing
// prototype.
TEST_F(Waves, AnEntryWhoseUnitCannotBeMadeIsOverSoTheLevelStillEnds) {
    startLevel({.waves = "<waves><wave><m id='404'/></wave></waves>"});
    for (int i = 0; i < 10 && map->mState == STATE_PLAY; ++i) step(kFrame);
    EXPECT_EQ(map->mState, STATE_RESULT_WIN);
    EXPECT_TRUE(LogMentions("no prototype 404"));
    EXPECT_EQ(map->mWaves->mWaves[0]->mEntries[0]->mState, TDWaveSpawn::KILLED);
}

}  // namespace

namespace {

// Tests the hint by itself, without a level: points and images are made by hand, so each position
// follows from the numbers of its case.
class WaveHint : public tdtest::DrawTest {};

// The point q is used only when toward is set. The expected x and y are the centre of the icon, in
// whole pixels.
struct HintPlaceCase {
    const char* name;
    float px, py;
    bool toward;
    float qx, qy;
    float x, y;
};

TEST_F(WaveHint, IconsSitWhereTheWayEntersThePlayArea) {
    // Half of 64 is the 32 seen in the results: addAt keeps the whole icon in view, so x 1500
    // becomes 992 and x -5 becomes 32. addToward walks from p in steps of one pixel, so -200
    // reaches 42 after 242 of them. It does not pull the result into view: walking away from -500
    // ends at -799. Equal points give no direction, so the icon stays at -10.
    std::unique_ptr<render::ImageHandle> image = fakeImage("hint", 64, 64);
    // clang-format off
    const HintPlaceCase cases[] = {
        {.name = "a point far outside, kept in the view", .px = 1500, .py = 50, .toward = false, .qx = 0, .qy = 0,
         .x = 992, .y = 132},
        {.name = "inside, left as it is", .px = 400, .py = 300.7f, .toward = false, .qx = 0, .qy = 0, .x = 400,
         .y = 300},
        {.name = "below the bottom bar", .px = -5, .py = 700, .toward = false, .qx = 0, .qy = 0, .x = 32, .y = 636},
        {.name = "from the left toward the next point", .px = -200, .py = 300, .toward = true, .qx = 100,
         .qy = 300, .x = 42, .y = 300},
        {.name = "never entering: the last of 299 steps", .px = -500, .py = 300, .toward = true, .qx = -600,
         .qy = 300, .x = -799, .y = 300},
        {.name = "the same point: the raw difference", .px = -10, .py = 300, .toward = true, .qx = -10, .qy = 300,
         .x = -10, .y = 300},
    };
    // clang-format on
    for (const HintPlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The hint gets a plain pointer and the test keeps the image, which therefore has to live
        // longer than the hint.
        TDWaveHint hint(image.get());
        const TDMapPoint p(1, c.px, c.py);
        const TDMapPoint q(2, c.qx, c.qy);
        if (c.toward) {
            hint.addToward(p, q);
        } else {
            hint.addAt(p);
        }
        ASSERT_EQ(hint.mIcons.size(), 1u);
        EXPECT_FLOAT_EQ(hint.mIcons[0]->mRect.x, c.x);
        EXPECT_FLOAT_EQ(hint.mIcons[0]->mRect.y, c.y);
        EXPECT_FLOAT_EQ(hint.mIcons[0]->mRect.width, 64.0f);
        EXPECT_EQ(hint.mIcons[0]->getImage(), image.get());
        // Strictly inside the icon only.
        EXPECT_TRUE(hint.hitTest(static_cast<int>(c.x), static_cast<int>(c.y)));
        // Half the width to the right of the centre is the edge itself, which no longer counts as
        // a hit.
        EXPECT_FALSE(hint.hitTest(static_cast<int>(c.x) + 32, static_cast<int>(c.y)));
    }
    // Without icons there is nothing to hit, even though the hint has an image.
    TDWaveHint empty(image.get());
    EXPECT_FALSE(empty.hitTest(10, 10));
}

}  // namespace
