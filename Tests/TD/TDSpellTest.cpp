// Spells: each unit is struck once per cast, by the cast or on entering the
// circle while the spell lasts; the cast's areas, boost, effect and animation
// with the bought upgrades; the cast from a spell sheet row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/TD/DotModifierArea.h"
#include "Source/TD/FireSplashModifier.h"
#include "Source/TD/MapImpassableArea.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/StunModifier.h"
#include "Source/TD/TDAnimatedSprite.h"
#include "Source/TD/TDBulletList.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDProtoLibrary.h"
#include "Source/TD/TDSpell.h"
#include "Source/TD/TDSpellInfo.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TowersBoost.h"
#include "Tests/TD/TDCombatTestSupport.h"

namespace {

// Casts spells on a small level and checks whom they strike, what they lay on the map and when
// they end. SetUp prepares the ammunition sheet, the graphic and the upgrades before starting the
// level. cast() then places a spell and hands it to the map's bullet list, and last() moves time
// on by updating that list. Results are read from the units' health, the map's lists and the
// recorder's events and sounds.
class Spells : public tdtest::CombatTest {
protected:
    void SetUp() override {
        tdtest::CombatTest::SetUp();
        // 3001 stuns what enters it, 3002 splashes at the cast, 3003 lays areas,
        // boosts the towers and shows an effect and an animation.
        ammo =
            "id;strength;speed;r;splash;firesplash;hold;dot;boostTower;stun;onAmmo;psd;fps\n"
            "3001;10;5;100;0;0;0;0;0;1;;;\n"
            "3002;20;5;100;1;0;0;0;0;0;;;\n"
            "3003;50;4;60;0;1;1;1;1;0;cast;spells/s;12.7\n";
        addFakeGraphic("td/spells/s", {{"", {{.name = "s0"}, {.name = "s1"}}}});
        // Bought: the duration of 3003 doubles.
        Put("td/upgrades.xml",
            "<upgrades><upgrade id='1' section='0'><targets><target id='-1'/><target id='3003'/></targets>"
            "<steps><step cost_g='0' cost_r='1'><attributes><a name='speed' value='100'/></attributes></step>"
            "</steps></upgrade></upgrades>");
        startLevel({});
        // Level 0 is the first step, whose speed value of 100 turns the 4 s of 3003 into 8 s. 3001
        // and 3002 aren't among the targets and keep their 5 s.
        map->mProgress->setUpgradeLevel(1, 0);
    }

    // The position is set before the cast because splash and areas are centred on it. The
    // reference is taken before the move, which leaves the pointer empty, and it is good only
    // while the bullet list still holds the spell.
    TDSpell& cast(std::int32_t ammoId, float x, float y) {
        auto spell = std::make_unique<TDSpell>(*map, 7, ammoId);
        spell->mX = x;
        spell->mY = y;
        TDSpell& cast = *spell;
        map->mBullets->add(std::move(spell));
        cast.cast();
        return cast;
    }
    // Updates of 1/8 s: times add up exactly.
    void last(int updates) {
        for (int i = 0; i < updates; ++i) map->mBullets->update(0.125f);
    }
};

// The updates add up to 1 + 31 + 1 + 6 + 1 = 40 steps of 1/8 s, exactly the 5 s that 3001 lasts.
// One unit stands inside from the start, one enters in time and one enters for the last step.
TEST_F(Spells, EachUnitIsStruckOnceWhileTheSpellLasts) {
    TDUnit& inside = placeUnit(1, 210, 200);
    TDUnit& late = placeUnit(1, 400, 200);
    TDUnit& tooLate = placeUnit(1, 400, 260);
    cast(3001, 200, 200);
    EXPECT_FLOAT_EQ(inside.mHealth, 100.0f) << "a spell that does not splash strikes at its first update";
    last(1);
    EXPECT_FLOAT_EQ(inside.mHealth, 90.0f);
    ASSERT_EQ(inside.mModifiers.size(), 1u);
    EXPECT_NE(dynamic_cast<StunModifier*>(inside.mModifiers[0].get()), nullptr);
    // The stun lasts as long as the spell's own duration, and it has no owner since no tower fired
    // it.
    EXPECT_FLOAT_EQ(inside.mModifiers[0]->mDuration, 5.0f);
    EXPECT_EQ(inside.mModifiers[0]->mOwner, nullptr);
    last(31);  // 4 s
    EXPECT_FLOAT_EQ(inside.mHealth, 90.0f) << "never struck again";
    // Now 40 from the centre, inside the strike radius of 50, which is half of r = 100.
    late.mX = 240.0f;  // walks in 4 s after the cast
    last(1);
    EXPECT_FLOAT_EQ(late.mHealth, 90.0f);
    last(6);  // 4.875 s
    // Also 40 from the centre: only the end of the spell spares this unit, not its distance.
    tooLate.mX = 200.0f;
    tooLate.mY = 240.0f;
    last(1);  // 5 s: the spell is over
    EXPECT_FLOAT_EQ(tooLate.mHealth, 100.0f);
    EXPECT_TRUE(map->mBullets->mBullets.empty());
    // The number in the event's name is the spell id 7 that cast() passes, not the ammo id.
    EXPECT_EQ(recorder.eventCount("spell_casting_end_7"), 1);
    EXPECT_EQ(recorder.eventCount("spell_casted"), 1);
    EXPECT_EQ(recorder.soundCount("enemy1hit"), 0) << "struck directly: no hit sound";
}

TEST_F(Spells, ASplashAtTheCastIsNotStruckAgain) {
    // The two units stand 49 and 51 from the cast point, one on each side of the radius 100 / 2 =
    // 50.
    TDUnit& inside = placeUnit(1, 200, 249);
    TDUnit& outside = placeUnit(1, 200, 251);
    cast(3002, 200, 200);
    EXPECT_FLOAT_EQ(inside.mHealth, 80.0f) << "within half its r of the cast point";
    EXPECT_FLOAT_EQ(outside.mHealth, 100.0f);
    EXPECT_EQ(recorder.soundCount("enemy1hit"), 1) << "the cast's damage is a hit";
    // Half a second later the spell is still active with the unit in its circle, so a second
    // strike would show here.
    last(4);
    EXPECT_FLOAT_EQ(inside.mHealth, 80.0f);
    EXPECT_FLOAT_EQ(outside.mHealth, 100.0f);
}

TEST_F(Spells, TheCastLaysItsAreasWithTheBoughtUpgrades) {
    cast(3003, 300, 200);
    // The upgrade doubled the duration: 8 s; the areas are as wide as r.
    ASSERT_EQ(map->mMapModifiers.size(), 4u);
    // The areas are laid in a fixed order: fire splash, hold, dot, then tower boost. A cast to the
    // wrong kind gives null, which the assertions catch before any field is read.
    auto* fire = dynamic_cast<FireSplashModifier*>(map->mMapModifiers[0].get());
    auto* hold = dynamic_cast<MapImpassableArea*>(map->mMapModifiers[1].get());
    auto* dot = dynamic_cast<DotModifierArea*>(map->mMapModifiers[2].get());
    auto* boost = dynamic_cast<TowersBoost*>(map->mMapModifiers[3].get());
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(hold, nullptr);
    ASSERT_NE(dot, nullptr);
    ASSERT_NE(boost, nullptr);
    EXPECT_FLOAT_EQ(fire->mValue, 50.0f);
    EXPECT_FLOAT_EQ(fire->mPeriod, 1.0f);
    EXPECT_FLOAT_EQ(dot->mValue, 50.0f);
    // The hold area carries no strength; the fire and dot areas carry the sheet's 50.
    EXPECT_FLOAT_EQ(hold->mValue, 0.0f);
    for (TDModifier* area :
         {static_cast<TDModifier*>(fire), static_cast<TDModifier*>(hold), static_cast<TDModifier*>(dot)}) {
        EXPECT_FLOAT_EQ(area->mDuration, 8.0f);
        EXPECT_FLOAT_EQ(area->mSize, 60.0f);
        EXPECT_FLOAT_EQ(area->mX, 300.0f);
        EXPECT_FLOAT_EQ(area->mY, 200.0f);
        EXPECT_EQ(area->mOwner, nullptr);
    }
    EXPECT_FLOAT_EQ(boost->mValue, 0.5f);
    EXPECT_FLOAT_EQ(boost->mDuration, 8.0f);
    // The effect stretches over the longer duration: it plays at 4 / 8.
    ASSERT_EQ(map->mLevelEffects.size(), 1u);
    EXPECT_FLOAT_EQ(map->mLevelEffects[0]->mSpeed, 0.5f);
    ASSERT_EQ(map->mSprites.size(), 1u);
    auto* sprite = dynamic_cast<TDAnimatedSprite*>(map->mSprites[0].get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->mX, 300.0f);
    // The sheet's 12.7 is cut to 12, not rounded to 13.
    EXPECT_FLOAT_EQ(sprite->mAnimation->mFps, 12.0f) << "whole frames per second";
    EXPECT_EQ(recorder.eventCount("spell_casted"), 1);
}

TEST_F(Spells, ADurationOfNothingLeavesTheEffectAtItsOwnPace) {
    // Changed before the cast so that the spell sees it. The upgrade doubles 0 to 0, and an effect
    // pace of 0 / 0 must not come out of it.
    map->mProtos->findProto(3003)->speed = 0.0f;
    cast(3003, 300, 200);
    ASSERT_EQ(map->mLevelEffects.size(), 1u);
    EXPECT_FLOAT_EQ(map->mLevelEffects[0]->mSpeed, 1.0f);
    last(1);
    EXPECT_TRUE(map->mBullets->mBullets.empty()) << "it is over at once";
}

// castAt makes the spell, places it, adds it to the bullet list and casts it in one call. The
// splash of 3002 therefore shows at once, 100 - 20 = 80, without an update.
TEST_F(Spells, ARowOfTheSheetIsCastAtAPoint) {
    TDSpellInfo row;
    row.spellId = 7;
    row.ammoId = 3002;
    TDUnit& unit = placeUnit(1, 120, 80);
    TDSpell* spell = TDSpell::castAt(*map, row, 120.0f, 80.0f);
    ASSERT_NE(spell, nullptr);
    EXPECT_EQ(recorder.soundCount("spell7"), 1);
    ASSERT_EQ(map->mBullets->mBullets.size(), 1u);
    // The returned pointer is the spell held by the list, not a second one.
    EXPECT_EQ(map->mBullets->mBullets[0].get(), spell);
    EXPECT_FLOAT_EQ(spell->mX, 120.0f);
    EXPECT_FLOAT_EQ(unit.mHealth, 80.0f);
}

// No ammunition has the id 9999. The spell still enters the bullet list, but it casts nothing, and
// the first update removes it without striking the unit at its centre.
TEST_F(Spells, ASpellWithoutItsAmmunitionDoesNothing) {
    TDUnit& unit = placeUnit(1, 200, 200);
    cast(9999, 200, 200);
    EXPECT_TRUE(map->mMapModifiers.empty());
    EXPECT_EQ(recorder.eventCount("spell_casted"), 0);
    last(1);
    EXPECT_FLOAT_EQ(unit.mHealth, 100.0f);
    EXPECT_TRUE(map->mBullets->mBullets.empty());
}

}  // namespace
