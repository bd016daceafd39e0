// The tower unlock sheet: lists built from the running list, -1 for every
// tower, the queries by level, by progress and for the level intro.
#include "Source/TD/TDUnlockTable.h"

#include <gtest/gtest.h>

#include "Source/TD/ProfileProgress.h"
#include "Source/TD/Profiles.h"
#include "Tests/TD/ProfileTestSupport.h"

namespace {

using Ids = std::vector<std::int32_t>;

// One query after the load and the two lists it should give. The available list is the running
// list as it stood at that level's line, and the fresh one holds only the ids from the line
// itself. A case may also ask for a level its text never lists; both lists are then expected to be
// empty.
struct Level {
    int episode;
    int level;
    Ids available;
    Ids fresh;  // the level's own ids
};

TEST(UnlockTable, ListsFromTheRunningList) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<Level> levels;
    };
    const Case cases[] = {
        {.name = "two lines",
         .text = "0;0;1,2\n0;3;5",
         .levels = {{0, 0, {1, 2}, {1, 2}}, {0, 3, {1, 2, 5}, {5}}, {0, 1, {}, {}}}},
        {.name = "a line without towers", .text = "0;0;1\n2;4;", .levels = {{2, 4, {1}, {}}}},
        {.name = "-1 stays in force on every later line",
         .text = "0;0;1\n0;1;-1\n0;2;3\n1;0;",
         .levels =
             {{0, 0, {1}, {1}}, {0, 1, {1, -1}, {-1}}, {0, 2, {1, -1, 3}, {3}}, {1, 0, {1, -1, 3}, {}}}},
        {.name = "spaces are ignored", .text = "0 ; 1 ; 3 , 4", .levels = {{0, 1, {3, 4}, {3, 4}}}},
        {.name = "Windows line ends and blank lines",
         .text = "0;1;3,4\r\n\r\n0;2;\r\n",
         .levels = {{0, 1, {3, 4}, {3, 4}}, {0, 2, {3, 4}, {}}, {0, 0, {}, {}}}},
        {.name = "a carriage return after an empty list",
         .text = "0;0;1\n0;2;\r",
         .levels = {{0, 2, {1}, {}}}},
        {.name = "empty items and leading numbers",
         .text = "0;0;,7,,8x,\t9 ,",
         .levels = {{0, 0, {7, 8, 9}, {7, 8, 9}}}},
        {.name = "a later line of the same level replaces both lists",
         .text = "0;0;1\n0;1;2\n0;0;3",
         .levels = {{0, 0, {1, 2, 3}, {3}}, {0, 1, {1, 2}, {2}}}},
        {.name = "a missing level keeps the previous one",
         .text = "1;4;1\n2\n",
         .levels = {{1, 4, {1}, {1}}, {2, 4, {1}, {}}}},
        {.name = "further fields are ignored", .text = "0;0;1;2;3", .levels = {{0, 0, {1}, {1}}}},
        {.name = "nothing", .text = "", .levels = {{0, 0, {}, {}}}},
    };
    // For the text "0;0;1\n0;1;2\n0;0;3" the running list is 1,2,3 at the third line, so 0/0 ends
    // with that list and 3 as its only new id. Level 0/1 keeps the 1,2 it had when its own line
    // was read; a later line does not reach back into it.
    for (const Case& c : cases) {
        TDUnlockTable table;
        table.loadText(c.text);
        for (const Level& l : c.levels) {
            EXPECT_EQ(table.getAvailable(l.episode, l.level), l.available)
                << c.name << " at " << l.episode << "/" << l.level;
            EXPECT_EQ(table.getNew(l.episode, l.level), l.fresh)
                << c.name << " at " << l.episode << "/" << l.level;
        }
    }
}

TEST(UnlockTable, AvailableTowersAndTheLevelIntro) {
    TDUnlockTable table;
    table.loadText("0;0;10000\n0;2;20000\n1;0;-1\n");
    struct Case {
        int id;
        int episode;
        int level;
        bool available;
    };
    // Tower 77 stands nowhere in the sheet, so only the -1 can make it available at 1/0. At 1/1 it
    // is refused again because that level has no line: the lookup does not fall back to the level
    // before.
    const Case cases[] = {
        {.id = 10000, .episode = 0, .level = 0, .available = true},
        {.id = 20000, .episode = 0, .level = 0, .available = false},
        {.id = 20000, .episode = 0, .level = 2, .available = true},
        {.id = 10000, .episode = 0, .level = 1, .available = false},  // a level the sheet does not list
        {.id = 77, .episode = 1, .level = 0, .available = true},      // -1
        {.id = 77, .episode = 1, .level = 1, .available = false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.isTowerAvailable(c.id, c.episode, c.level), c.available)
            << c.id << " at " << c.episode << "/" << c.level;
    }

    // The 99 has to vanish, since below hardcore the call replaces what the vector held. The next
    // call likewise drops the 20000 left by this one, although 0/1 has nothing to announce.
    Ids out = {99};
    table.getNewTowers(out, 0, 2, 1);
    EXPECT_EQ(out, (Ids{20000}));
    table.getNewTowers(out, 0, 1, 0);
    EXPECT_EQ(out, Ids{});
    out = {5};
    table.getNewTowers(out, 0, 0, 3);  // hardcore announces its own towers, appended
    EXPECT_EQ(out, (Ids{5, 36, 37, 38}));
    // In hardcore the sheet's 20000 for 0/2 is not announced and the 5 stays.
    out = {5};
    table.getNewTowers(out, 0, 2, 3);
    EXPECT_EQ(out, (Ids{5}));
}

TEST(UnlockTable, AMissingSheetUnlocksNothing) {
    TDUnlockTable table;
    // A good sheet goes in first, so that tower 1 is available at 0/0 and the failed load has
    // something to drop.
    table.loadText("0;0;1");
    table.load(u"td/no_such_unlocks.csv");
    EXPECT_FALSE(table.isTowerAvailable(1, 0, 0));
    EXPECT_EQ(table.getAvailable(0, 0), Ids{});
}

// A long sheet of distinct levels costs its own size, not a copy of every id so far per line.
TEST(UnlockTable, ALongSheet) {
    // With a full copy per line, 50000 lines would hold about 1.25 billion ids, some 5 GB at four
    // bytes each. No expectation measures this; a return to copying would show as time and memory.
    std::string text;
    for (int i = 0; i < 50000; ++i) text += "0;" + std::to_string(i) + ";" + std::to_string(i) + "\n";
    TDUnlockTable table;
    table.loadText(text);
    EXPECT_TRUE(table.isTowerAvailable(0, 0, 49999));
    EXPECT_TRUE(table.isTowerAvailable(49999, 0, 49999));
    // Each id equals the level that adds it, so asking one level too early shows whether the table
    // still knows where each level's list ends.
    EXPECT_FALSE(table.isTowerAvailable(49999, 0, 49998));
}

class UnlockProgress : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is switched before the profiles load, so that the load does not pick up what
        // another test saved there.
        tdtest::UseFreshUserFolder("unlocks");
        file::Profiles::GetInstance()->Load();
        progress = std::make_unique<ProfileProgress>(&host);
    }
    // Declared before progress, which keeps a pointer to it: members are destroyed in reverse
    // order, so the host outlives its user.
    tdtest::FakeHost host;
    std::unique_ptr<ProfileProgress> progress;
};

TEST_F(UnlockProgress, UnlockedByTheFurthestProgress) {
    TDUnlockTable table;
    table.loadText("0;0;1\n0;2;2\n1;0;3\n");
    host.episodes[0] = {3, 1, true};
    host.episodes[1] = {3, 1, false};
    host.difficulty = 1;
    EXPECT_TRUE(table.isTowerUnlocked(1, *progress));  // a new profile stands at 0/0
    EXPECT_FALSE(table.isTowerUnlocked(2, *progress));

    LevelResult won;
    won.stars = 1;
    progress->saveLevelResult(0, 2, 1, won);
    EXPECT_TRUE(table.isTowerUnlocked(2, *progress));
    EXPECT_FALSE(table.isTowerUnlocked(3, *progress));
    // Only the host changes here, with no new result and no reload of the sheet, so the furthest
    // progress has to be worked out at the time of the query.
    host.episodes[1].unlocked = true;  // the highest open episode counts, at its level 0
    EXPECT_TRUE(table.isTowerUnlocked(3, *progress));
}

}  // namespace
