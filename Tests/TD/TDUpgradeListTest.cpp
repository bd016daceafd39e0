// The upgrade table: the file, which upgrades are in force, and the arithmetic
// on prototypes, tower bonuses and the level's global bonuses.
#include "Source/TD/TDUpgradeList.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Source/TD/ProfileProgress.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDUnlockTable.h"
#include "Tests/TD/ProfileTestSupport.h"

namespace {

class FakeState : public TDUpgradeState {
public:
    // Step 0 is a real purchase, so "not bought" needs -1. The lookup uses find because operator[]
    // would insert a 0 for an unknown id and make that upgrade look bought.
    std::int32_t getBoughtStep(std::int32_t id) override {
        const auto it = bought.find(id);
        return it != bought.end() ? it->second : -1;
    }
    bool isTowerUnlocked(std::int32_t id) override { return unlocked.count(id) != 0; }

    std::map<std::int32_t, std::int32_t> bought;
    std::set<std::int32_t> unlocked;
};

// An upgrade of one step with the given attributes ("name=value ...").
std::string Upgrade(int id, const std::string& targets, const std::vector<std::string>& steps,
                    int section = 0) {
    // Each string in steps becomes one step element, so the position in the vector is the step
    // number a state refers to. The texts are pasted in unescaped; callers must keep quotes,
    // ampersands and angle brackets out of them.
    std::string xml = "<upgrade id=\"" + std::to_string(id) + "\" section=\"" + std::to_string(section) +
                      "\" icon=\"i" + std::to_string(id) + "\"><targets>";
    std::size_t start = 0;
    // Splits at commas: "10000,-1" gives two target elements in that order. An empty string never
    // enters the loop and leaves an empty targets element, which the "no targets" case depends on.
    while (start < targets.size()) {
        std::size_t comma = targets.find(',', start);
        if (comma == std::string::npos) comma = targets.size();
        xml += "<target id=\"" + targets.substr(start, comma - start) + "\"/>";
        start = comma + 1;
    }
    xml += "</targets><steps>";
    for (const std::string& step : steps) {
        xml += "<step cost_g=\"1\" cost_r=\"2\"><attributes>";
        std::size_t s = 0;
        // Pairs are separated by exactly one space. A second space would produce an empty pair,
        // and with no "=" in it eq + 1 wraps round to 0, giving an attribute with an empty name
        // and value. An empty step string gives an attributes element without children.
        while (s < step.size()) {
            std::size_t space = step.find(' ', s);
            if (space == std::string::npos) space = step.size();
            const std::string pair = step.substr(s, space - s);
            const std::size_t eq = pair.find('=');
            xml += "<a name=\"" + pair.substr(0, eq) + "\" value=\"" + pair.substr(eq + 1) + "\"/>";
            s = space + 1;
        }
        xml += "</attributes></step>";
    }
    return xml + "</steps></upgrade>";
}

// The upgrades keep the order of the vector. That order matters to the tests below, because global
// bonuses from a later upgrade overwrite earlier ones.
TDUpgradeList List(const std::vector<std::string>& upgrades) {
    std::string xml = "<upgrades>";
    for (const std::string& u : upgrades) xml += u;
    TDUpgradeList list;
    list.loadText(xml + "</upgrades>");
    return list;
}

// The defaults are picked to expose rounding: 10 % of 15, 75 and 35 is 1.5, 7.5 and 3.5, and 50 %
// of 5 is 2.5. An expected value that names one field leaves the others at these defaults, so each
// case also checks that nothing else moved.
struct Values {
    float r = 100.0f;
    float strength = 15.0f;
    float cost = 75.0f;
    float cooldown = 2.0f;
    int goldIncome = 5;
    float speed = 35.0f;
};

TDProto Proto(int id, const Values& v) {
    TDProto p;
    p.id = id;
    p.r = v.r;
    p.strength = v.strength;
    p.cost = v.cost;
    p.cooldown = v.cooldown;
    p.goldIncome = v.goldIncome;
    p.speed = v.speed;
    return p;
}

// The case name goes into each message because a failure is reported at a line in here, which is
// the same for all callers.
void ExpectValues(const TDProto& p, const Values& v, const std::string& name) {
    EXPECT_FLOAT_EQ(p.r, v.r) << name;
    EXPECT_FLOAT_EQ(p.strength, v.strength) << name;
    EXPECT_FLOAT_EQ(p.cost, v.cost) << name;
    EXPECT_FLOAT_EQ(p.cooldown, v.cooldown) << name;
    EXPECT_EQ(p.goldIncome, v.goldIncome) << name;
    EXPECT_FLOAT_EQ(p.speed, v.speed) << name;
}

TEST(UpgradeList, ArithmeticOnAPrototype) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;  // one upgrade per step, each bought at step 0
        Values expected;
    };
    // Rounding differs by field. Strength goes up (1.5 to 2, giving 17), cost and speed go down
    // (-7.5 to -8, giving 67), gold income is cut towards zero. Gold income also shows that the
    // amount added is rounded and not the sum: -2.5 becomes -2 and 5 becomes 3, while cutting the
    // sum of 2.5 would give 2.
    const Case cases[] = {
        {.name = "radius 10 on 100", .steps = {"radius=10"}, .expected = {.r = 110.0f}},
        {.name = "strength 10 on 15 adds 1.5 rounded up",
         .steps = {"strength=10"},
         .expected = {.strength = 17.0f}},
        {.name = "cost -10 on 75 adds -7.5 rounded down", .steps = {"cost=-10"}, .expected = {.cost = 67.0f}},
        {.name = "cost 10 on 75 adds 7.5 rounded down", .steps = {"cost=10"}, .expected = {.cost = 82.0f}},
        {.name = "cooldown 20 shortens 2 to 1.6", .steps = {"cooldown=20"}, .expected = {.cooldown = 1.6f}},
        {.name = "gold income 50 on 5 adds 2.5 towards zero",
         .steps = {"goldIncome=50"},
         .expected = {.goldIncome = 7}},
        {.name = "gold income -50 on 5 adds -2.5 towards zero",
         .steps = {"goldIncome=-50"},
         .expected = {.goldIncome = 3}},
        {.name = "speed 10 on 35 adds 3.5 rounded down", .steps = {"speed=10"}, .expected = {.speed = 38.0f}},
        {.name = "speed -10 on 35 adds -3.5 rounded down",
         .steps = {"speed=-10"},
         .expected = {.speed = 31.0f}},
        {.name = "two radius upgrades compound",
         .steps = {"radius=10", "radius=10"},
         .expected = {.r = 121.0f}},
        {.name = "every name at once",
         .steps = {"radius=50 strength=100 cost=-50 cooldown=50 goldIncome=100 speed=100"},
         .expected = {.r = 150.0f,
                      .strength = 30.0f,
                      .cost = 37.0f,
                      .cooldown = 1.0f,
                      .goldIncome = 10,
                      .speed = 70.0f}},
        {.name = "other names change nothing", .steps = {"maxHP=3 bogus=50"}, .expected = {}},
        {.name = "huge values stay finite",
         .steps = {"radius=3e38 goldIncome=3e38", "radius=3e38"},
         .expected = {.r = FLT_MAX, .goldIncome = INT32_MAX}},
    };
    // In the case with huge values the first radius upgrade takes 100 to about 3e38, which still
    // fits a float; the second would overflow to infinity and is held at FLT_MAX. Gold income
    // would be about 1.5e37, so it must be limited before the conversion to int, as converting a
    // float outside the int range is undefined in C++.
    for (const Case& c : cases) {
        std::vector<std::string> upgrades;
        FakeState state;
        state.unlocked = {10000};
        // Upgrade i gets the id i + 1 and is bought at step 0, so all steps of a case are in force
        // together. Two radius upgrades of 10 then go from 100 to 110 to 121.
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            upgrades.push_back(Upgrade(static_cast<int>(i + 1), "10000", {c.steps[i]}));
            state.bought[static_cast<int>(i + 1)] = 0;
        }
        TDProto p = Proto(10000, Values{});
        List(upgrades).applyToProto(p, state);
        ExpectValues(p, c.expected, c.name);
    }
}

TEST(UpgradeList, TowerBonusesArePercentagesOfTheBase) {
    const TDUpgradeList list =
        List({Upgrade(1, "10000", {"radius=10 strength=10 cost=-10 cooldown=25 goldIncome=50"}),
              Upgrade(2, "10000", {"radius=10 speed=50"})});
    FakeState state;
    state.unlocked = {10000};
    state.bought = {{1, 0}, {2, 0}};
    const TDProto base = Proto(10000, Values{});
    TDProto bonus;
    bonus.strength = 1.0f;  // a boost of this frame stays and is added to
    list.applyToTowerBonus(base, bonus, state);
    EXPECT_FLOAT_EQ(bonus.r, 20.0f);  // 10 % of the base twice, not compounded
    // 10 % of 15 is 1.5, rounded up to 2 as on a prototype, on top of the 1 already there. Cost
    // differs between the two paths: the same -10 % stays -7.5 here but takes a whole 8 off a
    // prototype.
    EXPECT_FLOAT_EQ(bonus.strength, 3.0f);
    EXPECT_FLOAT_EQ(bonus.cost, -7.5f);     // not rounded
    // The amount is stored as a positive number, although the attribute shortens the cooldown;
    // whoever uses the bonus has to subtract it.
    EXPECT_FLOAT_EQ(bonus.cooldown, 0.5f);  // the tower's cooldown becomes 2 - 0.5
    EXPECT_EQ(bonus.goldIncome, 2);
    // The second upgrade carries speed=50, which would be 17.5 on a base of 35 if speed were
    // counted.
    EXPECT_FLOAT_EQ(bonus.speed, 0.0f);  // no part of the bonus
    EXPECT_FLOAT_EQ(base.r, 100.0f);
}

TEST(UpgradeList, WhichUpgradesAreInForce) {
    struct Case {
        const char* name;
        const char* targets;
        std::int32_t bought;  // step of upgrade 1
        std::set<std::int32_t> unlocked;
        int proto;
        bool applies;
        int steps = 1;
    };
    // The unlock check belongs to the upgrade and not to the tower asked about: one unlocked
    // target puts it in force for its other targets too, even those still locked. A target of -1
    // does so with no tower unlocked, wherever it stands in the list. An upgrade without targets
    // never applies, not even to id 0 when that id is unlocked.
    const Case cases[] = {
        {.name = "an unlocked target",
         .targets = "10000",
         .bought = 0,
         .unlocked = {10000},
         .proto = 10000,
         .applies = true},
        {.name = "every target still locked",
         .targets = "10000",
         .bought = 0,
         .unlocked = {},
         .proto = 10000,
         .applies = false},
        {.name = "another target unlocked",
         .targets = "10000,20000",
         .bought = 0,
         .unlocked = {20000},
         .proto = 10000,
         .applies = true},
        {.name = "a global upgrade on a spell",
         .targets = "-1,3001",
         .bought = 0,
         .unlocked = {},
         .proto = 3001,
         .applies = true},
        {.name = "-1 after a locked target",
         .targets = "20000,-1",
         .bought = 0,
         .unlocked = {},
         .proto = 20000,
         .applies = true},
        {.name = "not a target",
         .targets = "10000",
         .bought = 0,
         .unlocked = {10000},
         .proto = 20000,
         .applies = false},
        {.name = "not bought",
         .targets = "10000",
         .bought = -1,
         .unlocked = {10000},
         .proto = 10000,
         .applies = false},
        {.name = "a step the upgrade lacks",
         .targets = "10000",
         .bought = 2,
         .unlocked = {10000},
         .proto = 10000,
         .applies = false,
         .steps = 2},
        {.name = "no targets", .targets = "", .bought = 0, .unlocked = {0}, .proto = 0, .applies = false},
    };
    for (const Case& c : cases) {
        // Every step is the same radius=10, so the result tells only whether the upgrade acted.
        // With two steps the valid numbers are 0 and 1, which makes a bought step of 2 the first
        // one past the end.
        const TDUpgradeList list =
            List({Upgrade(1, c.targets, std::vector<std::string>(c.steps, "radius=10"))});
        FakeState state;
        state.bought[1] = c.bought;
        state.unlocked = c.unlocked;
        TDProto p = Proto(c.proto, Values{});
        list.applyToProto(p, state);
        // An exact comparison works here because 10, 100 and 110 are whole numbers that a float
        // holds without error.
        EXPECT_EQ(p.r, c.applies ? 110.0f : 100.0f) << c.name;
        TDProto bonus;
        // The same conditions must hold on the path for tower bonuses. The bonus starts from a
        // default TDProto, whose radius is expected to be 0 when nothing applies.
        list.applyToTowerBonus(Proto(c.proto, Values{}), bonus, state);
        EXPECT_EQ(bonus.r, c.applies ? 10.0f : 0.0f) << c.name;
    }
}

TEST(UpgradeList, OnlyTheBoughtStepActs) {
    const TDUpgradeList list = List({Upgrade(1, "10000", {"radius=10", "radius=25", "radius=60"})});
    FakeState state;
    state.unlocked = {10000};
    // Steps replace each other and do not add up: step 1 gives 100 + 25 = 125, not 135 from steps
    // 0 and 1 together.
    const float ranges[] = {110.0f, 125.0f, 160.0f};
    for (int step = 0; step < 3; ++step) {
        state.bought[1] = step;
        // A fresh prototype for every step, since applyToProto writes into it and a reused one
        // would compound the steps.
        TDProto p = Proto(10000, Values{});
        list.applyToProto(p, state);
        EXPECT_FLOAT_EQ(p.r, ranges[step]) << step;
    }
}

TEST(UpgradeList, GlobalBonusesOfTheLevel) {
    struct Case {
        const char* name;
        std::vector<std::string> upgrades;
        std::map<std::int32_t, std::int32_t> bought;
        // A case that leaves out one of these expects that bonus to remain at zero.
        int lives = 0;
        float kills = 0.0f;
        float budget = 0.0f;
    };
    // Lives are cut to a whole number, 2.7 to 2, while the other two turn from percentages into
    // fractions, 10 into 0.1 and 25 into 0.25. Unlike on prototypes, upgrades do not combine:
    // lives of 3 and then 1 give 1. A later 0 or negative value is skipped, so it cannot reset an
    // earlier bonus.
    const Case cases[] = {
        {.name = "one of each",
         .upgrades = {Upgrade(1, "-1", {"maxHP=2.7"}), Upgrade(2, "-1", {"enemyCost=10 startBudget=25"})},
         .bought = {{1, 0}, {2, 0}},
         .lives = 2,
         .kills = 0.1f,
         .budget = 0.25f},
        {.name = "a later upgrade overwrites",
         .upgrades = {Upgrade(1, "-1", {"maxHP=3"}), Upgrade(2, "-1", {"maxHP=1"})},
         .bought = {{1, 0}, {2, 0}},
         .lives = 1},
        {.name = "values of 0 or less leave the bonus",
         .upgrades = {Upgrade(1, "-1", {"maxHP=3 enemyCost=5"}), Upgrade(2, "-1", {"maxHP=0 enemyCost=-5"})},
         .bought = {{1, 0}, {2, 0}},
         .lives = 3,
         .kills = 0.05f},
        {.name = "not bought", .upgrades = {Upgrade(1, "-1", {"maxHP=3"})}, .bought = {}},
        {.name = "not global", .upgrades = {Upgrade(1, "10000", {"maxHP=3"})}, .bought = {{1, 0}}},
        {.name = "global by a later target",
         .upgrades = {Upgrade(1, "10000,-1", {"maxHP=3"})},
         .bought = {{1, 0}},
         .lives = 3},
        {.name = "a huge number of lives",
         .upgrades = {Upgrade(1, "-1", {"maxHP=1e30"})},
         .bought = {{1, 0}},
         .lives = INT32_MAX},
    };
    // No tower is ever unlocked in these states, so a global upgrade has to act through its -1
    // target alone. The 1e30 lives must be limited before they are converted to an integer, for
    // the same reason as gold income above.
    for (const Case& c : cases) {
        FakeState state;
        state.bought = c.bought;
        std::int32_t lives = 0;
        float kills = 0.0f;
        float budget = 0.0f;
        List(c.upgrades).applyToLevel(lives, kills, budget, state);
        EXPECT_EQ(lives, c.lives) << c.name;
        EXPECT_FLOAT_EQ(kills, c.kills) << c.name;
        EXPECT_FLOAT_EQ(budget, c.budget) << c.name;
    }
}

TEST(UpgradeList, TheFile) {
    TDUpgradeList list;
    list.loadText(
        "<?xml version=\"1.0\"?><upgrades><skipped id=\"99\"/>"
        "<upgrade id=\"5\" section=\"1\" icon=\"tower_01\"><unlock episode=\"1\" level=\"4\"/>"
        "<targets><other id=\"7\"/><target id=\"10000\"/><x id=\"20000\"/></targets>"
        "<steps><step cost_g=\"100\" cost_r=\"3\"><attributes><a name=\"radius\" "
        "value=\"10\"/></attributes></step>"
        "<step cost_r=\"5\"/></steps></upgrade>"
        "<notupgrade id=\"6\" section=\"2\"/>"
        "<upgrade id=\"7\" section=\"1\" icon=\"st\xC3\xA4rke\"/>"
        "</upgrades><upgrades><upgrade id=\"8\"/></upgrades>");
    // Ids 5, 6 and 7. The element before the first upgrade is passed over, and the second
    // "upgrades" element with id 8 is not read at all.
    ASSERT_EQ(list.getUpgrades().size(), 3u);
    const TDUpgrade& first = *list.getUpgrades()[0];
    EXPECT_EQ(first.id, 5);
    EXPECT_EQ(first.section, 1);
    EXPECT_EQ(first.icon, u"tower_01");
    EXPECT_EQ(first.unlockEpisode, 1);
    EXPECT_EQ(first.unlockLevel, 4);
    EXPECT_EQ(first.targets, (std::vector<std::int32_t>{10000, 20000}));  // from the first "target" on
    ASSERT_EQ(first.steps.size(), 2u);
    EXPECT_EQ(first.steps[0]->costG, 100);
    EXPECT_EQ(first.steps[0]->costR, 3);
    // ASSERT rather than EXPECT, because it leaves the test on failure and so keeps the next line
    // from going through a null pointer.
    ASSERT_NE(first.steps[0]->attributes, nullptr);
    EXPECT_EQ(first.steps[0]->attributes->value("radius"), 10.0f);
    EXPECT_EQ(first.steps[1]->costR, 5);
    // The second step has no attributes element, and its pointer stays null. Code that reads
    // attributes must check for that first.
    EXPECT_EQ(first.steps[1]->attributes, nullptr);

    const TDUpgrade& second = *list.getUpgrades()[1];  // any element after the first upgrade is one
    EXPECT_EQ(second.id, 6);
    EXPECT_EQ(second.unlockEpisode, 0);
    EXPECT_TRUE(second.targets.empty());
    EXPECT_TRUE(second.steps.empty());
    EXPECT_EQ(second.icon, u"");
    // The two UTF-8 bytes C3 A4 become one UTF-16 unit. In the text above, the escape \xA4 ends
    // only because r is no hex digit; a letter from a to f in its place would be taken into the
    // number.
    EXPECT_EQ(list.getUpgrades()[2]->icon, u"stärke");

    // Receives plain pointers to upgrades in the list. Neither these nor the references above are
    // used after list.clear() further down, which empties the list they came from.
    std::vector<const TDUpgrade*> section;
    list.getBySection(1, section);
    ASSERT_EQ(section.size(), 2u);
    EXPECT_EQ(section[0]->id, 5);
    EXPECT_EQ(section[1]->id, 7);
    list.getBySection(2, section);  // appended
    EXPECT_EQ(section.size(), 3u);

    // A broken file, or one without "upgrades", replaces the list by nothing.
    for (const char* text : {"<upgrades><upgrade id=\"1\">", "<other/>", ""}) {
        // The list holds one upgrade before each load, so an empty result proves it was replaced.
        // The first text breaks off after a readable upgrade, which must not survive as half a
        // list.
        TDUpgradeList broken = List({Upgrade(1, "-1", {"maxHP=1"})});
        broken.loadText(text);
        EXPECT_TRUE(broken.getUpgrades().empty()) << text;
    }
    list.clear();
    EXPECT_TRUE(list.getUpgrades().empty());
    list.load(u"td/no_such_upgrades.xml");
    EXPECT_TRUE(list.getUpgrades().empty());
}

TEST(UpgradeList, SpellReloadPriceHalvedByItsUpgrade) {
    // Both steps are empty, so the discount cannot come from an attribute; the upgrade is
    // recognised by its id. There are two of them because the test buys step 1, the second.
    const TDUpgradeList list = List({Upgrade(TDUpgradeList::kSpellReloadUpgrade, "-1", {"", ""})});
    FakeState state;
    EXPECT_EQ(list.spellReloadPrice(5, state), 5);
    state.bought[TDUpgradeList::kSpellReloadUpgrade] = 1;
    // Half of 5 is 2.5, cut to 2.
    EXPECT_EQ(list.spellReloadPrice(5, state), 2);
    // The state still reports step 1 as bought, but an empty table leaves the full price: the
    // purchase alone is not enough.
    EXPECT_EQ(TDUpgradeList().spellReloadPrice(5, state), 5);  // not in the table
}

class UpgradeProgress : public ::testing::Test {
protected:
    void SetUp() override {
        tdtest::UseFreshUserFolder("upgrades");
        file::Profiles::GetInstance()->Load();
        progress = std::make_unique<ProfileProgress>(&host);
        host.episodes[0] = {3, 1, true};
        // Tower 10000 is listed for 0/0, where a new profile stands, so upgrade 1 has an unlocked
        // target without any level being won.
        unlocks.loadText("0;0;10000");
        // Both upgrades are bought at step 0 before a test sets the difficulty. The two tests
        // below therefore start from the same purchases and differ only in host.difficulty.
        progress->setUpgradeLevel(1, 0);
        progress->setUpgradeLevel(2, 0);
    }
    tdtest::FakeHost host;
    std::unique_ptr<ProfileProgress> progress;
    TDUnlockTable unlocks;
    // A member initialiser, so the list is ready before SetUp runs. One upgrade depends on an
    // unlocked tower and the other is global, which covers both ways of being in force.
    const TDUpgradeList list = List({Upgrade(1, "10000", {"radius=10"}), Upgrade(2, "-1", {"maxHP=2"})});
};

TEST_F(UpgradeProgress, BoughtUpgradesFromTheProfile) {
    host.difficulty = 1;
    // Takes the place of FakeState and answers from the saved profile and the unlock sheet. The
    // difficulty is set before it is built, so the test does not depend on when the difficulty is
    // read.
    TDProgressUpgradeState state(*progress, unlocks);
    TDProto p = Proto(10000, Values{});
    list.applyToProto(p, state);
    EXPECT_FLOAT_EQ(p.r, 110.0f);
    std::int32_t lives = 0;
    float kills = 0.0f;
    float budget = 0.0f;
    list.applyToLevel(lives, kills, budget, state);
    EXPECT_EQ(lives, 2);
}

TEST_F(UpgradeProgress, NothingAppliesInHardcore) {
    host.difficulty = 3;
    TDProgressUpgradeState state(*progress, unlocks);
    TDProto p = Proto(10000, Values{});
    list.applyToProto(p, state);
    EXPECT_FLOAT_EQ(p.r, 100.0f);
    // The global upgrade needs no unlocked tower, so getting no lives from it shows that hardcore
    // does more than lock the towers: the purchases themselves stop counting.
    std::int32_t lives = 0;
    float kills = 0.0f;
    float budget = 0.0f;
    list.applyToLevel(lives, kills, budget, state);
    EXPECT_EQ(lives, 0);
    EXPECT_EQ(kills, 0.0f);
    EXPECT_EQ(budget, 0.0f);
}

}  // namespace
