// The setup sheet's episode rows and the questions asked of them.
#include "Source/TD/TDEpisodeTable.h"

#include <gtest/gtest.h>

namespace {

// One table row flattened so that whole sheets can be compared and printed. The flag has a default
// so that expected rows may leave it out: {0, 12, 6, 0} expects it false.
struct Row {
    int episode;
    int levels;
    int hardcore;
    int stars;
    bool flag = false;
};

// Keeps the order in which the table iterates. The vectors are compared place by place, so
// expected rows have to be listed in that order too.
std::vector<Row> Rows(const TDEpisodeTable& table) {
    std::vector<Row> rows;
    for (const auto& [n, r] : table.rows())
        rows.push_back({n, r.levelCount, r.hardcoreLevelCount, r.starsRequired, r.flag});
    return rows;
}

// Used by the vector comparison inside EXPECT_EQ, which finds it because it sits in Row's
// namespace. A field added to Row has to be added here as well, or a difference in it would pass.
bool operator==(const Row& a, const Row& b) {
    return a.episode == b.episode && a.levels == b.levels && a.hardcore == b.hardcore && a.stars == b.stars &&
           a.flag == b.flag;
}

// googletest calls this when a comparison fails, instead of dumping bytes; a row prints as {1: 8/4
// stars 20 flag}.
void PrintTo(const Row& r, std::ostream* os) {
    *os << "{" << r.episode << ": " << r.levels << "/" << r.hardcore << " stars " << r.stars
        << (r.flag ? " flag" : "") << "}";
}

// Blanks go before numbers are read, so "1 2" gives 12, while reading stops at the first character
// that does not fit: "10.5" gives 10 and "2abc" gives 2. The last field becomes true for any of
// the nonzero values tried, 7 as well as 1. The limit of 1000 levels is inclusive and applies to
// both counts.
TEST(EpisodeTable, SheetLines) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {.name = "five fields", .text = "0;12;6;0;0", .rows = {{0, 12, 6, 0}}},
        {.name = "four fields are ignored", .text = "0;12;6;0", .rows = {}},
        {.name = "six fields are ignored", .text = "0;12;6;0;0;0", .rows = {}},
        {.name = "a header of other names is ignored",
         .text = "episode;levels;hardcore;stars\n1;8;4;20;1",
         .rows = {{1, 8, 4, 20, true}}},
        {.name = "blanks around the separators", .text = " 0 ; 12 ;6; 0 ;0 ", .rows = {{0, 12, 6, 0}}},
        {.name = "blanks inside a number", .text = "0;1 2;6;0;0", .rows = {{0, 12, 6, 0}}},
        {.name = "tabs and a carriage return", .text = "\t2;\t5;3;9;7\r\n", .rows = {{2, 5, 3, 9, true}}},
        {.name = "empty fields read 0", .text = "3;;;;", .rows = {{3, 0, 0, 0}}},
        {.name = "leading numbers", .text = "1x;10.5;2abc;-3;", .rows = {{1, 10, 2, -3}}},
        {.name = "episode -1 is ignored", .text = "-1;5;5;5;5\n-2;5;5;5;0", .rows = {{-2, 5, 5, 5}}},
        {.name = "a later line replaces", .text = "0;5;1;1;1\n0;7;2;2;0", .rows = {{0, 7, 2, 2}}},
        {.name = "empty lines", .text = "\n\n0;1;1;1;1\n\n", .rows = {{0, 1, 1, 1, true}}},
        {.name = "too many levels",
         .text = "0;1001;0;0;0\n1;0;1001;0;0\n2;1000;1000;0;0",
         .rows = {{2, 1000, 1000, 0}}},
        {.name = "nothing", .text = "", .rows = {}},
    };
    for (const Case& c : cases) {
        // A fresh table for each case, because loading adds to the rows already there.
        TDEpisodeTable table;
        table.loadText(c.text);
        EXPECT_EQ(Rows(table), c.rows) << c.name;
    }
}

TEST(EpisodeTable, ReloadingKeepsRowsTheSheetNoLongerHas) {
    TDEpisodeTable table;
    table.loadText("0;12;6;0;0\n1;8;4;20;0");
    table.loadText("1;9;4;20;0");
    EXPECT_EQ(Rows(table), (std::vector<Row>{{0, 12, 6, 0}, {1, 9, 4, 20}}));
    // A sheet that cannot be found leaves the table as it was, with both rows.
    table.load(u"td/no_such_sheet.csv");
    EXPECT_EQ(table.size(), 2);
}

TEST(EpisodeTable, Queries) {
    TDEpisodeTable table;
    // The rows are chosen for their edges: 1 has hardcore levels only, 3 is absent, 4 lies behind
    // that gap and -5 is below the first episode.
    table.loadText("0;12;6;0;0\n1;0;4;0;0\n2;8;4;30;0\n4;5;5;0;0\n-5;3;3;0;0");
    // The last two fields are the answers for a player with 0 and with 30 stars. Episode 2 asks
    // for 30, so exactly 30 is enough. Episode 1 asks for none but stays locked for want of
    // levels, and the absent episode 3 answers -1 to the counts and is locked.
    struct Case {
        int episode;
        int levels;
        int hardcore;
        int stars;
        bool openWith0;
        bool openWith30;
    };
    const Case cases[] = {
        {.episode = 0, .levels = 12, .hardcore = 6, .stars = 0, .openWith0 = true, .openWith30 = true},
        {.episode = 1, .levels = 0, .hardcore = 4, .stars = 0, .openWith0 = false, .openWith30 = false},
        {.episode = 2, .levels = 8, .hardcore = 4, .stars = 30, .openWith0 = false, .openWith30 = true},
        {.episode = 3, .levels = -1, .hardcore = -1, .stars = -1, .openWith0 = false, .openWith30 = false},
        {.episode = 4, .levels = 5, .hardcore = 5, .stars = 0, .openWith0 = true, .openWith30 = true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.getLevelCount(c.episode), c.levels) << c.episode;
        EXPECT_EQ(table.getHardcoreLevelCount(c.episode), c.hardcore) << c.episode;
        EXPECT_EQ(table.getStarsRequired(c.episode), c.stars) << c.episode;
        EXPECT_EQ(table.isUnlocked(c.episode, 0), c.openWith0) << c.episode;
        EXPECT_EQ(table.isUnlocked(c.episode, 30), c.openWith30) << c.episode;
    }
    // Episodes 0 to 2 only (3 is missing); episode 1 has no levels and adds nothing.
    EXPECT_EQ(table.getTotalLevelCount(), 12 + 6 + 8 + 4);
    // Unlike the total above, the size and the numbers take in each row, the negative episode and
    // the one behind the gap included; the numbers come in ascending order.
    EXPECT_EQ(table.size(), 5);
    EXPECT_EQ(table.getEpisodeNumbers(), (std::vector<int>{-5, 0, 1, 2, 4}));
    EXPECT_EQ(TDEpisodeTable().getTotalLevelCount(), 0);
}

}  // namespace
