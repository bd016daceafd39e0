// Prototypes read from sheet rows: how each kind of cell reads, copies, tiers,
// the library's lookup across the three sheets, and the values mended at load.
#include "Source/TD/TDProto.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "Source/TD/TDDataSheets.h"
#include "Source/TD/TDProtoLibrary.h"
#include "Tests/Core/File/DataFolderFixture.h"

namespace {

// The library of three sheet texts (the document is gone after the load, as in the game).
std::unique_ptr<TDProtoLibrary> Library(const std::string& towers, const std::string& units,
                                        const std::string& ammo, const TDGraphicLookup& graphics = {}) {
    // The document lives until this function returns, so the element handed to the constructor is
    // valid for the whole load. Whatever the library keeps afterwards must be its own copy: a
    // pointer into the XML would dangle as soon as a test uses the result.
    tinyxml2::XMLDocument document;
    auto library =
        std::make_unique<TDProtoLibrary>(buildDataDocument(document, towers, units, ammo), graphics);
    return library;
}

// The one prototype of a one-row units sheet.
std::unique_ptr<TDProto> Row(const std::string& header, const std::string& row) {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* data = buildDataDocument(document, "", header + "\n" + row, "");
    // A units element is expected even when the sheet has no rows, as its result is used without a
    // check. Only a missing row is tolerated: it gives nullptr, which the callers assert against
    // before they read a field.
    const tinyxml2::XMLElement* unit = data->FirstChildElement("units")->FirstChildElement();
    if (unit == nullptr) return nullptr;
    return std::make_unique<TDProto>(*unit, true);
}

// One cell text goes into an integer column and a float column, so each case shows both readings
// side by side. They can differ: "1e3" stops at the letter as an integer and gives 1, but takes
// the exponent as a float and gives 1000. "99999999999" is clamped to INT32_MAX as an integer,
// while the float keeps its size. The words nan and inf count as text without a number, hence 0.
TEST(Proto, NumberCells) {
    struct Case {
        const char* cell;  // nullptr: the row is too short to reach the column
        int level;
        float strength;
    };
    const Case cases[] = {
        {.cell = "5", .level = 5, .strength = 5.0f},
        {.cell = "1,5", .level = 1, .strength = 1.5f},  // a decimal comma
        {.cell = "3.0", .level = 3, .strength = 3.0f},
        {.cell = "1e3", .level = 1, .strength = 1000.0f},
        {.cell = "-2", .level = -2, .strength = -2.0f},
        {.cell = "+4", .level = 4, .strength = 4.0f},
        {.cell = "7px", .level = 7, .strength = 7.0f},
        {.cell = "", .level = 0, .strength = 0.0f},
        {.cell = "abc", .level = 0, .strength = 0.0f},
        {.cell = "nan", .level = 0, .strength = 0.0f},
        {.cell = "inf", .level = 0, .strength = 0.0f},
        {.cell = "-infinity", .level = 0, .strength = 0.0f},
        {.cell = "99999999999", .level = INT32_MAX, .strength = 99999999999.0f},
        {.cell = nullptr, .level = 0, .strength = 0.0f},
    };
    for (const Case& c : cases) {
        const std::string cell = c.cell != nullptr ? c.cell : "";
        // The empty x cell must hold its place: in "1;;5;5" the level is the third cell, and a
        // splitter that dropped empty cells would shift it. The short row is just "1", under the
        // same header, and its numbers must still come out as 0.
        const auto p = Row("id;x;level;strength", c.cell != nullptr ? "1;;" + cell + ";" + cell : "1");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->level, c.level) << cell;
        EXPECT_FLOAT_EQ(p->strength, c.strength) << cell;
    }
}

// Four columns get the same text because they follow different rules. "2" is a set flag and a
// nonzero integer but not the integer 1, so air alone stays false. "true" is a set flag but holds
// no integer, so air and debuff are both false. The word is case-sensitive: "TRUE" sets nothing.
// "1,0" passes for air because its integer part is 1.
TEST(Proto, FlagCells) {
    struct Case {
        const char* cell;  // nullptr: no such columns
        bool splash;       // the plain flag rule
        bool air;          // only the integer 1
        bool debuff;       // any integer other than 0
        bool type2;        // the flag rule, true without a column
    };
    const Case cases[] = {
        {.cell = "1", .splash = true, .air = true, .debuff = true, .type2 = true},
        {.cell = "2", .splash = true, .air = false, .debuff = true, .type2 = true},
        {.cell = "-1", .splash = true, .air = false, .debuff = true, .type2 = true},
        {.cell = "1,0", .splash = true, .air = true, .debuff = true, .type2 = true},
        {.cell = "true", .splash = true, .air = false, .debuff = false, .type2 = true},
        {.cell = "false", .splash = false, .air = false, .debuff = false, .type2 = false},
        {.cell = "TRUE", .splash = false, .air = false, .debuff = false, .type2 = false},
        {.cell = "yes", .splash = false, .air = false, .debuff = false, .type2 = false},
        {.cell = "0", .splash = false, .air = false, .debuff = false, .type2 = false},
        {.cell = "", .splash = false, .air = false, .debuff = false, .type2 = false},
        {.cell = nullptr, .splash = false, .air = false, .debuff = false, .type2 = true},
    };
    for (const Case& c : cases) {
        const std::string v = c.cell != nullptr ? c.cell : "";
        // Without a cell the header itself is cut down to id. This differs from an empty cell
        // under an existing header: type2 is false for the empty cell but true when the column is
        // absent.
        const auto p = c.cell != nullptr
                           ? Row("id;splash;air;debufftower;type2", "1;" + v + ";" + v + ";" + v + ";" + v)
                           : Row("id", "1");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->splash, c.splash) << v;
        EXPECT_EQ(p->air, c.air) << v;
        EXPECT_EQ(p->debuffTower, c.debuff) << v;
        // The array counts from 0 while the columns count from 1, so type2 is element 1.
        EXPECT_EQ(p->damageTypes[1], c.type2) << v;
        EXPECT_TRUE(p->damageTypes[0]) << v;  // type1 has no column: carried
    }
}

TEST(Proto, ColourParentAndAddonCells) {
    struct Case {
        const char* header;
        const char* row;
        std::uint32_t fillColor;
        int parent;
        std::vector<std::string> addons = {};
    };
    // The colour cells are hexadecimal in either case, without an implied alpha: "8040C0" leaves
    // the top byte 0. A bad character still takes up a digit, counted as 0, so "1g" gives 0x10 and
    // not 0x1. With nine digits the first is pushed out, leaving 0x23456789. An empty cell means
    // 0, but an absent column means opaque white. For parent, 0 is a real id, and empty or
    // unreadable text gives -1, no parent.
    const Case cases[] = {
        {.header = "id;fillColor", .row = "1;ff8040c0", .fillColor = 0xff8040c0u, .parent = -1},
        {.header = "id;fillColor", .row = "1;8040C0", .fillColor = 0x008040c0u, .parent = -1},
        {.header = "id;fillColor", .row = "1;", .fillColor = 0u, .parent = -1},
        {.header = "id", .row = "1", .fillColor = 0xffffffffu, .parent = -1},
        {.header = "id;fillColor", .row = "1;1g", .fillColor = 0x10u, .parent = -1},
        {.header = "id;fillColor", .row = "1;123456789", .fillColor = 0x23456789u, .parent = -1},
        {.header = "id;parent", .row = "1;0", .fillColor = 0xffffffffu, .parent = 0},
        {.header = "id;parent", .row = "1;-1", .fillColor = 0xffffffffu, .parent = -1},
        {.header = "id;parent", .row = "1;", .fillColor = 0xffffffffu, .parent = -1},
        {.header = "id;parent", .row = "1;none", .fillColor = 0xffffffffu, .parent = -1},
        {.header = "id;addons",
         .row = "1;a//b /",
         .fillColor = 0xffffffffu,
         .parent = -1,
         .addons = {"a", "b"}},
        {.header = "id;addons",
         .row = "1;/ fire /\t/ice",
         .fillColor = 0xffffffffu,
         .parent = -1,
         .addons = {"fire", "ice"}},
    };
    // Addon cells are split at the slashes, then each piece is trimmed and blank pieces are
    // dropped: "/ fire /\t/ice" leaves fire and ice. Cases that name no addons expect an empty
    // list.
    for (const Case& c : cases) {
        const auto p = Row(c.header, c.row);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->fillColor, c.fillColor) << c.row;
        EXPECT_EQ(p->parent, c.parent) << c.row;
        EXPECT_EQ(p->addons, c.addons) << c.row;
    }
    // The raw cell is kept next to the split list, with its double slash and trailing blank, so
    // the text cannot be rebuilt from addons.
    EXPECT_EQ(Row("id;addons", "1;a//b /")->addonsText, "a//b /");
}

// The header starts with parent and has id third, so cells must be matched by column name and not
// by position. A column renamed in the reader but not here leaves its field at the fallback value
// and fails the matching check.
TEST(Proto, EveryNamedColumnReachesItsField) {
    const auto p = Row(
        "parent;type;id;strength;cooldown;health;speed;r;special;psd;haste_buff;fire_dmg_only;explodeStr;"
        "explodeRadius;debufftower;poisonImmun;regen;raiseDead;invisible;invisibleArea;blocktower;healer;"
        "commander;summon;carrier;straight;ice;stone;pierce;splash;firesplash;dot;aoe;hold;stun;boostTower;"
        "showInvisible;air;aimed;rotating;ammoid;tierUpdates;tierK;cost;tierCost;require;levelid;level;fps;"
        "timeout;teleportEnemy;goldIncome;stars;dropChance;fillColor;type1;type2;type3;type4;resist1;resist2;"
        "resist3;resist4;onFire;onAmmo;onHit;addons",
        "7;1;8;1,5;2;3;4;5;sp;units/"
        "a;1;1;6;7;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;2000;2;1,25;"
        "75;20;1;2;3;12;9;1;4;3;15;01020304;0;1;0;1;0,1;0,2;0,3;0,4;fire;trail;boom;x/y");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->parent, 7);
    EXPECT_EQ(p->type, 1);
    EXPECT_EQ(p->id, 8);
    EXPECT_EQ(p->strength, 1.5f);
    EXPECT_EQ(p->cooldown, 2.0f);
    EXPECT_EQ(p->health, 3.0f);
    EXPECT_EQ(p->speed, 4.0f);
    EXPECT_EQ(p->r, 5.0f);
    EXPECT_EQ(p->special, "sp");
    EXPECT_EQ(p->psd, "units/a");
    EXPECT_EQ(p->explodeStr, 6.0f);
    EXPECT_EQ(p->explodeRadius, 7.0f);
    // The flags are gathered in one array so that a failure prints an index into this list,
    // counted from 0: "flag 3" is poisonImmun.
    const bool flags[] = {p->hasteBuff, p->fireDmgOnly, p->debuffTower,   p->poisonImmun,  p->regen,
                          p->raiseDead, p->invisible,   p->invisibleArea, p->blockTower,   p->healer,
                          p->commander, p->summon,      p->carrier,       p->straight,     p->ice,
                          p->stone,     p->pierce,      p->splash,        p->fireSplash,   p->dot,
                          p->aoe,       p->hold,        p->stun,          p->boostTower,   p->showInvisible,
                          p->air,       p->aimed,       p->rotating,      p->teleportEnemy};
    for (std::size_t i = 0; i < std::size(flags); ++i) EXPECT_TRUE(flags[i]) << "flag " << i;
    EXPECT_EQ(p->ammoId, 2000);
    EXPECT_EQ(p->tierUpdates, 2);
    EXPECT_EQ(p->tierK, 1.25f);
    EXPECT_EQ(p->cost, 75.0f);
    EXPECT_EQ(p->tierCost, 20.0f);
    // These three get the different values 1, 2 and 3 because their meanings are easily mixed up
    // in the reader: levelid numbers a tier, require names the levelid it builds on, and level is
    // a column of its own.
    EXPECT_EQ(p->require, 1);
    EXPECT_EQ(p->levelId, 2);
    EXPECT_EQ(p->level, 3);
    EXPECT_EQ(p->fps, 12.0f);
    EXPECT_EQ(p->timeout, 9.0f);
    EXPECT_EQ(p->goldIncome, 4);
    EXPECT_EQ(p->stars, 3);
    EXPECT_EQ(p->dropChance, 15);
    EXPECT_EQ(p->fillColor, 0x01020304u);
    EXPECT_EQ(std::vector<bool>(std::begin(p->damageTypes), std::end(p->damageTypes)),
              (std::vector<bool>{false, true, false, true}));
    // The comparison is exact, so "0,1" must become the very float that the literal 0.1f denotes.
    // A reading that gathered rounding errors digit by digit could fail here.
    EXPECT_EQ(std::vector<float>(std::begin(p->resists), std::end(p->resists)),
              (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(p->onFire, "fire");
    EXPECT_EQ(p->onAmmo, "trail");
    EXPECT_EQ(p->onHit, "boom");
    EXPECT_EQ(p->addons, (std::vector<std::string>{"x", "y"}));
}

// An empty record is not the same as a row without columns. Here the colour is 0, the damage types
// are off and fps is 0, whereas a row that lacks those columns gets 0xffffffff, true and a mended
// rate of 30.
TEST(Proto, DefaultsOfAnEmptyRecord) {
    TDProto p;
    EXPECT_EQ(p.parent, -1);
    EXPECT_EQ(p.id, 0);
    EXPECT_EQ(p.fillColor, 0u);
    EXPECT_FALSE(p.damageTypes[0]);
    EXPECT_EQ(p.fps, 0.0f);
    EXPECT_EQ(p.graphic, nullptr);
    EXPECT_TRUE(p.tiers.empty());
}

TEST(Proto, CopyTakesAllButDropChanceAddonsTextAndTiers) {
    // The graphic is a made-up address with no object behind it. It serves for comparison alone,
    // so neither the load nor the copy may dereference it.
    auto library =
        Library("id;parent;levelid;cost;addons;dropChance;psd;fillColor\n10;;0;75;a/b;40;t;\n11;10;1;50;;;;",
                "", "", [](const tinyxml2::XMLElement&) { return reinterpret_cast<TDGraphic*>(0x10); });
    const TDProto* tower = library->findProto(10);
    ASSERT_NE(tower, nullptr);
    ASSERT_EQ(tower->tiers.size(), 1u);

    TDProto copy;
    // Both fields start with values that differ from the source's 40 and "a/b", so the checks
    // below can tell a field left alone from one that was copied or reset.
    copy.dropChance = 7;
    copy.addonsText = "mine";
    copy.copyFrom(*tower);
    EXPECT_EQ(copy.id, 10);
    EXPECT_EQ(copy.cost, 75.0f);
    EXPECT_EQ(copy.psd, "t");
    EXPECT_EQ(copy.fillColor, 0u);
    EXPECT_EQ(copy.addons, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(copy.graphic, tower->graphic);
    EXPECT_EQ(copy.dropChance, 7);
    EXPECT_EQ(copy.addonsText, "mine");
    EXPECT_TRUE(copy.tiers.empty());
    copy.copyFrom(copy);  // onto itself: unchanged
    EXPECT_EQ(copy.addonsText, "mine");
}

// Rows whose parent is 10 become tiers of tower 10, in sheet order. Levels need not be unique: 12
// and 13 both have level 2, and the lookup returns 12. A level without a tier gives nullptr, and
// the tiers hold no tiers of their own.
TEST(Proto, TiersAndTheirLookupByLevel) {
    auto library = Library("id;parent;levelid\n10;;\n11;10;1\n12;10;2\n13;10;2", "", "");
    const TDProto* tower = library->findProto(10);
    ASSERT_NE(tower, nullptr);
    ASSERT_EQ(tower->tiers.size(), 3u);
    EXPECT_EQ(tower->findTier(2)->id, 12);  // the first of that level
    EXPECT_EQ(tower->findTier(1)->id, 11);
    EXPECT_EQ(tower->findTier(3), nullptr);
    EXPECT_TRUE(tower->findTier(1)->tiers.empty());
}

TEST(Proto, GraphicsComeFromTheLookupForEveryRowAndTier) {
    std::vector<std::string> asked;
    TDGraphic* const fake = reinterpret_cast<TDGraphic*>(0x20);
    auto library =
        Library("id;parent;psd\n10;;towers/a\n11;10;towers/b", "id;img\n1;u.png", "id\n5",
                [&](const tinyxml2::XMLElement& row) {
                    // A sheet without one of these columns still yields an empty text, as "|u.png"
                    // for the unit and "|" for the ammunition show. The recorded order also fixes
                    // how the sheets are visited: units, then towers with their tiers, then
                    // ammunition.
                    asked.push_back(std::string(row.Attribute("psd")) + "|" + row.Attribute("img"));
                    return fake;
                });
    EXPECT_EQ(asked, (std::vector<std::string>{"|u.png", "towers/a|", "towers/b|", "|"}));
    EXPECT_EQ(library->findProto(11)->graphic, fake);
    // Without a lookup the load still succeeds and leaves the graphic null. The temporary library
    // lives to the end of the statement, which keeps the found prototype valid for the check.
    EXPECT_EQ(Library("id\n1", "", "")->findProto(1)->graphic, nullptr);
}

TEST(ProtoLibrary, FindProtoAcrossUnitsTowersAndAmmunition) {
    auto library = Library("id;parent\n10000;\n10001;10000\n3000;10000\n20000;",  // a tier shares id 3000
                           "id\n0\n11\n39", "id\n2003\n3000");
    // The list runs through units, towers and ammunition, each sheet from its last row to its
    // first: units 0, 11, 39 come out as 39, 11, 0. Tiers are left out of it, so 10001 is missing
    // here although the lookup below finds it through its tower.
    std::vector<int> order;
    for (const auto& p : library->protos()) order.push_back(p->id);
    EXPECT_EQ(order, (std::vector<int>{39, 11, 0, 20000, 10000, 3000, 2003}));

    struct Case {
        int id;
        int found;       // -1: none
        int parent = 0;  // of the prototype found
    };
    const Case cases[] = {
        {.id = 0, .found = 0, .parent = -1},          {.id = 39, .found = 39, .parent = -1},
        {.id = 10000, .found = 10000, .parent = -1},  {.id = 10001, .found = 10001, .parent = 10000},
        {.id = 3000, .found = 3000, .parent = 10000},  // the tower's tier stands before the ammunition row
        {.id = 2003, .found = 2003, .parent = -1},    {.id = 5, .found = -1},
    };
    for (const Case& c : cases) {
        const TDProto* p = library->findProto(c.id);
        if (c.found == -1) {
            EXPECT_EQ(p, nullptr) << c.id;
            continue;
        }
        ASSERT_NE(p, nullptr) << c.id;
        EXPECT_EQ(p->id, c.found);
        // The parent tells apart two prototypes with one id: 3000 with parent 10000 is the tier,
        // while the ammunition row of that id would have -1.
        EXPECT_EQ(p->parent, c.parent) << c.id;
    }
    library->clear();
    EXPECT_EQ(library->findProto(0), nullptr);
    // A library built from no data at all is valid and empty, so lookups on it give nullptr.
    EXPECT_EQ(TDProtoLibrary(nullptr).findProto(0), nullptr);
}

// The price is that of the wanted tier plus every tier it requires, back to the level already
// owned. From level 0 to 3 that is 30 + 20 + 10 = 60, whatever the order of the candidates. From
// level 1 to 3 it is 200 + 150, as the step to 1 is already paid. A link that leads to no
// candidate, or back into the chain, gives no price.
TEST(UpgradeCostChain, SumsTheStepsAndRefusesBrokenChains) {
    struct Tier {
        int levelId;
        int require;
        float cost;
    };
    struct Case {
        const char* name;
        std::vector<Tier> candidates;
        int tierLevel;
        int wanted;  // levelid of the candidate priced
        std::optional<float> price = {};
    };
    const Case cases[] = {
        {.name = "a direct step", .candidates = {{1, 0, 100}}, .tierLevel = 0, .wanted = 1, .price = 100.0f},
        {.name = "skipping one step",
         .candidates = {{1, 0, 100}, {2, 1, 150}},
         .tierLevel = 0,
         .wanted = 2,
         .price = 250.0f},
        {.name = "three steps",
         .candidates = {{3, 2, 30}, {2, 1, 20}, {1, 0, 10}},
         .tierLevel = 0,
         .wanted = 3,
         .price = 60.0f},
        {.name = "from a higher tier",
         .candidates = {{2, 1, 150}, {3, 2, 200}},
         .tierLevel = 1,
         .wanted = 3,
         .price = 350.0f},
        {.name = "a missing step", .candidates = {{2, 1, 150}}, .tierLevel = 0, .wanted = 2},
        {.name = "a cycle", .candidates = {{2, 3, 10}, {3, 2, 10}}, .tierLevel = 0, .wanted = 2},
        {.name = "requiring itself", .candidates = {{2, 2, 10}}, .tierLevel = 0, .wanted = 2},
    };
    for (const Case& c : cases) {
        // Each record is allocated on its own because candidates and wanted hold raw pointers to
        // them. In a plain vector of records, growth would move them and leave those pointers
        // dangling.
        std::vector<std::unique_ptr<TDProto>> owned;
        std::vector<const TDProto*> candidates;
        const TDProto* wanted = nullptr;
        for (const Tier& t : c.candidates) {
            owned.push_back(std::make_unique<TDProto>());
            owned.back()->levelId = t.levelId;
            owned.back()->require = t.require;
            owned.back()->cost = t.cost;
            candidates.push_back(owned.back().get());
            if (t.levelId == c.wanted) wanted = owned.back().get();
        }
        ASSERT_NE(wanted, nullptr) << c.name;
        // Optionals are compared here, so a refused chain must come back empty. A price of 0 would
        // not do, since it would read as a free upgrade.
        EXPECT_EQ(upgradeCostChain(c.tierLevel, candidates, *wanted), c.price) << c.name;
    }
}

// Values that would break the players of animations and the bullets are mended
// at load and said in the log.
class ProtoChecks : public testfile::DataFolder {};

TEST_F(ProtoChecks, AnimationRatesAndRadii) {
    struct Case {
        const char* row;  // under "id;psd;fps;r"
        float fps;
        float r;
        const char* logged;  // nullptr: nothing
    };
    const Case cases[] = {
        {.row = "1;units/a;12;5", .fps = 12.0f, .r = 5.0f, .logged = nullptr},
        {.row = "2;units/a;0;5", .fps = 30.0f, .r = 5.0f, .logged = "prototype 2: fps '0'"},
        {.row = "3;units/a;-4;5", .fps = 30.0f, .r = 5.0f, .logged = "prototype 3: fps '-4'"},
        {.row = "4;units/a;;5", .fps = 30.0f, .r = 5.0f, .logged = "prototype 4: fps ''"},
        {.row = "5;;0;5", .fps = 30.0f, .r = 5.0f, .logged = nullptr},  // nothing animates
        {.row = "6;;10;-3", .fps = 10.0f, .r = 0.0f, .logged = "prototype 6: r '-3'"},
    };
    for (const Case& c : cases) {
        // The log gathers messages across cases, so it is emptied first. Otherwise a case that
        // expects silence would see the warning of the one before.
        Log().clear();
        // The row is built without a library, so these two repairs belong to the prototype's own
        // constructor. A rate that is not positive becomes 30 even when psd is empty, but then
        // without a message. The message quotes the cell as written, so an empty one shows as ''.
        const auto p = Row("id;psd;fps;r", c.row);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->fps, c.fps) << c.row;
        EXPECT_EQ(p->r, c.r) << c.row;
        if (c.logged != nullptr) {
            EXPECT_TRUE(LogMentions(c.logged)) << c.row;
        } else {
            EXPECT_TRUE(Log().empty()) << c.row;
        }
    }
}

// Whether ammunition needs a radius depends on the towers that fire it, so this repair needs the
// whole library. It applies when shots splash or fly unaimed. A speed of -1 rules out the unaimed
// case, and a strength of -1 rules out the tower altogether, even with splash set.
TEST_F(ProtoChecks, AmmunitionThatSplashesGetsARadius) {
    struct Case {
        const char* name;
        const char* tower;  // the row under the tower header, firing ammunition 2000
        float r;            // of the ammunition after the load
    };
    const Case cases[] = {
        {.name = "straight bullets splash where they land", .tower = "10;;0;0;;", .r = 1.0f},
        {.name = "a homing bullet does not", .tower = "10;;0;1;;", .r = 0.0f},
        {.name = "an instant hit does not", .tower = "10;;0;0;-1;", .r = 0.0f},
        {.name = "hits that splash do", .tower = "10;;1;1;;", .r = 1.0f},
        {.name = "a tower that never attacks", .tower = "10;;1;0;;-1", .r = 0.0f},
        {.name = "a tier's straight bullets", .tower = "9;;0;1;;\n10;9;0;0;;", .r = 1.0f},
    };
    for (const Case& c : cases) {
        Log().clear();
        // The ammunition id is appended to the last row alone. In the case with two rows the
        // parent, 9, therefore has no ammoid and only its tier 10 fires 2000, which proves that
        // tiers are examined as well as towers.
        auto library =
            Library(std::string("id;parent;splash;aimed;speed;strength;ammoid\n") + c.tower + ";2000", "",
                    "id;r\n2000;0");
        EXPECT_EQ(library->findProto(2000)->r, c.r) << c.name;
        // The message must appear exactly when the radius was changed: the sheet says 0, so a
        // radius of 1 can only come from the repair.
        EXPECT_EQ(LogMentions("prototype 2000: r is not positive"), c.r == 1.0f) << c.name;
    }
}

TEST_F(ProtoChecks, SpellsLastAtLeastAMoment) {
    auto library = Library("", "", "id;speed\n2001;0\n2002;5\n3004;-1\n2003;abc");
    // The spell check is a separate call after the load, because the caller supplies the ids. A
    // speed that is not positive becomes 1, which includes "abc", read as 0. The id 7777 has no
    // prototype and must be passed over quietly.
    library->checkSpells({2001, 2002, 2003, 7777});
    EXPECT_EQ(library->findProto(2001)->speed, 1.0f);
    EXPECT_EQ(library->findProto(2002)->speed, 5.0f);
    EXPECT_EQ(library->findProto(2003)->speed, 1.0f);
    EXPECT_EQ(library->findProto(3004)->speed, 1.0f);  // the boost spell, named or not
    EXPECT_TRUE(LogMentions("prototype 2001: a spell's speed"));
    EXPECT_TRUE(LogMentions("prototype 3004: a spell's speed"));
    EXPECT_FALSE(LogMentions("prototype 2002"));
}

// Tier i requires tier i - 1, so the last chain has 20000 links. Starting afresh from each tier
// would take about 200 million steps in total, and a check that recursed along the links would go
// 20000 calls deep.
TEST_F(ProtoChecks, ALongChainOfTiersIsWalkedOnce) {
    std::string towers = "id;parent;levelid;require\n1;;;\n";
    for (int i = 1; i <= 20000; ++i) {
        towers += std::to_string(100000 + i) + ";1;" + std::to_string(i) + ";" + std::to_string(i - 1) + "\n";
    }
    towers += "2;;;\n200001;2;1;2\n200002;2;2;1\n";  // and one cycle of two
    auto library = Library(towers, "", "");
    ASSERT_EQ(library->findProto(1)->tiers.size(), 20000u);
    // The colon matters: without it the text would also match messages about any prototype whose
    // id begins with 1.
    EXPECT_FALSE(LogMentions("prototype 1:"));
    EXPECT_TRUE(LogMentions("prototype 2: the require links of tier 1 form a cycle"));
}

TEST_F(ProtoChecks, RequireCyclesAreLogged) {
    // The library is dropped at once, as the messages are written during the load. Tier 1 requires
    // 0, the tower itself, and is sound. Tiers 2 and 3 require each other, and each of them gets
    // its own message.
    Library("id;parent;levelid;require\n10;;;\n11;10;1;0\n12;10;2;3\n13;10;3;2", "", "");
    EXPECT_TRUE(LogMentions("prototype 10: the require links of tier 2 form a cycle"));
    EXPECT_TRUE(LogMentions("tier 3 form a cycle"));
    EXPECT_FALSE(LogMentions("tier 1 form"));
}

}  // namespace
