// Enemy units: health by difficulty, the tier an entry picks, walking with
// slow and haste, rewards, hits with resistances and splash, status effects,
// deaths, explosions, raising the dead, shadows, drawing and picking.
#include <cmath>
#include <string>
#include <vector>

#include "Source/TD/DotModifier.h"
#include "Source/TD/HoldModifier.h"
#include "Source/TD/ShamanPortal.h"
#include "Source/TD/StunModifier.h"
#include "Source/TD/TDBullet.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDFloatingLabels.h"
#include "Source/TD/TDLevelScene.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDModifier.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWallet.h"
#include "Source/TD/TDWaves.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

// Progress counts the samples' segments, while the position runs a segment past
// the last sample to the link's end: on the map a walk covers n / (n - 1) of
// its distance along n samples.
float SampleStretch(const TDUnit& u) {
    // With ten samples the factor is 10 / 9, so a walk of 40 shows on the map as about 44.4. The
    // curve needs at least two samples, as one would divide by zero.
    const auto n = static_cast<float>(u.mCurve.size());
    return n / (n - 1.0f);
}

class Units : public tdtest::WorldTest {
protected:
    // A level whose one wave brings the entries at once (x 0, the middle track),
    // played until they are all on the map.
    void spawn(const std::string& entries, const std::string& spots = "") {
        // The wave and spots replace the level's defaults. Sheets such as units or towers must be
        // filled in before this call, because the level reads them as it starts. Two frames of a
        // quarter second are enough to bring the entries in.
        tdtest::LevelSpec level;
        level.waves = "<waves><wave>" + entries + "</wave></waves>";
        level.spots = spots;
        startLevel(level);
        step(kFrame, 2);
    }
    // A unit set where a test wants it, walking nowhere.
    void place(TDUnit* u, float x, float y) {
        // A unit keeps its place on the path apart from the place where it is drawn. Both are set
        // so that they agree. The curve it follows is unchanged, so a later frame can carry it off
        // again.
        u->mPathX = u->mX = x;
        u->mPathY = u->mY = y;
    }
    TDTower* towerOn(std::size_t spot, int id) {
        // The spot is an index into the spots given to spawn(), and at() throws if the level has
        // fewer. The result may be null, which callers check where it matters.
        return map->buildTower(map->findProto(id), map->mScene->getSpotFrames().at(spot));
    }
    // The health a hit takes.
    float hitLoss(TDUnit* u, TDBullet& bullet, bool direct) {
        // A positive result is damage. A hit that changes nothing gives 0.
        const float before = u->mHealth;
        u->hit(bullet, direct);
        return before - u->mHealth;
    }
};

TEST_F(Units, HealthFollowsTheDifficulty) {
    // Easy takes a tenth off the sheet's 100 and hard adds a tenth. Hardcore leaves health at the
    // normal value.
    const std::pair<TDDifficulty, float> cases[] = {{DIFFICULTY_EASY, 90.0f},
                                                    {DIFFICULTY_NORMAL, 100.0f},
                                                    {DIFFICULTY_HARD, 110.0f},
                                                    {DIFFICULTY_HARDCORE, 100.0f}};
    for (const auto& [difficulty, health] : cases) {
        SCOPED_TRACE(difficulty);
        // The map is made first so that the difficulty is in place before the unit appears; its
        // health is fixed when it spawns.
        makeMap().mDifficulty = difficulty;
        spawn("<m id='1'/>");
        ASSERT_EQ(unitCount(), 1u);
        EXPECT_FLOAT_EQ(unit(0)->mHealth, health);
        EXPECT_FLOAT_EQ(unit(0)->maxHealth(), health);
        map.reset();
    }
}

TEST_F(Units, TheEntrysUpgradePicksTheTier) {
    // Rows 51 and 52 are tiers of unit 5, tied to it by the parent column, with levels 1 and 2.
    // Unit 6 has no tiers.
    units =
        "id;parent;levelid;health;speed;fps;psd\n"
        "5;;0;100;40;8;units/u\n51;5;1;200;40;8;units/u\n52;5;2;300;40;8;units/u\n"
        "6;;0;70;40;8;units/u\n";
    spawn(
        "<m id='5' upgrade='1'/><m id='5'/><m id='5' upgrade='2'/><m id='5' upgrade='3'/><m id='5' "
        "upgrade='9'/>"
        "<m id='6' upgrade='3'/><m id='6'/>");
    // The units stand in the order of their entries, so the list can be compared place by place.
    // An upgrade is one more than the level it asks for: upgrade 2 looks for level 1, finds row 51
    // and gives 200.
    std::vector<float> health;
    for (std::size_t i = 0; i < unitCount(); ++i) health.push_back(unit(i)->mHealth);
    // upgrade 1: untiered; none (level -1): the last tier; 2, 3: levels 1, 2; 9: no such level,
    // the last tier; a prototype without tiers whatever the upgrade.
    EXPECT_EQ(health, (std::vector<float>{100, 300, 200, 300, 300, 70, 70}));
}

struct WalkCase {
    const char* name;
    int frames;
    bool stun = false;
    bool hold = false;
    bool haste = false;
    // The distance before the sample stretch. A frame is a quarter second, so 40 a second gives 10
    // a frame. With haste, four frames give 10 x (1.25 + 1.5 + 1.75 + 2) = 65, and four more at
    // full haste add 80 for 145. Stun halves the 65 to 32.5.
    float walked;
};

TEST_F(Units, TheWalkIsTheSpeedLessTheSlowTimesTheHaste) {
    // clang-format off
    const WalkCase cases[] = {
        {.name = "40 a second", .frames = 4, .walked = 40.0f},
        {.name = "stunned: half the speed", .frames = 4, .stun = true, .walked = 20.0f},
        {.name = "held: not at all", .frames = 4, .hold = true, .walked = 0.0f},
        // The haste rises 1 a second toward 2: 1.25, 1.5, 1.75, 2 over four frames.
        {.name = "hasted", .frames = 4, .haste = true, .walked = 65.0f},
        {.name = "hasted and stunned", .frames = 4, .stun = true, .haste = true, .walked = 32.5f},
        {.name = "hasted at full haste", .frames = 8, .haste = true, .walked = 145.0f},
    };
    // clang-format on
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        spawn("<m id='1' y='-65'/>");
        TDUnit* u = unit(0);
        ASSERT_NE(u, nullptr);
        step(kFrame);  // the first step off the spawn point
        const float start = u->mPathX;
        // The effect lasts 30 seconds, far beyond the longest case, so it cannot run out in the
        // middle of a walk.
        if (c.stun) u->addModifier(std::make_unique<StunModifier>(*map, "speed", 0.5f, 30.0f, nullptr));
        // The hold gets the same 0.5 as the stun, yet the unit stops completely: a hold takes the
        // whole base speed whatever its amount.
        if (c.hold) u->addModifier(std::make_unique<HoldModifier>(*map, "speed", 0.5f, 30.0f, nullptr));
        if (c.haste) {
            // The haste is set straight on the unit, without the enemy that would grant it. Five
            // seconds outlast the two seconds of the longest case.
            u->mHasteTarget = 2.0f;
            u->mHasteTimer = 5.0f;
        }
        const float animation = u->mAnimTime;
        step(kFrame, c.frames);
        // The samples are even to a few hundredths of a unit.
        EXPECT_NEAR(u->mPathX - start, c.walked * SampleStretch(*u), 0.002f * c.walked + 0.01f);
        EXPECT_FLOAT_EQ(u->mPathY, 100.0f);
        EXPECT_FLOAT_EQ(u->mX, u->mPathX);
        // A held unit does not walk its animation either.
        if (c.hold) {
            EXPECT_FLOAT_EQ(u->mAnimTime, animation);
        }
        map.reset();
    }
}

TEST_F(Units, StunAndHoldMeasureByTheUntieredSpeed) {
    // The tier walks 60; stun takes half of the untiered 40, hold all of it.
    units = "id;parent;levelid;health;speed;fps;psd\n5;;0;100;40;8;units/u\n51;5;1;100;60;8;units/u\n";
    for (const bool hold : {false, true}) {
        SCOPED_TRACE(hold ? "hold" : "stun");
        spawn("<m id='5' upgrade='2'/>");
        TDUnit* u = unit(0);
        step(kFrame);
        const float start = u->mPathX;
        if (hold) {
            u->addModifier(std::make_unique<HoldModifier>(*map, "speed", 0.5f, 30.0f, nullptr));
        } else {
            u->addModifier(std::make_unique<StunModifier>(*map, "speed", 0.5f, 30.0f, nullptr));
        }
        step(kFrame, 4);
        // One second passes. A stun leaves 60 - 0.5 x 40 = 40, and a hold leaves 60 - 40 = 20.
        // Measured by the tier's own speed they would leave 30 and 0.
        EXPECT_NEAR(u->mPathX - start, (hold ? 20.0f : 40.0f) * SampleStretch(*u), 0.05f);
        // A unit counts as stopped when its slow uses up its whole speed. Here even the hold
        // leaves 20, so the unit is still moving.
        EXPECT_FALSE(u->isStopped());
        map.reset();
    }
}

TEST_F(Units, AUnitAtTheEndOfItsRouteTakesLives) {
    units = "id;health;speed;cost;strength;fps;psd\n1;100;400;10;2.5;8;units/u\n";
    spawn("<m id='1'/>");
    const float link = unit(0)->mLinkLength;
    EXPECT_NEAR(link, 180.0f, 1.0f);  // nine chords of the 200-long link
    // At 400 a second the unit covers about 100 a frame and needs few of them. The limit of eight
    // keeps a unit that never arrives from hanging the test.
    for (int i = 0; i < 8 && unitCount() > 0; ++i) step(kFrame);
    EXPECT_EQ(unitCount(), 0u);
    // The level starts with 25 lives and the unit's strength of 2.5 is taken in full. The wallet's
    // count is whole, so it records 2.
    EXPECT_FLOAT_EQ(map->mLives, 22.5f);
    EXPECT_EQ(map->mWallet->mUnitsLeaked, 1);
    EXPECT_EQ(map->mWallet->mLivesLost, 2);
    EXPECT_EQ(map->mWaves->mWaves[0]->mEntries[0]->mState, TDWaveSpawn::REACHED_GOAL);
    // The unit has a cost of 10, but a leak pays nothing; the cost is owed for a kill.
    EXPECT_EQ(map->mWallet->mKillGold, 0);
}

struct RewardCase {
    const char* name;
    float killBonus;
    bool incomeTower;
    int gold;
};

TEST_F(Units, AKillPaysTheCostWithTheUpgradesAndTheIncomeTowersBonus) {
    // For an income tower the health column holds its bonus in percent: 50 stands for half of the
    // unit's cost.
    towers = "id;strength;r;speed;cost;ammoid;fps;goldIncome;health\n100;1;400;-1;0;0;8;3;50\n";
    // clang-format off
    const RewardCase cases[] = {
        {.name = "the cost", .killBonus = 0.0f, .incomeTower = false, .gold = 10},
        // 10 + ceil(0.15 x 10)
        {.name = "the kill-income upgrade", .killBonus = 0.15f, .incomeTower = false, .gold = 12},
        // an income tier of health 50 in range: + int(10 x 0.5 + 0.5)
        {.name = "an income tower in range", .killBonus = 0.0f, .incomeTower = true, .gold = 15},
    };
    // clang-format on
    for (const RewardCase& c : cases) {
        SCOPED_TRACE(c.name);
        spawn("<m id='1'/>", "<spot x='100' y='100'/>");
        if (c.incomeTower) {
            ASSERT_NE(towerOn(0, 100), nullptr);
        }
        // A bonus of 0.15 on a cost of 10 is 1.5, rounded up to 2, so the kill pays 12. The
        // tower's share is 10 x 0.5 + 0.5 = 5.5, cut to 5, which pays 15. The two sources round in
        // different ways.
        map->mKillIncomeBonus = c.killBonus;
        const int gold = map->mWallet->mGold;
        unit(0)->takeDamage(1e6f);
        // The damage empties the health, and the frame that follows turns this into a death and
        // pays the reward.
        step(kFrame);
        EXPECT_EQ(unit(0)->mState, TDUnit::STATE_DYING);
        EXPECT_EQ(map->mWallet->mKillGold, c.gold);
        // The level hands out starting gold, so the reward is measured as a difference.
        EXPECT_EQ(map->mWallet->mGold - gold, c.gold);
        // A fatal check, because back() on an empty list is undefined.
        ASSERT_FALSE(map->mLabels->mLabels.empty());
        EXPECT_EQ(testfile::N(map->mLabels->mLabels.back()->mText), "+ " + std::to_string(c.gold));
        EXPECT_EQ(map->mLabels->mLabels.back()->mKind, TDFloatingLabel::MONEY);
        EXPECT_EQ(recorder.soundCount("enemy1die"), 1);
        map.reset();
        // The recorder lives longer than the map, so without this the next case would count two
        // death sounds.
        recorder.sounds.clear();
    }
}

struct ResistCase {
    const char* name;
    const char* resists;  // resist1..resist4 of the unit
    const char* kinds;    // type1..type4 of the tower
    // The average runs over kinds that the hit carries and the unit resists. With 0.5 and 0.25 it
    // is 0.375, which leaves 6.25 of 10. In the last row the factors left are 0.5, 0.5 and 0 over
    // three kinds, a third of 10. The fourth kind has no resistance and is not counted; counting
    // it would raise the loss to 5.
    float loss;
};

TEST_F(Units, ResistancesAverageOverTheKindsTheHitCarries) {
    // clang-format off
    const ResistCase cases[] = {
        {.name = "no resistance, every kind", .resists = "0;0;0;0", .kinds = "1;1;1;1", .loss = 10.0f},
        {.name = "half of kind 1, kinds 1 and 2", .resists = "0.5;0;0;0", .kinds = "1;1;0;0", .loss = 5.0f},
        {.name = "0.5 and 0.25 give 0.625", .resists = "0.5;0.25;0;0", .kinds = "1;1;0;0", .loss = 6.25f},
        {.name = "a kind the hit does not carry", .resists = "0.5;0;0;0", .kinds = "0;1;0;0", .loss = 10.0f},
        {.name = "full resistance", .resists = "1;0;0;0", .kinds = "1;0;0;0", .loss = 0.0f},
        {.name = "three kinds counted", .resists = "0.5;0.5;1;0", .kinds = "1;1;1;1", .loss = 10.0f / 3.0f},
    };
    // clang-format on
    for (const ResistCase& c : cases) {
        SCOPED_TRACE(c.name);
        units = std::string("id;health;speed;fps;psd;resist1;resist2;resist3;resist4\n1;100;40;8;units/u;") +
                c.resists + "\n";
        towers =
            std::string("id;strength;r;speed;cost;ammoid;fps;type1;type2;type3;type4\n100;10;400;-1;0;0;8;") +
            c.kinds + "\n";
        // The immunity mark is switched off, since these cases are about the damage alone. The
        // flags are global, so a test that depends on one sets it itself.
        gFeatureFlags.effectImmunity = false;
        spawn("<m id='1'/>", "<spot x='100' y='100'/>");
        TDTower* tower = towerOn(0, 100);
        ASSERT_NE(tower, nullptr);
        // The bullet is built by hand and handed straight to the unit, so no flight, aim or firing
        // delay enters into the result.
        TDBullet bullet(*map, tower, unit(0));
        EXPECT_NEAR(hitLoss(unit(0), bullet, true), c.loss, 1e-4f);
        map.reset();
    }
}

TEST_F(Units, TheSpotsDamageFactorMultipliesTheStrengthAndTheTowersBonus) {
    towers = "id;strength;r;speed;cost;ammoid;fps\n100;10;400;-1;0;0;8\n";
    spawn("<m id='1'/>", "<spot x='100' y='100'><param name='damage_mult' value='1.5'/></spot>");
    TDTower* tower = towerOn(0, 100);
    // The bonus is added before the spot's factor: (10 + 2) x 1.5 = 18. Multiplying just the base
    // strength would give 17.
    tower->mBonus->strength = 2.0f;
    TDBullet bullet(*map, tower, unit(0));
    EXPECT_FLOAT_EQ(hitLoss(unit(0), bullet, true), (10.0f + 2.0f) * 1.5f);
    // A hit starts this timer at 2.5 seconds. The health bar is shown while it runs.
    EXPECT_FLOAT_EQ(unit(0)->mHitTimer, 2.5f);
}

TEST_F(Units, ASplashVictimTakesLessTheFartherItIsFromTheAimPoint) {
    towers = "id;strength;r;speed;cost;ammoid;fps\n100;10;400;-1;0;900;8\n101;10;400;-1;0;404;8\n";
    ammo = "id;r\n900;100\n";
    spawn("<m id='1'/>", "<spot x='100' y='100'/>");
    // The tower's ammunition gives the reach of 100. The aim point is then moved away from the
    // unit so that the distance can be chosen freely.
    TDBullet bullet(*map, towerOn(0, 100), unit(0));
    bullet.mAimX = 300.0f;
    bullet.mAimY = 300.0f;
    // The loss is 10 x (100 - distance) / 100, so 5 at 50 and 0.1 at 99. At 150 the formula alone
    // would be negative and heal the unit; the expected 0 shows that it is cut off.
    const std::pair<float, float> cases[] = {
        {0.0f, 10.0f}, {50.0f, 5.0f}, {99.0f, 0.1f}, {100.0f, 0.0f}, {150.0f, 0.0f}};
    for (const auto& [distance, loss] : cases) {
        SCOPED_TRACE(distance);
        place(unit(0), 300.0f + distance, 300.0f);
        // Health is restored for each distance, so one loss does not carry into the next.
        unit(0)->mHealth = 100.0f;
        EXPECT_NEAR(hitLoss(unit(0), bullet, false), loss, 1e-4f);
    }
    // Ammunition that names no prototype: a splash hit does nothing, and nothing breaks.
    map->mWallet->mGold = 1000;
    // Tower 101 names ammunition 404, which the sheet does not have. Without a prototype there is
    // no reach to measure by, so the hit has to end early.
    TDBullet stray(*map, map->buildTower(map->findProto(101), map->mScene->getSpotFrames().at(0)), unit(0));
    place(unit(0), 300.0f, 300.0f);
    EXPECT_FLOAT_EQ(hitLoss(unit(0), stray, false), 0.0f);
    EXPECT_TRUE(LogMentions("no prototype 404"));
}

TEST_F(Units, ADirectHitOfASplashingTowerHitsTheUnitsAroundAndMarksTheGround) {
    towers = "id;strength;r;speed;cost;ammoid;fps;splash\n100;10;400;-1;0;900;8;1\n";
    ammo = "id;r\n900;100\n";
    spawn("<m id='1'/><m id='1'/><m id='1'/>", "<spot x='100' y='100'/>");
    place(unit(0), 300.0f, 300.0f);
    place(unit(1), 340.0f, 300.0f);  // within half the reach
    place(unit(2), 351.0f, 300.0f);  // beyond it
    TDBullet bullet(*map, towerOn(0, 100), unit(0));
    // The list is emptied so that the one mark counted below must come from this hit.
    map->mMapModifiers.clear();
    // Exactly 10: the target takes the direct hit and is left out of its own splash, which at
    // distance 0 would take another 10.
    EXPECT_FLOAT_EQ(hitLoss(unit(0), bullet, true), 10.0f);
    EXPECT_FLOAT_EQ(unit(1)->mHealth, 94.0f);  // 10 x (100 - 40) / 100
    EXPECT_FLOAT_EQ(unit(2)->mHealth, 100.0f);
    ASSERT_EQ(map->mMapModifiers.size(), 1u);
    // The mark on the ground is as wide as the ammunition's reach and lies where the target stood.
    // The splash itself goes half as far, so the mark is larger than the area that is hurt.
    EXPECT_EQ(map->mMapModifiers[0]->mKind, TDModifier::kAreaDamageKind);
    EXPECT_FLOAT_EQ(map->mMapModifiers[0]->mSize, 100.0f);
    EXPECT_FLOAT_EQ(map->mMapModifiers[0]->mDuration, 1.5f);
    EXPECT_FLOAT_EQ(map->mMapModifiers[0]->mX, 300.0f);
}

TEST_F(Units, AResistedHitShowsTheImmunityMarkOncePerDelay) {
    units = "id;health;speed;fps;psd;resist1\n1;100;40;8;units/u;0.5\n";
    towers = "id;strength;r;speed;cost;ammoid;fps\n100;10;400;-1;0;0;8\n";
    for (const bool feature : {true, false}) {
        SCOPED_TRACE(feature);
        gFeatureFlags.effectImmunity = feature;
        gFeatureFlags.effectImmunityDelay = 2.0f;
        spawn("<m id='1'/>", "<spot x='100' y='100'/>");
        TDBullet bullet(*map, towerOn(0, 100), unit(0));
        // Labels left from setting up the level would spoil the count, so they are cleared before
        // the hits.
        map->mLabels->clear();
        unit(0)->hit(bullet, true);
        // The second hit falls inside the delay, so it must not add another mark. With the feature
        // off neither hit adds one.
        unit(0)->hit(bullet, true);
        const std::size_t marks = feature ? 1 : 0;
        ASSERT_EQ(map->mLabels->mLabels.size(), marks);
        if (feature) {
            EXPECT_EQ(map->mLabels->mLabels[0]->mKind, TDFloatingLabel::IMMUNE);
            EXPECT_FLOAT_EQ(unit(0)->mImmunityTimer, 2.0f);
            // Eight frames of a quarter second make the two seconds of the delay, and the first
            // mark has left the list by then.
            step(kFrame, 8);  // the delay runs out
            unit(0)->hit(bullet, true);
            EXPECT_EQ(map->mLabels->mLabels.size(), 1u);  // the first went, a second came
            // An age of 0 proves that this label is new and not the first one still waiting.
            EXPECT_FLOAT_EQ(map->mLabels->mLabels[0]->mAge, 0.0f);
        }
        map.reset();
    }
}

TEST_F(Units, ATowerOffersOneStatusEffectAtATime) {
    // Tower 100 carries both damage over time and stun, and 101 just the stun. Their strength is
    // 0, so the hits bring effects without taking health.
    towers = "id;strength;r;speed;cost;ammoid;fps;dot;stun\n100;0;400;-1;0;0;8;1;1\n101;0;400;-1;0;0;8;0;1\n";
    spawn("<m id='1'/>", "<spot x='100' y='100'/><spot x='200' y='200'/>");
    TDTower* both = towerOn(0, 100);
    TDTower* stunner = towerOn(1, 101);
    TDBullet first(*map, both, unit(0));
    unit(0)->hit(first, true);
    // The second hit finds this tower's effect already on the unit. It neither doubles the damage
    // over time nor adds the tower's stun.
    unit(0)->hit(first, true);
    ASSERT_EQ(unit(0)->mModifiers.size(), 1u);
    EXPECT_NE(dynamic_cast<DotModifier*>(unit(0)->mModifiers[0].get()), nullptr);
    EXPECT_EQ(unit(0)->mModifiers[0]->mStat, "health");
    EXPECT_FLOAT_EQ(unit(0)->mModifiers[0]->mPeriod, 0.9f);
    // Another tower's effect is taken beside it.
    TDBullet second(*map, stunner, unit(0));
    unit(0)->hit(second, true);
    ASSERT_EQ(unit(0)->mModifiers.size(), 2u);
    EXPECT_NE(dynamic_cast<StunModifier*>(unit(0)->mModifiers[1].get()), nullptr);
    // Selling the first tower takes its effect off.
    unit(0)->forgetTower(both);
    ASSERT_EQ(unit(0)->mModifiers.size(), 1u);
    EXPECT_EQ(unit(0)->mModifiers[0]->mOwner, stunner);
}

TEST_F(Units, DamageOverTimeAppliesTwiceInItsTwoSeconds) {
    // 0.125 s frames add up exactly: applied at 1.0 and 2.0, over after 2.125.
    spawn("<m id='1'/>");
    TDUnit* u = unit(0);
    auto dot = std::make_unique<DotModifier>(*map, "health", 0.5f, 2.0f, nullptr);
    // A frame ends at 0.875 s, short of the period, and the next at 1.0 s applies the effect.
    // Counting then starts again from 0: carrying over the spare 0.1 s would bring the second one
    // a frame early, at frame 15.
    dot->mPeriod = 0.9f;
    // The unit owns the effect once it is added. The raw pointer stays good because the loop
    // updates the effect directly and the unit is not given a chance to remove it.
    TDModifier* raw = dot.get();
    u->addModifier(std::move(dot));
    std::vector<int> applied;
    for (int frame = 1; frame <= 17 && raw->mActive; ++frame) {
        const float before = u->mHealth;
        raw->update(u, 0.125f);
        if (u->mHealth < before) applied.push_back(frame);
        // At exactly two seconds the effect is still active. It ends once the time is passed,
        // which is what lets the application at 2.0 count.
        if (frame == 16) {
            EXPECT_TRUE(raw->mActive);
        }
    }
    EXPECT_EQ(applied, (std::vector<int>{8, 16}));
    EXPECT_FALSE(raw->mActive);
    // Two applications of 0.5 take 1 from the 100.
    EXPECT_FLOAT_EQ(u->mHealth, 99.0f);
    EXPECT_EQ(recorder.soundCount("enemy1hit"), 2);
}

TEST_F(Units, AnExplosionDamagesTheLivingUnitsWithinItsRadius) {
    units =
        "id;health;speed;cost;fps;psd;explodeStr;explodeRadius\n"
        "1;100;0;0;8;units/u;0;0\n2;100;0;0;8;units/u;30;50\n";
    spawn("<m id='2'/><m id='1'/><m id='1'/><m id='1'/>");
    place(unit(0), 100.0f, 100.0f);
    place(unit(1), 150.0f, 100.0f);  // at the radius: inside
    place(unit(2), 150.1f, 100.0f);  // just beyond
    place(unit(3), 120.0f, 100.0f);
    // Its distance of 20 is well inside the radius, so its state is the one thing that can spare
    // it.
    unit(3)->mState = TDUnit::STATE_DYING;  // the dying take nothing
    unit(0)->takeDamage(1000.0f);
    // Just the exploding unit is updated, so the losses of the others can come only from the
    // explosion and not from their own frames.
    unit(0)->update(kFrame);
    EXPECT_EQ(unit(0)->mState, TDUnit::STATE_DYING);
    // The full 30 is taken even at the edge of the radius. Unlike a splash, an explosion does not
    // weaken with distance.
    EXPECT_FLOAT_EQ(unit(1)->mHealth, 70.0f);
    EXPECT_FLOAT_EQ(unit(2)->mHealth, 100.0f);
    EXPECT_FLOAT_EQ(unit(3)->mHealth, 100.0f);
}

struct RaiseCase {
    const char* name;
    float distance;
    bool raiserHeld;
    int deadId;
    bool raised;
};

TEST_F(Units, ARaiserNearbyBringsTheDeadBackAsPrototype39) {
    // Unit 7 is the raiser with a reach of 60. Unit 39 has 50 health where the others have 100,
    // which tells a raised unit from a revived one.
    units =
        "id;health;speed;cost;fps;psd;raiseDead;r\n"
        "1;100;40;0;8;units/u;0;0\n7;100;40;0;8;units/u;1;60\n39;50;40;0;8;units/u;0;0\n";
    // clang-format off
    const RaiseCase cases[] = {
        {.name = "nearer than the raiser's reach", .distance = 59.0f, .raiserHeld = false, .deadId = 1, .raised = true},
        {.name = "at its reach", .distance = 60.0f, .raiserHeld = false, .deadId = 1, .raised = false},
        {.name = "a held raiser raises nobody", .distance = 10.0f, .raiserHeld = true, .deadId = 1, .raised = false},
        {.name = "a raised unit stays dead", .distance = 10.0f, .raiserHeld = false, .deadId = 39, .raised = false},
    };
    // clang-format on
    for (const RaiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        spawn("<m id='7'/><m id='" + std::to_string(c.deadId) + "' y='-130'/>");
        TDUnit* raiser = unit(0);
        TDUnit* dead = unit(1);
        place(raiser, 100.0f, 100.0f);
        place(dead, 100.0f + c.distance, 100.0f);
        // A slow equal to the unit's speed of 40 brings it to a stop, the same state a hold
        // causes.
        if (c.raiserHeld) raiser->mSlow = 40.0f;
        // The dead unit is put at the very end of its fade, so a single update finishes it and no
        // walking shifts the distance chosen above.
        dead->mActive = 1;
        dead->mState = TDUnit::STATE_FADING;
        dead->mFade = 0.0f;
        dead->mFadeSpeed = -1.5f;
        dead->update(kFrame);  // its fade is over: it ends
        EXPECT_EQ(dead->mActive, 0);
        // The finished unit is still counted, since the map has not had a frame to clear it away.
        // A raised unit therefore makes three.
        ASSERT_EQ(unitCount(), c.raised ? 3u : 2u);
        if (c.raised) {
            TDUnit* back = unit(2);
            EXPECT_EQ(back->mEntry->mId, 39);
            EXPECT_TRUE(back->mEntry->mAddedInPlay);
            // The new entry copies the dead unit's offset and wave, so the raised unit walks the
            // same track and belongs to the same wave.
            EXPECT_FLOAT_EQ(back->mEntry->mY, -130.0f);
            EXPECT_EQ(back->mEntry->mWave, dead->mEntry->mWave);
            // It comes back where the other fell, on the same route, and not at the spawn point.
            EXPECT_FLOAT_EQ(back->mPathX, dead->mPathX);
            EXPECT_EQ(back->mRoute, dead->mRoute);
            EXPECT_EQ(back->mState, TDUnit::STATE_SPECIAL);
            // Raiser and raised both play their special animation. A case in which nobody is
            // raised leaves the raiser walking.
            EXPECT_EQ(raiser->mState, TDUnit::STATE_SPECIAL);
            EXPECT_FLOAT_EQ(back->mHealth, 50.0f);
        } else {
            EXPECT_EQ(raiser->mState, TDUnit::STATE_WALKING);
        }
        map.reset();
    }
}

TEST_F(Units, AUnitWithoutADeathAnimationGoesTheFrameAfterItDies) {
    // This graphic has a walk and nothing else, so asking it for a death or special animation
    // finds no frames.
    addFakeGraphic("td/units/plain", {{"walk", {{"w", 0, 0, 20, 20}}}});
    units = "id;health;speed;cost;fps;psd\n1;100;40;5;8;units/plain\n2;100;40;5;8;units/u\n";
    spawn("<m id='1'/><m id='2'/>");
    unit(0)->takeDamage(1e6f);
    unit(1)->takeDamage(1e6f);
    step(kFrame);  // both die
    ASSERT_EQ(unitCount(), 2u);
    EXPECT_EQ(unit(0)->mState, TDUnit::STATE_DYING);
    step(kFrame);  // the plain one goes without fading; the other plays its death
    ASSERT_EQ(unitCount(), 1u);
    EXPECT_EQ(unit(0)->mEntry->mId, 2);
    EXPECT_EQ(unit(0)->mState, TDUnit::STATE_FADING);
    // Its last death frame stays while it fades out at 1.5 a second.
    EXPECT_FLOAT_EQ(unit(0)->mAnimTime, 1.0f / 8.0f);
    EXPECT_FLOAT_EQ(unit(0)->mFadeSpeed, -1.5f);
    // Fading from 1 to 0 at 1.5 a second takes about 0.67 s, which the one second given here
    // covers.
    step(kFrame, 4);
    EXPECT_EQ(unitCount(), 0u);
}

TEST_F(Units, ASpecialAnimationEndsEvenWhenTheGraphicHasNone) {
    addFakeGraphic("td/units/plain", {{"walk", {{"w", 0, 0, 20, 20}}}});
    units = "id;health;speed;cost;fps;psd\n1;100;40;5;8;units/plain\n2;100;40;5;4;units/u\n";
    spawn("<m id='1'/><m id='2'/>");
    for (std::size_t i = 0; i < 2; ++i) {
        // The state is forced by hand and the animation time set to 0, so both units begin the
        // special animation from its start.
        unit(i)->mState = TDUnit::STATE_SPECIAL;
        unit(i)->mAnimTime = 0.0f;
    }
    step(kFrame);
    EXPECT_EQ(unit(0)->mState, TDUnit::STATE_WALKING);  // no frames: back at once, silently
    EXPECT_EQ(unit(1)->mState, TDUnit::STATE_SPECIAL);  // two frames at 4 a second: 0.5 s
    step(kFrame);
    EXPECT_EQ(unit(1)->mState, TDUnit::STATE_WALKING);
    // The sound belongs to an animation that really plays. The unit without frames passes through
    // the state without a sound.
    EXPECT_EQ(recorder.soundCount("enemy2special"), 1);
    EXPECT_EQ(recorder.soundCount("enemy1special"), 0);
}

struct ShadowCase {
    const char* name;
    int id;
    bool air;
    bool airFeature;
    bool groundFeature;
    const char* shadow;  // empty for none
};

TEST_F(Units, ShadowsFollowTheKindOfUnitAndTheFeatures) {
    tdtest::writeLayerFolder("td/data/ui_parts/shadows",
                             {{.name = "wywern_shadow", .width = 20, .height = 10},
                              {.name = "dragon_shadow", .width = 40, .height = 20}});
    units =
        "id;health;speed;fps;psd;air\n3;100;40;8;units/u;1\n38;100;40;8;units/u;1\n10;100;40;8;units/u;1\n"
        "12;100;40;8;units/u;1\n20;100;40;8;units/u;0\n";
    // The table keeps bare pointers into these two strings, so they have to live as long as the
    // table does.
    const std::string wywern = "td/data/ui_parts/shadows/wywern_shadow";
    const std::string dragon = "td/data/ui_parts/shadows/dragon_shadow";
    // clang-format off
    const ShadowCase cases[] = {
        {.name = "wyvern, air shadows on", .id = 3, .air = true, .airFeature = true, .groundFeature = false, .shadow = wywern.c_str()},
        {.name = "wyvern 38", .id = 38, .air = true, .airFeature = true, .groundFeature = false, .shadow = wywern.c_str()},
        {.name = "wyvern, air shadows off", .id = 3, .air = true, .airFeature = false, .groundFeature = true, .shadow = ""},
        {.name = "dragon", .id = 10, .air = true, .airFeature = true, .groundFeature = false, .shadow = dragon.c_str()},
        {.name = "another flyer has none", .id = 12, .air = true, .airFeature = true, .groundFeature = true, .shadow = ""},
        {.name = "ground, ground shadows on", .id = 20, .air = false, .airFeature = false, .groundFeature = true, .shadow = dragon.c_str()},
        {.name = "ground, ground shadows off", .id = 20, .air = false, .airFeature = true, .groundFeature = false, .shadow = ""},
    };
    // clang-format on
    for (const ShadowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The map is made before spawn() so that both features are set by the time the unit picks
        // its shadow.
        makeMap();
        map->mFeatures.shadowMobAir = c.airFeature;
        map->mFeatures.shadowMobGround = c.groundFeature;
        spawn("<m id='" + std::to_string(c.id) + "'/>");
        EXPECT_EQ(unit(0)->isFlyer(), c.air);
        // The handle is null for a unit without a shadow. The next line turns that into the empty
        // name used by the table.
        const render::ImageHandle* shadow = unit(0)->mShadow.get();
        EXPECT_EQ(shadow != nullptr ? textureName(shadow->GetRootTexture()) : "", c.shadow);
        map.reset();
    }
}

TEST_F(Units, AUnitIsDrawnOnItsLayerAndPickedWhereItIsDrawn) {
    spawn("<m id='1' y='-65'/>");
    TDUnit* u = unit(0);
    // Two seconds are more than the fade-in needs, so the unit is fully opaque and the alpha of
    // 255 below can be expected.
    step(kFrame, 8);  // faded in, walking right
    ASSERT_FALSE(u->mFacingLeft);
    const float x = u->mX;
    const float y = u->mY;
    std::vector<tdtest::DrawRecord> records = drawn([&](render::Graphics& g) { map->draw(&g); });
    ASSERT_EQ(records.size(), 1u);
    // The 40 x 40 frame, its base point at the unit's place, the art mirrored for the way right.
    EXPECT_NEAR(records[0].left, x, 0.01f);
    EXPECT_NEAR(records[0].top, y, 0.01f);
    EXPECT_NEAR(records[0].right, x + 40.0f, 0.01f);
    EXPECT_NEAR(records[0].bottom, y + 40.0f, 0.01f);
    EXPECT_EQ(records[0].alpha(), 255);
    ASSERT_NE(u->mFrame, nullptr);
    // A click on the drawn body picks the unit, beside it nothing, facing either way.
    EXPECT_EQ(map->mWaves->unitAt(x + 30.0f, y + 20.0f), u);
    EXPECT_EQ(map->mWaves->unitAt(x - 10.0f, y + 20.0f), nullptr);
    // The direction is turned without a frame in between, so the place stays the same and just the
    // side changes: the picture now spans from x - 40 to x. Picking has to follow it, which is why
    // the points that hit and miss change sides too.
    u->mFacingLeft = true;
    records = drawn([&](render::Graphics& g) { map->draw(&g); });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NEAR(records[0].left, x - 40.0f, 0.01f);
    EXPECT_EQ(map->mWaves->unitAt(x - 30.0f, y + 20.0f), u);
    EXPECT_EQ(map->mWaves->unitAt(x + 10.0f, y + 20.0f), nullptr);
}

TEST_F(Units, TheHealthBarShowsAfterAHitAndFadesOverItsLastHalfSecond) {
    spawn("<m id='1'/>");
    std::unique_ptr<render::ImageHandle> bar = fakeImage("bar", 40, 6);
    // The map only borrows the picture, and the test owns it. It is taken back at the end of the
    // test, before the picture is destroyed.
    map->mHealthBarImage = bar.get();
    TDUnit* u = unit(0);
    place(u, 200.0f, 300.0f);
    auto bars = [&] { return drawn([&](render::Graphics& g) { u->drawHealthBar(&g); }); };
    EXPECT_TRUE(bars().empty());  // not hit lately
    u->takeDamage(50.0f);
    std::vector<tdtest::DrawRecord> records = bars();
    ASSERT_EQ(records.size(), 2u);
    // Red, then green over it at the share of health left, 0.75 of the unit's height above it.
    EXPECT_EQ(records[0].color, 0xFFFF0000u);
    EXPECT_EQ(records[1].color, 0xFF00FF00u);
    // The bar is 40 wide and centred on x = 200, so it runs from 180 to 220. Half the health is
    // left, so the green part ends at 200. The top is 300 - 0.75 x 40 = 270.
    EXPECT_FLOAT_EQ(records[0].left, 180.0f);
    EXPECT_FLOAT_EQ(records[0].right, 220.0f);
    EXPECT_FLOAT_EQ(records[0].top, 270.0f);
    EXPECT_FLOAT_EQ(records[1].left, 180.0f);
    EXPECT_FLOAT_EQ(records[1].right, 200.0f);
    // Half of the last half second remains, so the bar is half faded: 255 x 0.5 = 127.5, cut to
    // 127.
    u->mHitTimer = 0.25f;
    records = bars();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].alpha(), 127);
    // The timer is still running here, so it is the full health that hides the bar.
    u->mHealth = u->maxHealth();
    EXPECT_TRUE(bars().empty());  // whole again
    map->mHealthBarImage = nullptr;
}

TEST_F(Units, ANewUnitFadesInAndAnInvisibleOneShowsWhenHit) {
    spawn("<m id='1'/>");
    TDUnit* u = unit(0);
    EXPECT_FLOAT_EQ(u->mFade, 0.0f);
    // Half a second at 1.5 a second gives 0.75. The next frame would reach 1.125, so the fade has
    // to be held at 1 and its speed set to 0.
    step(kFrame, 2);
    EXPECT_FLOAT_EQ(u->mFade, 0.75f);
    step(kFrame);
    EXPECT_FLOAT_EQ(u->mFade, 1.0f);
    EXPECT_FLOAT_EQ(u->mFadeSpeed, 0.0f);
    u->mInvisibleTimer = 2.0f;
    step(kFrame);
    EXPECT_FLOAT_EQ(u->mAlphaTarget, 0.4f);
    // The alpha moves toward its target by 1 a second, so a quarter second takes it from 1 to 0.75
    // and not straight to 0.4.
    EXPECT_FLOAT_EQ(u->mAlpha, 0.75f);
    EXPECT_TRUE(u->isInvisible());
    // Damage ends the invisibility at once, and the target goes back to full while the alpha
    // itself follows over the next frames.
    u->takeDamage(1.0f);
    EXPECT_FALSE(u->isInvisible());
    EXPECT_FLOAT_EQ(u->mAlphaTarget, 1.0f);
    u->takeDamage(-1.0f);  // a heal shows nothing new, but sounds
    EXPECT_EQ(recorder.soundCount("enemy1hit"), 2);
}

TEST_F(Units, UnitsTheGameNamesByIdMayBeMissingFromTheSheets) {
    // No prototype 11 (a carrier's), 39 (the raised) or 0 (the portal's): logged, nothing made.
    units =
        "id;health;speed;cost;fps;psd;carrier;raiseDead;r;summon;cooldown;ammoid\n"
        "1;100;40;0;8;units/u;1;0;0;0;0;0\n7;100;40;0;8;units/u;0;1;100;0;0;0\n";
    ammo = "id;r;cooldown;speed\n5;0;1;0.2\n";
    spawn("<m id='1'/><m id='7'/>");
    place(unit(0), 100.0f, 100.0f);
    place(unit(1), 110.0f, 100.0f);
    unit(0)->takeDamage(1e6f);
    // The dead unit first plays its animation and fades. The loop stops once it is gone, and three
    // seconds is the limit.
    for (int i = 0; i < 12 && unitCount() > 1; ++i) step(kFrame);
    EXPECT_EQ(unitCount(), 1u);
    EXPECT_TRUE(LogMentions("no prototype 11"));
    EXPECT_TRUE(LogMentions("no prototype 39"));
    // The raiser is the one unit left, so it is now at index 0 and serves as the portal's owner.
    map->mMapModifiers.push_back(
        std::make_unique<ShamanPortal>(*map, *unit(0), *map->findProto(5), 1.0f, 0.2f));
    step(kFrame, 2);
    // The count is still one: the portal tried to bring out a unit, found no prototype and went on
    // without it.
    EXPECT_EQ(unitCount(), 1u);
    EXPECT_TRUE(LogMentions("no prototype 0"));
}

TEST_F(Units, AStraightUnitFliesToTheGoalAndTakesItsLivesOnce) {
    units = "id;health;speed;cost;strength;fps;psd;straight;air\n1;100;100;0;3;8;units/u;1;1\n";
    spawn("<m id='1'/>");
    // The route names the first and last points and leaves out the one between them, which is what
    // flying straight means here.
    EXPECT_EQ(unit(0)->mRoute, (std::vector<std::int32_t>{0, 2}));
    step(kFrame);
    // 100 a second for a quarter second is 25. A straight flight follows no samples, so no stretch
    // is applied.
    EXPECT_NEAR(unit(0)->mX, 25.0f, 1e-4f);
    // The limit of ten seconds ends the test if the unit never gets there.
    for (int i = 0; i < 40 && unitCount() > 0; ++i) step(kFrame);
    EXPECT_EQ(unitCount(), 0u);
    // 25 lives less the strength of 3. A unit that stayed at the goal for another frame would take
    // them twice.
    EXPECT_FLOAT_EQ(map->mLives, 22.0f);
    EXPECT_EQ(map->mWallet->mUnitsLeaked, 1);
}

}  // namespace
