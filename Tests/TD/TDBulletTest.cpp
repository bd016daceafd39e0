// Bullets: instant, homing and straight shots and the arc shot, their hits and
// splashes through the units, launch and hit effects, the list's bookkeeping
// when towers and units leave, and what bullets draw.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/Render/ParticleEmitter.h"
#include "Source/TD/BlastModifier.h"
#include "Source/TD/DotModifier.h"
#include "Source/TD/FireSplashModifier.h"
#include "Source/TD/HoldAndTeleport.h"
#include "Source/TD/TDBullet.h"
#include "Source/TD/TDBulletList.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDProtoLibrary.h"
#include "Source/TD/TDSpriteAnimation.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnit.h"
#include "Tests/TD/TDCombatTestSupport.h"

namespace {

// Bullets are fired and stepped by hand here, so towers shoot when a test says so and each step
// has a known length.
class Bullets : public tdtest::CombatTest {
protected:
    // The sheets and fake graphics are set up before startLevel, so the level finds them. A
    // tower's r of 400 gives a reach of 200, half the column, whereas the ammo's r of 40 is the
    // splash radius itself. Speed is distance per second, and -1 marks an instant shot.
    void SetUp() override {
        tdtest::CombatTest::SetUp();
        // Each unit starts at 100 health, so one full hit of strength 10 leaves 90.
        units = "id;health;speed;cost;strength;fps;psd\n1;100;40;10;1;8;units/u\n";
        // Strength 10 and a reach of 200 each: 30 flies straight, 31 homes in,
        // 32 hits at once, 33 fires the arc shot, 34 is a turret.
        towers =
            "id;strength;r;speed;cost;ammoid;fps;aimed;rotating;psd\n"
            "30;10;400;100;50;101;10;0;0;\n"
            "31;10;400;100;50;101;10;1;0;\n"
            "32;10;400;-1;50;101;10;0;0;\n"
            "33;10;400;40;50;2003;10;1;0;\n"
            "34;10;400;100;50;102;10;0;1;towers/r\n";
        // 101 splashes 40 around where it lands; 2003 is drawn from layers; 102 is one picture.
        ammo =
            "id;r;onFire;onAmmo;onHit;psd;img\n"
            "101;40;launch;trail;impact;;\n"
            "2003;40;;;impact;ammo/arc;\n"
            "102;0;;;;;ammo/ball\n";
        tdtest::writeLayerFolder("td/ammo", {{.name = "ball", .width = 8, .height = 8}});
        std::vector<tdtest::FrameSpec> turret;
        for (int i = 0; i < 128; ++i)
            turret.push_back({.name = "r" + std::to_string(i), .width = 40, .height = 40});
        // Each muzzle's x equals its index, so a bullet's start position tells which frame was
        // picked.
        std::vector<tdtest::FrameSpec> muzzles;
        for (int i = 0; i < 32; ++i)
            muzzles.push_back({.name = "s" + std::to_string(i), .x = static_cast<float>(i), .y = 3});
        addFakeGraphic("td/towers/r",
                       {{"", turret},
                        {"s_point", muzzles},
                        {"base_point", {{.name = "b", .x = 10, .y = 30, .width = 1, .height = 1}}}});
        addFakeGraphic("td/ammo/arc", {{"", {{.name = "arc", .width = 8, .height = 8}}}});
        // The arc shot's animation draws this graphic's fire0 frame, as the drawing test at the
        // end expects.
        addFakeGraphic("td/tower3_1b", {{"fire", {{.name = "fire0", .width = 6, .height = 6}}}});
        startLevel({});
    }

    // A shot of the tower at the unit, added to the level's bullets as the tower fires it.
    TDBullet& shoot(TDTower& tower, TDUnit& unit) {
        // The list owns the bullet. The returned reference survives later shots but not the
        // bullet's own removal, so tests read it before the update in which it lands or is lost.
        map->mBullets->add(std::make_unique<TDBullet>(*map, &tower, &unit));
        return *map->mBullets->mBullets.back();
    }
    // Bullets are checked once per update, so one long step isn't the same as several short ones.
    // The usual 0.125 is exact in binary, so the times add up without rounding: 12.5 a step at
    // speed 100.
    void fly(float dt, int updates) {
        for (int i = 0; i < updates; ++i) map->mBullets->update(dt);
    }
};

TEST_F(Bullets, TheDrawAngleOfAStep) {
    struct Case {
        float dx, dy, angle;
    };
    // The screen's y grows downward. 0 points up and the angle grows counter-clockwise: left is
    // 90, down 180, right 270, and down-right falls between the last two at 225.
    const Case cases[] = {{0, 1, 180}, {1, 0, 270}, {0, -1, 0}, {-1, 0, 90}, {1, 1, 225}};
    for (const Case& c : cases) EXPECT_NEAR(bulletAngle(c.dx, c.dy), c.angle, 1e-4f) << c.dx << "," << c.dy;
}

TEST_F(Bullets, AnInstantShotHitsAtItsFirstUpdate) {
    TDTower& tower = addTower(32, 0, 100);
    TDUnit& unit = placeUnit(1, 150, 100);
    shoot(tower, unit);
    fly(0.125f, 1);
    EXPECT_FLOAT_EQ(unit.mHealth, 90.0f);
    EXPECT_TRUE(map->mBullets->mBullets.empty());
    // Without a target it just goes.
    TDUnit& gone = placeUnit(1, 150, 100);
    shoot(tower, gone);
    // The unit still stands on the map; the bullet has merely lost its pointer to it. It is
    // dropped without damage or splash.
    map->mBullets->forgetUnit(&gone);
    fly(0.125f, 1);
    EXPECT_FLOAT_EQ(gone.mHealth, 100.0f);
    EXPECT_TRUE(map->mBullets->mBullets.empty());
}

TEST_F(Bullets, ASpotsDamageFactorMultipliesEveryHit) {
    struct Case {
        const char* name;
        const char* factor;
        float health;
    };
    const Case cases[] = {
        {"1 is no bonus", "1", 90.0f}, {"a stronger spot", "1.5", 85.0f}, {"a weaker spot", "0.5", 95.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Units from the case before stand at the same point, so they are cleared to leave a
        // single one there.
        map->mWaves->clearUnits();
        TDTower& tower =
            addTower(32, 0, 100,
                     makeSpot(0, 100, std::string("<param name='damage_mult' value='") + c.factor + "'/>"));
        TDUnit& unit = placeUnit(1, 150, 100);
        shoot(tower, unit);
        fly(0.125f, 1);
        // Strength 10 times the factor: 1.5 takes 15 and leaves 85, 0.5 takes 5 and leaves 95.
        EXPECT_FLOAT_EQ(unit.mHealth, c.health);
    }
}

TEST_F(Bullets, AHomingShotFollowsItsTarget) {
    TDTower& tower = addTower(31, 0, 100);
    TDUnit& unit = placeUnit(1, 60, 100);
    TDBullet& bullet = shoot(tower, unit);
    EXPECT_EQ(map->mScreenEffects.size(), 1u) << "the launch effect";
    ASSERT_NE(bullet.mTrail, nullptr);
    int updates = 0;
    // The bullet's reference is not touched in the loop, since the hit deletes it. The cap of 50
    // ends the loop if the shot never arrives.
    while (!map->mBullets->mBullets.empty() && updates < 50) {
        unit.mPathY = unit.mY = unit.mPathY + 2.0f;  // it walks down as the shot comes
        fly(0.125f, 1);
        ++updates;
    }
    // The target is 60 away and about 61 after walking down 10, so about five steps of 12.5 reach
    // it. Seven leaves some slack.
    EXPECT_LE(updates, 7) << "12.5 a step, chasing it";
    EXPECT_FLOAT_EQ(unit.mHealth, 90.0f);
    // One sound and one effect: a homing hit strikes its target alone, unlike a straight shot's
    // landing.
    EXPECT_EQ(recorder.soundCount("ammo101hit"), 1);
    ASSERT_EQ(map->mLevelEffects.size(), 1u) << "the hit effect";
}

TEST_F(Bullets, AHomingShotThatLosesItsTargetBurstsInFlight) {
    struct Case {
        const char* name;
        bool removed;
        float walkTo;
    };
    // 201 is just past the tower's reach of 200, measured from the tower at x 0 and not from the
    // bullet.
    const Case cases[] = {{"the target left the tower's reach", false, 201.0f},
                          {"the target is gone", true, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bullets are cleared before the units they point to. The blast left by the case before
        // has to go too, or the count of one below would fail.
        map->mBullets->clear();
        map->mMapModifiers.clear();
        map->mWaves->clearUnits();
        TDTower& tower = addTower(31, 0, 100);
        TDUnit& unit = placeUnit(1, 150, 100);
        TDUnit& bystander = placeUnit(1, 25, 100);
        TDBullet& bullet = shoot(tower, unit);
        // Two steps of 12.5 bring the shot to x 25, right over the bystander.
        fly(0.125f, 2);
        EXPECT_FLOAT_EQ(bullet.mX, 25.0f);
        if (c.removed)
            map->mBullets->forgetUnit(&unit);
        else
            unit.mPathX = unit.mX = c.walkTo;
        fly(0.125f, 1);
        EXPECT_TRUE(map->mBullets->mBullets.empty());
        // The burst is a modifier added to the map, not a hit by the bullet. The bystander takes
        // the full 10, while the lost target is far outside it.
        ASSERT_EQ(map->mMapModifiers.size(), 1u);
        EXPECT_NE(dynamic_cast<BlastModifier*>(map->mMapModifiers[0].get()), nullptr);
        EXPECT_FLOAT_EQ(bystander.mHealth, 90.0f) << "the burst hits what stands within half the splash";
        EXPECT_FLOAT_EQ(unit.mHealth, 100.0f);
    }
}

TEST_F(Bullets, AStraightShotLandsWhereItsTargetStoodAndSplashes) {
    TDTower& tower = addTower(30, 0, 100);
    TDUnit& target = placeUnit(1, 100, 100);
    TDUnit& beside = placeUnit(1, 110, 100);
    // 41 from the aim point, just past the splash of 40, where the falloff formula would turn
    // negative and heal the unit.
    TDUnit& outside = placeUnit(1, 100, 141);
    shoot(tower, target);
    target.mPathY = target.mY = 130.0f;  // it walks on: the shot still lands at (100, 100)
    // The aim point is fixed at launch, 100 away, so the flight takes eight steps whatever the
    // target does.
    fly(0.125f, 7);
    ASSERT_EQ(map->mBullets->mBullets.size(), 1u) << "12.5 short after 87.5";
    fly(0.125f, 1);
    EXPECT_TRUE(map->mBullets->mBullets.empty());
    // Splash hits fall off with the distance from the aim point: (40 - d) / 40 of 10.
    EXPECT_FLOAT_EQ(target.mHealth, 100.0f - 10.0f * 10.0f / 40.0f);
    // At distance 10 this unit loses 7.5 and ends at 92.5. The target has walked 30 away, loses
    // 2.5 and ends at 97.5.
    EXPECT_FLOAT_EQ(beside.mHealth, 100.0f - 10.0f * 30.0f / 40.0f);
    EXPECT_FLOAT_EQ(outside.mHealth, 100.0f);
    EXPECT_EQ(recorder.soundCount("ammo101hit"), 3) << "one per unit hit and one where it landed";
    EXPECT_EQ(map->mLevelEffects.size(), 3u);
}

TEST_F(Bullets, AStraightShotWithoutSplashHitsOnlyWhatStandsRightThere) {
    // This changes the loaded prototype in place, so it has to happen before the shot. With a
    // splash of 0 there is no distance to fall off over: the target on the spot takes the full 10
    // and its neighbour 1 away takes nothing.
    map->mProtos->findProto(101)->r = 0.0f;
    TDTower& tower = addTower(30, 0, 100);
    TDUnit& target = placeUnit(1, 100, 100);
    TDUnit& near = placeUnit(1, 100, 101);
    shoot(tower, target);
    fly(0.125f, 8);
    EXPECT_FLOAT_EQ(target.mHealth, 90.0f);
    EXPECT_FLOAT_EQ(near.mHealth, 100.0f);
}

TEST_F(Bullets, AFastOrLongStepStillLands) {
    struct Case {
        const char* name;
        bool homing;
        float dt;
    };
    // 25 per step toward a target 90 away: the steps end 15 short and 10 past it.
    const Case cases[] = {
        {"straight", false, 0.25f}, {"homing", true, 0.25f}, {"a frame longer than the flight", false, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->mBullets->clear();
        map->mWaves->clearUnits();
        TDTower& tower = addTower(c.homing ? 31 : 30, 0, 100);
        TDUnit& target = placeUnit(1, 90, 100);
        shoot(tower, target);
        // Three steps reach 75 and the fourth 100, so no step ends on the target; passing it has
        // to count as arriving. In the last case one step covers 200, more than the whole flight.
        // Six updates are plenty for each case.
        fly(c.dt, 6);
        EXPECT_TRUE(map->mBullets->mBullets.empty());
        EXPECT_LT(target.mHealth, 100.0f) << "it was hit";
    }
}

TEST_F(Bullets, AShotThatStartsAtItsAimPointLandsAtOnce) {
    TDTower& tower = addTower(30, 200, 200);
    TDUnit& unit = placeUnit(1, 200, 200);
    TDBullet& bullet = shoot(tower, unit);
    // The way to the aim point has length 0, and dividing by that would give no usable direction.
    // The direction stays zero instead, and the first update lands the shot with full damage.
    EXPECT_FLOAT_EQ(bullet.mDirectionX, 0.0f);
    EXPECT_FLOAT_EQ(bullet.mDirectionY, 0.0f);
    fly(0.125f, 1);
    EXPECT_TRUE(map->mBullets->mBullets.empty());
    EXPECT_FLOAT_EQ(unit.mHealth, 90.0f);
}

TEST_F(Bullets, AStraightShotBeyondTheTowersReachIsLost) {
    TDTower& tower = addTower(30, 0, 100);
    TDUnit& target = placeUnit(1, 150, 100);
    TDBullet& bullet = shoot(tower, target);
    // Moved after launch, so the shot still flies along x. It passes the target at 150 without
    // hitting, because a straight shot lands only at its aim point.
    bullet.mAimX = 400.0f;  // an aim point out of reach
    // 17 steps make 212.5, the first count past the reach of 200; 16 end exactly on it.
    fly(0.125f, 17);
    EXPECT_TRUE(map->mBullets->mBullets.empty());
    EXPECT_FLOAT_EQ(target.mHealth, 100.0f);
    EXPECT_EQ(recorder.soundCount("ammo101hit"), 0);
}

TEST_F(Bullets, TheArcShotRisesFliesItsArcInOneSecondAndLands) {
    TDTower& tower = addTower(33, 0, 300);
    // Set by hand, as no tower update runs here, to show that the landing releases the tower.
    tower.mState = TOWER_SPECIAL_HOLD;
    TDUnit& unit = placeUnit(1, 100, 300);
    TDBullet& bullet = shoot(tower, unit);
    EXPECT_FLOAT_EQ(bullet.mY, 285.0f) << "15 above the tower";
    ASSERT_NE(bullet.mSpriteAnimation, nullptr);
    // Speed 40 gives 5 a step, so three steps lift the shot from 285 to 270.
    fly(0.125f, 3);
    EXPECT_FLOAT_EQ(bullet.mY, 285.0f - 3 * 40.0f * 0.125f) << "rising";
    EXPECT_EQ(bullet.mPhase, TDBullet::PHASE_RISING);
    // The fourth update reaches 0.5 s and switches phase without rising further, so the arc starts
    // at 270.
    fly(0.125f, 1);  // 0.5 s
    EXPECT_EQ(bullet.mPhase, TDBullet::PHASE_ARC);
    EXPECT_FLOAT_EQ(bullet.mArcStart.x, 0.0f);
    EXPECT_FLOAT_EQ(bullet.mArcStart.y, 270.0f);
    // The control point lies midway in x and at y 220, which is 50 above the start, so the curve
    // bends upward before it drops to the unit at 300.
    EXPECT_FLOAT_EQ(bullet.mArcControl.x, 50.0f);
    EXPECT_FLOAT_EQ(bullet.mArcControl.y, 270.0f - 15.0f - 35.0f);
    EXPECT_FLOAT_EQ(bullet.mArcEnd.x, 100.0f);
    EXPECT_FLOAT_EQ(bullet.mArcEnd.y, 300.0f);
    fly(0.125f, 4);
    // Weights of a quadratic Bezier curve at t = 0.5, which give x 50. Four updates are half of
    // the arc's one second.
    EXPECT_FLOAT_EQ(bullet.mX, 0.25f * 0.0f + 0.5f * 50.0f + 0.25f * 100.0f) << "half way at 0.5 s";
    fly(0.125f, 4);
    EXPECT_FLOAT_EQ(bullet.mX, 100.0f) << "at its end after exactly 1 s";
    EXPECT_FLOAT_EQ(bullet.mY, 300.0f);
    // Reaching the end doesn't hit by itself. The phase still says arc and the unit is unhurt
    // until the next update.
    EXPECT_EQ(bullet.mPhase, TDBullet::PHASE_ARC);
    EXPECT_FLOAT_EQ(unit.mHealth, 100.0f);
    fly(0.125f, 1);
    EXPECT_FLOAT_EQ(unit.mHealth, 90.0f) << "arrived, it homes in and hits";
    EXPECT_TRUE(map->mBullets->mBullets.empty());
    EXPECT_EQ(tower.mState, TOWER_IDLE) << "the tower held for its shot is free again";
    EXPECT_FLOAT_EQ(tower.mTimer, 0.0f);
}

TEST_F(Bullets, AnArcShotWhoseTargetGoesBeforeItRisesIsLost) {
    TDTower& tower = addTower(33, 0, 300);
    TDUnit& unit = placeUnit(1, 100, 300);
    shoot(tower, unit);
    map->mBullets->forgetUnit(&unit);
    // A target lost while the shot still rises ends it quietly, unlike a homing shot, which leaves
    // a blast on the map.
    fly(0.125f, 1);
    EXPECT_TRUE(map->mBullets->mBullets.empty());
    EXPECT_TRUE(map->mMapModifiers.empty()) << "no burst";
}

TEST_F(Bullets, ATurretFiresFromTheMuzzleOfItsDirection) {
    TDTower& tower = addTower(34, 300, 300);
    tower.mDirectionIndex = 5;
    TDUnit& unit = placeUnit(1, 350, 300);
    TDBullet& bullet = shoot(tower, unit);
    // Muzzle frame 32 - 5 = 27 at (27, 3); base point (10, 30).
    const float w = tower.mWidth * 0.5f;
    EXPECT_FLOAT_EQ(bullet.mX, 300.0f + (w - 10.0f) + (w - 27.0f));
    // Muzzle y 3 less base y 30 starts the shot 27 above the tower's position.
    EXPECT_FLOAT_EQ(bullet.mY, 300.0f + 3.0f - 30.0f);
    tower.mDirectionIndex = 0;  // 32 - 0 is past the last: frame 0
    TDBullet& straight = shoot(tower, unit);
    EXPECT_FLOAT_EQ(straight.mX, 300.0f + (w - 10.0f) + (w - 0.0f));
}

TEST_F(Bullets, ASoldTowersBulletsAndStatusEffectsGoWithIt) {
    TDTower& sold = addTower(30, 0, 100);
    TDTower& kept = addTower(30, 0, 200);
    TDUnit& unit = placeUnit(1, 150, 100);
    // The sold tower's bullets stand on both sides of the kept one, so removal has to work at the
    // front and the back of the list.
    shoot(sold, unit);
    shoot(kept, unit);
    shoot(sold, unit);
    // Three effects on one unit cover the three outcomes: removed with its owner, kept without an
    // owner, and left alone because another tower owns it.
    unit.addModifier(std::make_unique<DotModifier>(*map, "health", 0.5f, 2.0f, &sold));
    unit.addModifier(std::make_unique<HoldAndTeleport>(*map, std::string(), 0.0f, 3.0f, &sold));
    unit.addModifier(std::make_unique<DotModifier>(*map, "health", 0.5f, 2.0f, &kept));
    map->mMapModifiers.push_back(
        std::make_unique<FireSplashModifier>(*map, std::string(), 1.0f, 10.0f, &sold));
    map->mBullets->removeTower(&sold);
    ASSERT_EQ(map->mBullets->mBullets.size(), 1u);
    EXPECT_EQ(map->mBullets->mBullets[0]->mTower, &kept);
    ASSERT_EQ(unit.mModifiers.size(), 2u) << "its dot goes; its teleport under way stays";
    EXPECT_NE(dynamic_cast<HoldAndTeleport*>(unit.mModifiers[0].get()), nullptr);
    // What outlives the tower has its owner cleared, or it would point at a deleted tower. The
    // same holds for the fire splash on the map, checked last.
    EXPECT_EQ(unit.mModifiers[0]->mOwner, nullptr);
    EXPECT_EQ(unit.mModifiers[1]->mOwner, &kept);
    EXPECT_EQ(map->mMapModifiers[0]->mOwner, nullptr);
}

TEST_F(Bullets, AUnitThatLeavesIsForgotten) {
    TDTower& tower = addTower(30, 0, 100);
    TDUnit& unit = placeUnit(1, 150, 100);
    TDUnit& other = placeUnit(1, 150, 120);
    TDBullet& bullet = shoot(tower, unit);
    // Filled by hand with both units to show that just the leaving one is taken out.
    bullet.mAffectedUnits = {&unit, &other};
    map->mBullets->forgetUnit(&unit);
    // The bullet itself stays in the list. Its next update deals with the missing target.
    EXPECT_EQ(bullet.mUnit, nullptr);
    EXPECT_EQ(bullet.mAffectedUnits, (std::vector<TDUnit*>{&other}));
}

TEST_F(Bullets, LaunchEffectsAndTrails) {
    TDTower& tower = addTower(30, 0, 100);
    TDUnit& unit = placeUnit(1, 150, 100);
    TDBullet& bullet = shoot(tower, unit);
    ASSERT_EQ(map->mScreenEffects.size(), 1u);
    EXPECT_EQ(map->mScreenEffects[0]->mEmitter->GetPlayState(), render::ParticleEmitter::STATE_PLAYING);
    ASSERT_NE(bullet.mTrail, nullptr);
    EXPECT_EQ(bullet.mTrail->GetPlayState(), render::ParticleEmitter::STATE_PLAYING);

    // A trail name with the sheet's line end still finds its effect; an unknown one gives none.
    map->mProtos->findProto(101)->onAmmo = "trail\r";
    // A change to the prototype applies to shots made after it, as the trail is looked up when the
    // bullet is created.
    EXPECT_NE(shoot(tower, unit).mTrail, nullptr);
    map->mProtos->findProto(101)->onAmmo = "no such trail";
    EXPECT_EQ(shoot(tower, unit).mTrail, nullptr);

    // A bullet without a tower (a spell) gets no launch effects.
    map->mScreenEffects.clear();
    // Both pointers are null, so creating and adding a bullet has to cope without a tower and
    // without a target.
    map->mBullets->add(std::make_unique<TDBullet>(*map, nullptr, nullptr));
    EXPECT_TRUE(map->mScreenEffects.empty());
}

TEST_F(Bullets, WhatBulletsDraw) {
    TDTower& ball = addTower(34, 300, 300);
    TDTower& arc = addTower(33, 0, 300);
    TDUnit& unit = placeUnit(1, 350, 300);
    TDBullet& picture = shoot(ball, unit);
    // Positions are set by hand so the expected corner doesn't depend on the turret's muzzle
    // offsets.
    picture.mX = 120.0f;
    picture.mY = 80.0f;
    TDBullet& sprite = shoot(arc, unit);
    sprite.mX = 40.0f;
    sprite.mY = 60.0f;
    // Bullets draw in the order they were added, so the turret's ball comes first and the arc shot
    // second, one draw each.
    const auto draws = drawn([&](render::Graphics& g) { map->mBullets->draw(&g); });
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].texture, "td/ammo/ball") << "a single picture, its corner at the bullet";
    EXPECT_FLOAT_EQ(draws[0].left, 120.0f);
    EXPECT_FLOAT_EQ(draws[0].top, 80.0f);
    EXPECT_EQ(draws[1].texture, "fire0") << "the arc shot's animation";
}

}  // namespace
