/*
 * Feeds level texts held in string literals to the parser and checks what comes out: the graph,
 * the spots, the towers, the budget, the scene path and the waves element. One full level covers
 * the reading of each section, and a builder that swaps a single section of a minimal level
 * supplies the tables of good and bad variants. The bad variants are parsed into a level that is
 * already filled, because a failed parse must leave that record as it was. The last test takes the
 * longer way, from a file in the data folder through the reader to the log.
 */
#include "Source/TD/TDLevelFile.h"

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "Tests/Core/File/DataFolderFixture.h"

namespace {

// A level with everything, its sections in an unusual order.
const char* const kLevel = R"(<?xml version="1.0" encoding="utf-8"?>
<map>
  <waves timeout="2.5"><wave spawn="1" timeout="5"><e id="3" x="0" y="-65"/></wave><junk/></waves>
  <spots>
    <comment/>
    <spot x="100.5" y="200">
      <p name="cost_gold" value="12.9"/><p name="cost_real" value="0"/><p name="type" value="1"/>
      <p name="radius_mult" value="1.2"/><p name="damage_mult" value="0.8"/><p name="income_mult" value="1"/>
    </spot>
    <anything x="300" y="40">
      <p name="cost_real" value="3"/><p name="type" value="2"/><p name="tower_id" value="10000.7"/>
    </anything>
    <spot x="5" y="6"/>
  </spots>
  <links>
    <link sid="1" eid="2" anchor_x="50" anchor_y="0"/>
    <curve sid="2" eid="3" anchor_x="150" anchor_y="40"/>
  </links>
  <li>C:/work/game/td/data/maps/level3/layers.xml</li>
  <budget> 250 gold</budget>
  <points>
    <point id="1" x="0" y="0"><p name="spawn" value="1"/></point>
    <pt id="2" x="100" y="0"><p name="upper" value="1"/></pt>
    <point id="3" x="200" y="0"><p name="goal" value="1"/></point>
  </points>
</map>)";

// The links stand before the points they name, so a parser that resolved sid and eid while walking
// the text from top to bottom would find no points yet.
TEST(TDLevelFile, ReadsEverySectionInAnyOrder) {
    TDLevelData level;
    std::string error;
    // The scale of 2 makes scaled and unscaled values differ, so a coordinate that is scaled by
    // mistake, or missed, shows up in the checks below.
    ASSERT_TRUE(TDLevelFile::parse(kLevel, 2.0f, level, &error)) << error;
    // The part in front of "td/data/" belongs to the machine that wrote the file, and it is cut
    // off.
    EXPECT_EQ(level.mScenePath, "td/data/maps/level3/layers.xml");
    // The text is " 250 gold": the leading blank is skipped and the number ends at the first
    // character that does not belong to it.
    EXPECT_EQ(level.mBudget, 250);

    // Points and links: any element name, coordinates times the map scale.
    ASSERT_EQ(level.mGraph.mPoints.size(), 3u);
    // This point is written as <pt>, so the position in the section counts and not the element's
    // name.
    EXPECT_EQ(level.mGraph.mPoints[1]->mId, 2);
    EXPECT_FLOAT_EQ(level.mGraph.mPoints[1]->mX, 200.0f);
    // The value comes from the nested name and value pair "upper", not from an attribute of the
    // point itself.
    EXPECT_EQ(level.mGraph.mPoints[1]->upper(), 1.0f);
    EXPECT_EQ(level.mGraph.findSpawnPoint()->mId, 1);
    EXPECT_EQ(level.mGraph.findGoalPoint()->mId, 3);
    ASSERT_EQ(level.mGraph.mLinks.size(), 2u);
    EXPECT_EQ(level.mGraph.mLinks[1]->mSid, 2);
    // The anchor is scaled like the points: 150 * 2 = 300 here and 40 * 2 = 80 below. If it were
    // not, the curves would no longer fit the points they join.
    EXPECT_FLOAT_EQ(level.mGraph.mLinks[1]->mAnchorX, 300.0f);
    EXPECT_FLOAT_EQ(level.mGraph.mLinks[1]->mAnchorY, 80.0f);

    // Spots: from the first <spot> on, whatever the later names; not scaled.
    ASSERT_EQ(level.mSpots.size(), 3u);
    const TDBuildSpot& first = *level.mSpots[0];
    // With the scale of 2 a scaled spot would stand at 201, so 100.5 proves that spots keep the
    // file's coordinates.
    EXPECT_FLOAT_EQ(first.mX, 100.5f);
    EXPECT_FLOAT_EQ(first.mY, 200.0f);
    // The price is written as 12.9 and loses its fraction; it is not rounded up to 13.
    EXPECT_EQ(first.mCostGold, 12);
    EXPECT_EQ(first.mType, 1);
    // A gold price alone keeps the spot shut, even though its cost_real is 0.
    EXPECT_FALSE(first.mOpen);
    EXPECT_FLOAT_EQ(first.param("radius_mult"), 1.2f);
    // This spot has no tower_id, and a parameter that is not there reads as 0 instead of failing.
    EXPECT_EQ(first.param("tower_id"), 0.0f);
    const TDBuildSpot& second = *level.mSpots[1];
    EXPECT_EQ(second.mCostReal, 3);
    EXPECT_FALSE(second.mOpen);           // open only once the profile owns it
    EXPECT_TRUE(level.mSpots[2]->mOpen);  // no price at all
    EXPECT_EQ(level.mSpots[2]->mType, 0);
    ASSERT_EQ(level.mTowers.size(), 1u);
    // mSpot is an index into mSpots, so the order of the spots must not change once the towers are
    // recorded. Only the second spot has a tower_id, hence one tower with index 1.
    EXPECT_EQ(level.mTowers[0].mSpot, 1u);
    // The id is cut to a whole number like the price: 10000.7 gives 10000.
    EXPECT_EQ(level.mTowers[0].mProtoId, 10000);

    // The waves as the file has them, for the wave manager.
    ASSERT_NE(level.mWaves, nullptr);
    // tinyxml2 hands out C strings, so the comparison must look at the characters; a plain
    // EXPECT_EQ would compare addresses.
    EXPECT_STREQ(level.mWaves->Name(), "waves");
    EXPECT_STREQ(level.mWaves->Attribute("timeout"), "2.5");
    // The attribute is still the file's text. The map scale of 2 has not touched it, so whoever
    // reads the waves has to apply any scale.
    EXPECT_STREQ(level.mWaves->FirstChildElement("wave")->FirstChildElement("e")->Attribute("y"), "-65");
    // Unknown children are kept as well; sorting them out is left to the reader of the waves.
    EXPECT_NE(level.mWaves->FirstChildElement("junk"), nullptr);

    // Moving the record keeps the waves readable.
    TDLevelData moved = std::move(level);
    // mWaves points into a tinyxml2 document, which owns its elements. The move therefore has to
    // carry the document along without destroying or copying it, or this pointer would dangle.
    EXPECT_STREQ(moved.mWaves->Attribute("timeout"), "2.5");
}

// The path starts at the last "td/data/" in the text. Without that marker the first eight
// characters are dropped and "td/data/" is put in front: "maps/level3/layers.xml" loses "maps/lev"
// and keeps "el3/layers.xml". Five characters are too few for that, so "short" gives an empty
// path.
TEST(TDLevelFile, ScenePathRule) {
    // clang-format off
    const struct { const char* li; const char* path; } cases[] = {
        {"C:/work/game/td/data/maps/level3/layers.xml", "td/data/maps/level3/layers.xml"},
        {"td/data/maps/level3/layers.xml",              "td/data/maps/level3/layers.xml"},
        {"/x/td/data/old/td/data/maps/a/layers.xml",    "td/data/maps/a/layers.xml"},  // the last one
        {"maps/level3/layers.xml",                      "td/data/el3/layers.xml"},     // eight characters go
        {"td/data/",                                    "td/data/"},
        {"short",                                       ""},  // nothing to take
        {"",                                            ""},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(TDLevelFile::scenePath(c.li), c.path) << c.li;
}

// The budget grows by its bonus share and the result is cut toward zero: 7 * 1.15 = 8.05 gives 8,
// and -10 * 1.15 = -11.5 gives -11, not -12. Results beyond the range of int stop at its limits,
// where a plain cast would be undefined.
TEST(TDLevelFile, StartingGold) {
    // A NaN fails every ordered comparison, so limits checked by comparison alone could let it
    // through to the cast. The expected answer is the budget without any bonus.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // clang-format off
    const struct { int budget; float bonus; int gold; } cases[] = {
        {100, 0.15f, 115}, {7, 0.15f, 8}, {0, 0.5f, 0}, {100, 0.0f, 100}, {-10, 0.15f, -11},
        {INT_MAX, 1.0f, INT_MAX}, {INT_MIN, 1.0f, INT_MIN}, {100, nan, 100}, {100, 1e30f, INT_MAX},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(TDLevelFile::startingGold(c.budget, c.bonus), c.gold) << c.budget;
}

// A level of two linked points with one goal, where one section is replaced.
std::string levelWith(const std::string& section, const std::string& replacement) {
    // The points are 100 apart and the second is the goal. Single quotes in the XML save escaping
    // in the C++ strings.
    std::string points =
        "<points><p id='1' x='0' y='0'/><p id='2' x='100' y='0'><a name='goal' value='1'/></p></points>";
    std::string links = "<links><l sid='1' eid='2' anchor_x='50' anchor_y='0'/></links>";
    std::string li = "<li>td/data/maps/a/layers.xml</li>";
    std::string waves = "<waves/>";
    std::string spots = "<spots><spot x='1' y='2'/></spots>";
    std::string budget = "<budget>10</budget>";
    // The loop goes over pointers so that the assignment changes the local strings themselves,
    // which are joined below.
    for (auto* s : {&points, &links, &li, &waves, &spots, &budget}) {
        // The section's name is the text between "<" and the first slash, bracket or blank: in
        // "<waves/>" that stops at index 6, and five characters from index 1 give "waves". An
        // empty section name replaces nothing. A name that matches no section also leaves the
        // level unchanged, so a typing error in a case would test the plain level.
        if (!section.empty() && s->substr(1, s->find_first_of("/> ") - 1) == section) *s = replacement;
    }
    // An empty replacement removes its section here without leaving a trace in the text.
    return "<map>" + li + budget + points + links + spots + waves + "</map>";
}

// Used to reach the parser's limits without writing out hundreds of elements; an n of 0 gives an
// empty string.
std::string repeat(const std::string& item, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += item;
    return out;
}

// Budget and spots may be missing, and a budget that is no number counts as 0. The table also
// holds the largest accepted sizes: 100 spots, and 1000 points made of two written ones and 998
// repeated. The test of bad files goes one beyond each.
TEST(TDLevelFile, OptionalSections) {
    struct Case {
        const char* name;
        // A std::string and not a pointer, since levelWith returns a temporary whose characters
        // would be gone by the time the loop runs.
        std::string text;
        int budget;
        std::size_t spots;
    };
    // clang-format off
    const Case cases[] = {
        {.name = "as written",        .text = levelWith("", ""),                          .budget = 10,  .spots = 1},
        {.name = "no budget",         .text = levelWith("budget", ""),                    .budget = 0,   .spots = 1},
        {.name = "empty budget",      .text = levelWith("budget", "<budget/>"),           .budget = 0,   .spots = 1},
        {.name = "budget not a number", .text = levelWith("budget", "<budget>lots</budget>"), .budget = 0, .spots = 1},
        {.name = "negative budget",   .text = levelWith("budget", "<budget>-5</budget>"), .budget = -5,  .spots = 1},
        {.name = "most spots",        .text = levelWith("spots", "<spots>" + repeat("<spot/>", 100) + "</spots>"), .budget = 10, .spots = 100},
        {.name = "no spots",          .text = levelWith("spots", ""),                     .budget = 10,  .spots = 0},
        {.name = "spots without spot", .text = levelWith("spots", "<spots><x/></spots>"), .budget = 10,  .spots = 0},
        {.name = "li with blanks",    .text = levelWith("li", "<li>\n  td/data/maps/a/layers.xml\n</li>"), .budget = 10, .spots = 1},
        {.name = "two goals",         .text = levelWith("points", "<points><p id='1'><a name='goal' value='1'/></p>"
                                                        "<p id='2' x='100'><a name='goal' value='1'/></p></points>"),
                                      .budget = 10, .spots = 1},
        {.name = "most points",       .text = levelWith("points", "<points><p id='1'/><p id='2' x='100'><a name='goal' value='1'/></p>" +
                                                        repeat("<p/>", 998) + "</points>"), .budget = 10, .spots = 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Names the case in the message of each failure below, since all cases share the same
        // lines.
        SCOPED_TRACE(c.name);
        // A new record for each case, so a value left by the previous case cannot pass for a
        // default.
        TDLevelData level;
        std::string error;
        // ASSERT leaves the whole test, so the cases after a failing one are not run.
        ASSERT_TRUE(TDLevelFile::parse(c.text, 1.0f, level, &error)) << error;
        EXPECT_EQ(level.mBudget, c.budget);
        EXPECT_EQ(level.mSpots.size(), c.spots);
        // The same path is expected in each case, which for "li with blanks" means that line
        // breaks and blanks around the text are trimmed.
        EXPECT_EQ(level.mScenePath, "td/data/maps/a/layers.xml");
    }
}

// Each case breaks one rule of the format, and the message has to name that rule. Numbers are
// refused when they are not finite or lie too far out, and a loop whose anchor is only 0.8 from
// its point still counts as having no length.
TEST(TDLevelFile, BadFilesFailAndLeaveTheLevelAlone) {
    struct Case {
        const char* name;
        std::string text;
        // Only a part of the expected message, so its wording may change around these words.
        const char* why;
    };
    // clang-format off
    const Case cases[] = {
        {.name = "empty",              .text = "",                       .why = "missing or empty"},
        {.name = "not XML",            .text = "<map><li>",              .why = "not XML"},
        {.name = "no map",             .text = "<level/>",               .why = "no <map>"},
        {.name = "no li",              .text = levelWith("li", ""),      .why = "needs"},
        {.name = "no points",          .text = levelWith("points", ""),  .why = "needs"},
        {.name = "no links",           .text = levelWith("links", ""),   .why = "needs"},
        {.name = "no waves",           .text = levelWith("waves", ""),   .why = "needs"},
        {.name = "li without text",    .text = levelWith("li", "<li/>"), .why = "<li>"},
        {.name = "li too short",       .text = levelWith("li", "<li>a.xml</li>"), .why = "<li>"},
        {.name = "no goal",            .text = levelWith("points", "<points><p id='1'/><p id='2' x='100'/></points>"), .why = "no goal"},
        {.name = "link to nothing",    .text = levelWith("links", "<links><l sid='1' eid='9'/></links>"), .why = "missing point"},
        {.name = "link of no length",  .text = levelWith("links", "<links><l sid='1' eid='1' anchor_x='0' anchor_y='0'/></links>"), .why = "no length"},
        {.name = "tiny loop",          .text = levelWith("links", "<links><l sid='1' eid='1' anchor_x='0.8' anchor_y='0'/></links>"), .why = "no length"},
        {.name = "point not a number", .text = levelWith("points", "<points><p id='1' x='nan'/><p id='2'><a name='goal' value='1'/></p></points>"), .why = "outside"},
        {.name = "point far away",     .text = levelWith("points", "<points><p id='1' y='-1e9'/><p id='2'><a name='goal' value='1'/></p></points>"), .why = "outside"},
        {.name = "anchor infinite",    .text = levelWith("links", "<links><l sid='1' eid='2' anchor_x='inf'/></links>"), .why = "outside"},
        {.name = "spot far away",      .text = levelWith("spots", "<spots><spot x='1e6'/></spots>"), .why = "outside"},
        {.name = "spot type 3",        .text = levelWith("spots", "<spots><spot><a name='type' value='3'/></spot></spots>"), .why = "type"},
        {.name = "spot type -1",       .text = levelWith("spots", "<spots><spot><a name='type' value='-1'/></spot></spots>"), .why = "type"},
        {.name = "too many points",    .text = levelWith("points", "<points><p id='1'/><p id='2' x='100'><a name='goal' value='1'/></p>" +
                                                         repeat("<p/>", 999) + "</points>"), .why = "too many points"},
        {.name = "too many links",     .text = levelWith("links", "<links>" + repeat("<l sid='1' eid='2' anchor_x='50'/>", 2001) + "</links>"), .why = "too many links"},
        {.name = "too many spots",     .text = levelWith("spots", "<spots>" + repeat("<spot/>", 101) + "</spots>"), .why = "too many spots"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDLevelData level;
        // The record is filled with the good level first, which gives the failing parse something
        // to damage. This call also shows that the error argument may be left out.
        ASSERT_TRUE(TDLevelFile::parse(kLevel, 1.0f, level));
        std::string error;
        EXPECT_FALSE(TDLevelFile::parse(c.text, 1.0f, level, &error));
        // find returns npos when the text is not there. On failure the real message is printed.
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        // The level read before is whole.
        EXPECT_EQ(level.mGraph.mPoints.size(), 3u);
        // The minimal level has one spot and a budget of 10, while the level read before has three
        // spots and 250. Even a partly written result would therefore show.
        EXPECT_EQ(level.mSpots.size(), 3u);
        EXPECT_EQ(level.mBudget, 250);
        // Stops before the next line would follow a null pointer.
        ASSERT_NE(level.mWaves, nullptr);
        // The minimal level's <waves/> has no timeout, so 2.5 can only come from the first
        // document, which must still be alive.
        EXPECT_STREQ(level.mWaves->Attribute("timeout"), "2.5");
    }
}

// A suite of its own, because GoogleTest does not allow TEST and TEST_F to share one suite name.
class TDLevelFileRead : public testfile::DataFolder {};

// Three files go into one record: a good one, one with sections missing, and one that does not
// exist. The bad reads come after the good one so that the last check can show the record survived
// both.
TEST_F(TDLevelFileRead, ReadsThroughTheFileManagerAndLogsFailures) {
    Put("td/levels_normal/level_01_05.xml", kLevel);
    TDLevelData level;
    ASSERT_TRUE(TDLevelFile::read(u"td/levels_normal/level_01_05.xml", 1.0f, level));
    EXPECT_EQ(level.mGraph.mLinks.size(), 2u);
    // A successful read leaves its own line in the log.
    EXPECT_TRUE(LogMentions("link loaded!"));

    // Only the <li> is present; points, links and waves are missing.
    Put("td/levels_normal/level_01_06.xml", "<map><li>td/data/x/l.xml</li></map>");
    EXPECT_FALSE(TDLevelFile::read(u"td/levels_normal/level_01_06.xml", 1.0f, level));
    // The log line joins the path as it was passed in with the parser's reason, so a bad level can
    // be found from the log alone.
    EXPECT_TRUE(LogMentions("td/levels_normal/level_01_06.xml not loaded: <map> needs"));
    EXPECT_FALSE(TDLevelFile::read(u"td/levels_normal/missing.xml", 1.0f, level));
    // A missing file ends with the same message as an empty one.
    EXPECT_TRUE(LogMentions("missing.xml not loaded: the file is missing or empty"));
    // Both links are still those of the first file.
    EXPECT_EQ(level.mGraph.mLinks.size(), 2u);
}

}  // namespace
