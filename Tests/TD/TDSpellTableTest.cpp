// The spell sheet: which lines are spells, their fields, lookups and icons.
#include "Source/TD/TDSpellTable.h"

#include <gtest/gtest.h>

#include "Tests/TD/TDTestSupport.h"

namespace {

// Feeds sheet text to a TDSpellTable and checks the rows it keeps, the lookups over them and the
// icons loaded for them. Rows flattens a table into one string, with " | " between rows, so a
// whole sheet compares at once; an empty field shows as two spaces in a row. Parsing needs no
// renderer, so those tests pass null, while the icon test passes the fixture's.
std::string Rows(const TDSpellTable& table) {
    std::string out;
    for (const auto& s : table.getSpells()) {
        if (!out.empty()) out += " | ";
        out += std::to_string(s->ammoId) + " " + s->icon1 + " " + s->icon2 + " " +
               std::to_string(s->spellId) + " " + std::to_string(s->reloadPrice);
    }
    return out;
}

TEST(SpellTable, SheetLines) {
    struct Case {
        const char* name;
        const char* text;
        const char* rows;  // "ammo icon1 icon2 spell price" per row
    };
    // The marker is trimmed before it is compared: " #\t" becomes "#" and skips its line, while
    // "#x" stays a spell. Numbers keep their leading digits and sign, so "4.5" reads as 4 and
    // "-2y" as -2.
    const Case cases[] = {
        {.name = "a header and a spell",
         .text = "#;ammo;icon1;icon2;spell;price\nx;3001;a.png;b.png;0;5",
         .rows = "3001 a.png b.png 0 5"},
        {.name = "an empty marker is a spell", .text = ";3002;a;b;1;3", .rows = "3002 a b 1 3"},
        {.name = "only an exact # skips", .text = "#x;1;;;2;0\n #\t;9;;;9;9", .rows = "1   2 0"},
        {.name = "fields and lines trimmed",
         .text = "  s ; 3003 ;\ticon one ; two\t; 2 ; 7 \r\n",
         .rows = "3003 icon one two 2 7"},
        {.name = "blank lines, Windows line ends",
         .text = "\r\n;1;a;b;0;1\r\n\r\n  \r\n;2;c;d;1;2\r\n",
         .rows = "1 a b 0 1 | 2 c d 1 2"},
        {.name = "missing fields read empty or 0", .text = "s;3004", .rows = "3004   0 0"},
        {.name = "numbers end at a non-digit", .text = "s;30x;a;b;4.5;-2y", .rows = "30 a b 4 -2"},
        {.name = "nothing", .text = "", .rows = ""},
    };
    for (const Case& c : cases) {
        // A new table per case, so no rows carry over from the one before.
        TDSpellTable table;
        table.loadText(c.text, nullptr);
        EXPECT_EQ(Rows(table), c.rows) << c.name;
    }
}

TEST(SpellTable, Lookups) {
    TDSpellTable table;
    table.loadText("#\ns;3001;;;0;5\ns;3002;;;1;5\ns;3009;;;1;9\n", nullptr);
    ASSERT_NE(table.findSpell(1), nullptr);
    EXPECT_EQ(table.findSpell(1)->ammoId, 3002);  // the first row of the id
    EXPECT_EQ(table.findSpell(2), nullptr);
    // One ammo id per row in sheet order, including 3009, whose spell id repeats the row above.
    EXPECT_EQ(table.getAmmoIds(), (std::vector<std::int32_t>{3001, 3002, 3009}));
    // Loading a file that doesn't exist must also drop the three rows already held.
    table.load(u"td/no_such_spells.csv", nullptr);
    EXPECT_TRUE(table.getSpells().empty());
}

class SpellIcons : public tdtest::DrawTest {};

TEST_F(SpellIcons, IconsLoadThroughTheRenderer) {
    tdtest::writeLayerFolder("td/data/spells",
                             {{.name = "fire", .width = 40, .height = 30}, {.name = "fire_off"}});
    {
        // The table lives in an inner block, so it is gone before the fixture tears down.
        TDSpellTable table;
        table.loadText(
            "s;3001;td/data/spells/fire;td/data/spells/fire_off;0;5\ns;3002;td/data/spells/none;;1;5",
            &render);
        ASSERT_EQ(table.getSpells().size(), 2u);
        // Refers to a row inside the table, so it must not be used after clear() below.
        const TDSpellInfo& fire = *table.getSpells()[0];
        ASSERT_NE(fire.image1, nullptr);
        EXPECT_EQ(fire.image1->GetWidth(), 40);
        EXPECT_EQ(fire.image1->GetHeight(), 30);
        EXPECT_NE(fire.image2, nullptr);
        EXPECT_EQ(table.getSpells()[1]->image1, nullptr);  // no such image
        EXPECT_EQ(table.getSpells()[1]->image2, nullptr);  // no path
        table.clear();
        EXPECT_TRUE(table.getSpells().empty());
    }
}

}  // namespace
