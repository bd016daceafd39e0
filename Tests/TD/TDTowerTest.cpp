// Towers: target choice, reach, the 32-direction turn, the idle turn and its
// wait, blasts and cooldowns, disabling and debuffing units, firing bullets
// and beams, tier upgrades (paid in gold or offered for crystals, with their
// summary), in-tier improvements, and the frame a tower queues.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/Base/RandomFloat.h"
#include "Core/Render/ParticleEmitter.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDModalDialog.h"
#include "Source/TD/HoldAndTeleport.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/MagicTowerBoost.h"
#include "Source/TD/TDAnimatedSprite.h"
#include "Source/TD/TDBeamParticle.h"
#include "Source/TD/TDBullet.h"
#include "Source/TD/TDBulletList.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDFloatingLabels.h"
#include "Source/TD/TDGraphic.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWallet.h"
#include "Tests/TD/TDCombatTestSupport.h"

namespace {

// Drives single towers by setting their fields by hand, calling update, fire, upgrade or draw, and
// reading back their state and what they left in the map's lists. The fixture supplies small unit
// and tower sheets and fake graphics whose frame counts and sizes the expected numbers rest on.
// The tests with tables share one map between cases, so they clear the units, towers or other
// lists they count before each case. Many steps are 1/32 or 1/8 of a second, which floats hold
// exactly, so counts of updates come out exact.
constexpr float kPi = 3.14159265f;

// Towers 10, 20 and 21 form one family, and the rest stand alone. A tower reaches half its r, so
// the 200 in most rows means 100 units, and tier 2's 240 means 120.
class Towers : public tdtest::CombatTest {
protected:
    // Sheets, graphics and strings are filled in first and the level is started last, so that the
    // level runs with these rows and not the defaults.
    void SetUp() override {
        tdtest::CombatTest::SetUp();
        // 1 walks, 2 flies, 3 blocks towers, 4 blocks but stands still, 5 debuffs.
        units =
            "id;health;speed;cost;strength;fps;psd;air;blocktower;debufftower;r\n"
            "1;100;40;10;1;8;units/u;0;0;0;0\n"
            "2;100;40;10;1;8;units/u;1;0;0;0\n"
            "3;100;40;10;1;8;units/u;0;1;0;100\n"
            "4;100;0;10;1;8;units/u;0;1;0;100\n"
            "5;100;40;10;1;8;units/u;0;0;1;100\n";
        // 10 shoots at flyers too, 11 only at the ground, 12 turns a turret,
        // 13 holds and teleports; 20 is 10's tier 2 (a boosting one), 21 its tier 3.
        towers =
            "id;parent;levelid;strength;r;speed;cost;ammoid;fps;cooldown;air;rotating;teleportEnemy;"
            "tierCost;tierUpdates;tierK;stars;goldIncome;boostTower;psd\n"
            "10;-1;0;10;200;100;50;100;10;2;1;0;0;30;2;0.1;1;4;0;towers/t\n"
            "20;10;2;15;240;100;60;100;10;1.25;1;0;0;40;0;0;2;6;1;towers/t2\n"
            "21;10;3;20;240;100;70;100;10;1.25;1;0;0;0;0;0;3;6;0;towers/t2\n"
            "11;-1;0;10;200;100;50;100;10;2;0;0;0;0;0;0;0;0;0;towers/t\n"
            "12;-1;0;10;200;100;50;100;10;2;1;1;0;0;0;0;0;0;0;towers/r\n"
            "13;-1;0;0;200;-1;50;100;10;2;1;0;1;0;0;0;0;0;0;towers/t\n";
        ammo = "id;r\n100;40\n";
        // Each frame is shifted right by its index, which widens the whole graphic: four frames 40
        // wide span 43, and two frames 50 wide span 51. The muzzle and tower size checks below
        // count on this.
        auto frames = [](const std::string& stem, int count, float w, float h) {
            std::vector<tdtest::FrameSpec> out;
            for (int i = 0; i < count; ++i)
                out.push_back(
                    {.name = stem + std::to_string(i), .x = static_cast<float>(i), .width = w, .height = h});
            return out;
        };
        addFakeGraphic("td/towers/t",
                       {{"idle", frames("i", 4, 40, 60)},
                        {"blast", frames("b", 3, 40, 60)},
                        {"base_point", {{.name = "base", .x = 20, .y = 50, .width = 1, .height = 1}}},
                        {"s_point", {{.name = "muzzle", .x = 24, .y = 8, .width = 1, .height = 1}}}});
        // This graphic has neither a base point nor a muzzle point, and its size differs from the
        // first tier's, so an upgrade shows in the tower's width and height.
        addFakeGraphic("td/towers/t2", {{"idle", frames("j", 2, 50, 70)}, {"blast", frames("c", 2, 50, 70)}});
        // 128 frames are 32 directions of 4 frames each, in the unnamed animation. Without a base
        // point, drawing falls back on the graphic's size.
        addFakeGraphic("td/towers/r", {{"", frames("r", 128, 30, 30)}});
        // Short bracketed formats let the summary be compared as one string, with a letter for
        // each stat and the percentage after it.
        LocalStrings::GetInstance()->loadText(
            "towerUpgradeInfoRange;[R%d]\ntowerUpgradeInfoDamage;[D%d]\n"
            "towerUpgradeInfoRof;[F%d]\ntowerUpgradeInfoIncome;[I%d]\n");
        startLevel({});
    }

    // A unit at an angle (degrees, 0 toward +y) and a distance from (x, y).
    TDUnit& unitAt(int proto, float x, float y, float angle, float distance) {
        // Sine goes to x and cosine to y, so 0 degrees points toward +y and 90 toward +x, the same
        // sense in which the tower measures its own angle.
        const float a = angle * kPi / 180.0f;
        return placeUnit(proto, x + std::sin(a) * distance, y + std::cos(a) * distance);
    }
};

// --- Targets ----------------------------------------------------------------------------------

TEST_F(Towers, TheTargetTable) {
    struct Placed {
        int proto;
        float x, y, health;
    };
    // The marked and current numbers are indices into the units placed, not into those offered,
    // and -1 stands for none. This lets a case mark a unit that is out of reach.
    struct Case {
        const char* name;
        std::vector<Placed> units;
        std::vector<int> list;  // indices of the units offered
        int marked;
        int current;
        bool prefer;
        int expected;
    };
    // Health and distance pull in different directions on purpose: the strong unit is the nearest
    // at 5, the weak ones stand at 10 and 30, and the flyer is the farthest at 40 with 90 health.
    const Placed weakNear{1, 10, 0, 50};
    const Placed weakFar{1, 30, 0, 50};
    const Placed strong{1, 5, 0, 100};
    const Placed flyer{2, 40, 0, 90};
    // clang-format off
    const std::vector<Case> cases = {
        {"the marked unit comes first",               {weakNear, strong},          {0, 1}, 1, 0, true, 1},
        {"a marked unit out of reach does not count",  {weakNear, strong},          {0},    1, -1, true, 0},
        {"the current target stays",                   {weakNear, strong},          {0, 1}, -1, 1, true, 1},
        {"a current target out of reach is dropped",   {weakNear, strong, weakFar}, {0, 2}, -1, 1, true, 0},
        {"flyers first, though stronger",              {weakNear, flyer},           {0, 1}, -1, -1, true, 1},
        {"the lowest health",                          {strong, weakFar},           {0, 1}, -1, -1, true, 1},
        {"the nearest of equal health",                {weakFar, weakNear},         {0, 1}, -1, -1, true, 1},
        {"the first of equals at equal distance",      {{1, 0, 20, 50}, {1, 20, 0, 50}}, {0, 1}, -1, -1, true, 0},
        {"without prefer the nearest, whatever the health", {weakNear, strong},     {0, 1}, -1, -1, false, 1},
        {"without prefer the marked unit is no one special", {weakFar, strong},     {0, 1}, 0, -1, false, 1},
        {"nobody",                                      {},                          {},     -1, -1, true, -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->mWaves->clearUnits();
        std::vector<TDUnit*> all;
        for (const Placed& p : c.units) {
            TDUnit& unit = placeUnit(p.proto, p.x, p.y);
            unit.mHealth = p.health;
            all.push_back(&unit);
        }
        // The offered list stands in for the units in reach. A marked or current unit missing from
        // it has to be passed over, as in the case that marks unit 1 but offers only unit 0.
        std::vector<TDUnit*> offered;
        for (int i : c.list) offered.push_back(all[static_cast<std::size_t>(i)]);
        map->mTowers.clear();
        TDTower& tower = addTower(10, 0, 0);
        map->mSelectedUnit = c.marked >= 0 ? all[static_cast<std::size_t>(c.marked)] : nullptr;
        tower.mTarget = c.current >= 0 ? all[static_cast<std::size_t>(c.current)] : nullptr;
        // With prefer the order is the marked unit, the current target, flyers, lowest health,
        // then nearest, and the earlier one on a tie. Without it distance decides: strong at 5
        // beats weakNear at 10 despite twice the health.
        TDUnit* chosen = tower.chooseTarget(offered, tower.mTarget, c.prefer);
        EXPECT_EQ(chosen, c.expected >= 0 ? all[static_cast<std::size_t>(c.expected)] : nullptr);
        // The map holds a plain pointer, so the mark is lifted before the next case clears the
        // units it points to.
        map->mSelectedUnit = nullptr;
    }
}

TEST_F(Towers, WhoIsInReach) {
    // The defaults describe a plain walker and an ordinary tower, so each row names little more
    // than what it varies.
    struct Case {
        const char* name = "";
        int tower = 10;
        std::string spot = "";  // spot parameters, none without
        float bonusR = 0.0f;
        int unit = 1;
        float distance = 0.0f;
        float extra = 0.0f;
        bool invisible = false;
        bool dying = false;
        bool dead = false;
        bool expected = false;
    };
    // The factor widens the reach from 100 to 150, so a unit at 149 counts. A bonus r of 100 gives
    // the same 150, as (200 + 100) / 2.
    const std::string wide = "<param name='radius_mult' value='1.5'/>";
    const std::string zero = "<param name='radius_mult' value='0'/>";
    // Tier r 200: a reach of 100.
    // clang-format off
    const std::vector<Case> cases = {
        {.name = "just inside",                 .tower = 10, .unit = 1, .distance = 99.9f, .expected = true},
        {.name = "at the edge is out",          .tower = 10, .unit = 1, .distance = 100.0f, .expected = false},
        {.name = "the near ring reaches 100 more", .tower = 10, .unit = 1, .distance = 150.0f, .extra = 100, .expected = true},
        {.name = "a spot's radius factor",      .tower = 10, .spot = wide, .unit = 1, .distance = 149.0f, .expected = true},
        {.name = "a radius factor of 0 is 1",   .tower = 10, .spot = zero, .unit = 1, .distance = 101.0f, .expected = false},
        {.name = "this frame's bonus reach",    .tower = 10, .bonusR = 100, .unit = 1, .distance = 149.0f, .expected = true},
        {.name = "invisible units are not seen", .tower = 10, .unit = 1, .distance = 50, .invisible = true, .expected = false},
        {.name = "dying units are not aimed at", .tower = 10, .unit = 1, .distance = 50, .dying = true, .expected = false},
        {.name = "nor units without health",    .tower = 10, .unit = 1, .distance = 50, .dead = true, .expected = false},
        {.name = "flyers for a tower that shoots up", .tower = 10, .unit = 2, .distance = 50, .expected = true},
        {.name = "no flyers for a ground tower", .tower = 11, .unit = 2, .distance = 50, .expected = false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->mWaves->clearUnits();
        map->mTowers.clear();
        TDTower& tower = addTower(c.tower, 300, 300, c.spot.empty() ? nullptr : makeSpot(300, 300, c.spot));
        // The bonus is written straight into the tower and unitsInRange is called without an
        // update between, so nothing recalculates it.
        tower.mBonus->r = c.bonusR;
        TDUnit& unit = unitAt(c.unit, 300, 300, 0.0f, c.distance);
        if (c.invisible) unit.mInvisibleTimer = 1.0f;
        if (c.dying) unit.mState = TDUnit::STATE_DYING;
        if (c.dead) unit.mHealth = 0.0f;
        std::vector<TDUnit*> found;
        // The extra is added to the reach itself and not halved like r: 100 + 100 takes in a unit
        // at 150.
        tower.unitsInRange(found, c.extra);
        EXPECT_EQ(found.size(), c.expected ? 1u : 0u);
    }
}

// --- Turning --------------------------------------------------------------------------------

TEST_F(Towers, ItTurnsTheShortWayInStepsOf32Directions) {
    // Each update may turn 360 / 32 = 11.25 degrees. From 350 that makes 361.25, wrapped to 1.25,
    // and the next step lands on 10 because less than a full step is left. Downward, 10 - 11.25
    // wraps to 358.75.
    struct Case {
        const char* name;
        float from;
        float unitAngle;
        std::vector<float> angles;  // after each update of 1/32 s (11.25 degrees)
    };
    // The unit's angle is past a whole degree: the tower aims at the whole degree below.
    // clang-format off
    const Case cases[] = {
        {"from 350 up through 360 to 10", 350.0f, 10.5f, {1.25f, 10.0f}},
        {"from 10 down through 0 to 350", 10.0f, 350.5f, {358.75f, 350.0f}},
        {"a half turn goes up",           0.0f, 180.5f, {11.25f, 22.5f}},
        {"within the target's direction it snaps at once", 12.0f, 10.5f, {10.0f}},
        {"a quarter turn up, eight steps", 90.0f, 180.5f, {101.25f, 112.5f, 123.75f, 135.0f, 146.25f, 157.5f, 168.75f, 180.0f}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->mWaves->clearUnits();
        map->mTowers.clear();
        TDTower& tower = addTower(10, 500, 500);
        // The half degree in each unit angle keeps rounding in the sine and cosine from tipping
        // the result into the whole degree below.
        unitAt(1, 500, 500, c.unitAngle, 50.0f);
        // Starting in the aim state skips the idle turn and its wait, so the first update already
        // turns toward the unit.
        tower.mState = TOWER_AIM;
        tower.mAngle = c.from;
        tower.mTargetAngle = c.from;  // it faced where it wanted to
        tower.mCooldown = 100.0f;     // no blast
        std::vector<float> angles;
        for (std::size_t i = 0; i < c.angles.size(); ++i) {
            tower.update(1.0f / 32.0f);
            angles.push_back(tower.mAngle);
        }
        // Steps of 11.25 and the listed angles are exact in floats, so whole lists can be compared
        // without a tolerance.
        EXPECT_EQ(angles, c.angles);
        EXPECT_EQ(tower.mState, TOWER_AIM);
    }
}

TEST_F(Towers, AloneItLooksAroundAndWaitsOneAndAHalfSeconds) {
    TDTower& tower = addTower(10, 500, 500);
    constexpr float dt = 1.0f / 32.0f;
    tower.update(dt);
    EXPECT_EQ(tower.mState, TOWER_IDLE) << "a new tower waits no time";
    // The generator is reset, read once to learn the angle the tower will pick, then reset again
    // so that the tower draws the same number. This holds as long as the tower's draw is the first
    // one in its update.
    math::ResetRandomFloat();
    const float expected = math::RandomFloat() * 360.0f;
    math::ResetRandomFloat();
    tower.update(dt);
    EXPECT_EQ(tower.mState, TOWER_IDLE_TURN);
    EXPECT_FLOAT_EQ(tower.mTargetAngle, expected);
    int turning = 0;
    // The cap makes a tower that never finishes its turn fail the next check instead of hanging
    // the run.
    while (tower.mState == TOWER_IDLE_TURN && turning < 100) {
        tower.update(dt);
        ++turning;
    }
    ASSERT_EQ(tower.mState, TOWER_WAIT);
    // Half a turn is 180 / 11.25 = 16 steps, and one more is allowed for.
    EXPECT_LE(turning, 17) << "at most half a turn at 360 degrees a second";
    int waiting = 0;
    while (tower.mState == TOWER_WAIT && waiting < 200) {
        tower.update(dt);
        ++waiting;
    }
    // Each update takes 2 x 1/32 off the 3, and 3 / 0.0625 is 48 updates.
    EXPECT_EQ(waiting, 48) << "a wait of 3 falls twice per update: 1.5 s";
    EXPECT_EQ(tower.mState, TOWER_IDLE);
}

TEST_F(Towers, ATurningTowerThatSeesAUnitFinishesTheTurnWaitsThenAims) {
    TDTower& tower = addTower(10, 500, 500);
    tower.mState = TOWER_IDLE_TURN;
    tower.mAngle = 170.0f;
    tower.mTargetAngle = 200.0f;
    // The unit shows up at 90 while the tower is turning from 170 toward 200. The turn is
    // redirected but not cut short, and its wait still has to pass before the tower can aim.
    TDUnit& unit = unitAt(1, 500, 500, 90.5f, 50.0f);
    constexpr float dt = 1.0f / 32.0f;
    std::vector<int> states;
    // The loop stops with the update that adds the first bullet, so the last recorded state is the
    // blast. 80 updates leave room beyond the 6 of turning, 48 of waiting and 1 idle.
    for (int i = 0; i < 80 && map->mBullets->mBullets.empty(); ++i) {
        tower.update(dt);
        states.push_back(tower.mState);
    }
    EXPECT_EQ(tower.mTarget, &unit);
    ASSERT_FALSE(map->mBullets->mBullets.empty()) << "it fires in the end";
    EXPECT_FLOAT_EQ(tower.mAngle, 90.0f);
    // Turning (170 down to 90: 7 steps, the last one already waiting), waiting 1.5 s (48), idle one
    // update, then aimed and blasting.
    const auto count = [&](int state) { return std::count(states.begin(), states.end(), state); };
    EXPECT_EQ(count(TOWER_IDLE_TURN), 6);
    EXPECT_EQ(count(TOWER_WAIT), 48);
    EXPECT_EQ(count(TOWER_IDLE), 1);
    EXPECT_EQ(states.back(), TOWER_BLAST);
}

TEST_F(Towers, AUnitJustOutOfReachMakesItAimButNotFire) {
    TDTower& tower = addTower(10, 500, 500);
    tower.mState = TOWER_IDLE;
    TDUnit& unit = unitAt(1, 500, 500, 0.5f, 150.0f);  // reach 100, near ring 200
    // 40 updates are 1.25 seconds. The unit stays outside the firing reach throughout, so the
    // tower faces it and holds its fire.
    for (int i = 0; i < 40; ++i) tower.update(1.0f / 32.0f);
    EXPECT_EQ(tower.mState, TOWER_AIM);
    EXPECT_EQ(tower.mTarget, &unit);
    EXPECT_FLOAT_EQ(tower.mTargetAngle, 0.0f);
    EXPECT_TRUE(map->mBullets->mBullets.empty());
}

// --- Blasts and cooldowns ---------------------------------------------------------------------

TEST_F(Towers, TheCooldownAfterABlast) {
    // The bonus comes off first and the debuff multiplies what remains: (2 - 0.5) x 1.5 is 2.25.
    struct Case {
        const char* name;
        float bonusCooldown;
        bool debuffed;
        float cooldown;
    };
    // Tier cooldown 2; the blast animation is 3 frames at 10 per second.
    const Case cases[] = {
        {"the tier's", 0.0f, false, 2.0f},
        {"less this frame's bonus", 0.5f, false, 1.5f},
        {"half as long again when debuffed", 0.5f, true, 2.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->mWaves->clearUnits();
        map->mTowers.clear();
        map->mBullets->clear();
        TDTower& tower = addTower(10, 500, 500);
        // Unit 5 debuffs within 100, so at a distance of 50 it is both the target and the cause of
        // the longer cooldown.
        unitAt(c.debuffed ? 5 : 1, 500, 500, 0.5f, 50.0f);
        tower.mState = TOWER_AIM;
        std::vector<int> states;
        for (int i = 0; i < 4; ++i) {
            // The bonus counts for one frame, so it is set again before each update. Set once, it
            // might be gone by the time the blast ends and the cooldown is worked out.
            tower.mBonus->cooldown = c.bonusCooldown;
            tower.update(0.125f);
            states.push_back(tower.mState);
        }
        // Aimed at once: the blast fires at its start and ends once past 0.3 s, then it cools down aiming.
        EXPECT_EQ(states, (std::vector<int>{TOWER_BLAST, TOWER_BLAST, TOWER_IDLE, TOWER_AIM}));
        EXPECT_EQ(map->mBullets->mBullets.size(), 1u);
        EXPECT_EQ(recorder.soundCount("tower10shot"), 1);
        // The fourth update has already run 0.125 off the cooldown, so the first case reads 1.875
        // rather than 2.
        EXPECT_NEAR(tower.mCooldown, c.cooldown - 0.125f, 1e-6f) << "the cooldown runs from the blast's end";
        EXPECT_EQ(tower.mDebuffed, c.debuffed);
        EXPECT_FALSE(tower.mShotLock);
        // Sounds pile up over the cases, and each case expects exactly one shot.
        recorder.sounds.clear();
    }
}

TEST_F(Towers, BlockingUnitsDisableIt) {
    // The blocking limit is inclusive, 50 disables and 51 does not, unlike the tower's own reach,
    // whose edge is out.
    struct Case {
        const char* name;
        int unit;
        float distance;
        bool spellBoosted;
        bool disabled;
    };
    // Blockers reach half their r (100): 50.
    const Case cases[] = {
        {"a blocker within half its reach", 3, 50.0f, false, true},
        {"a blocker beyond it", 3, 51.0f, false, false},
        {"a blocker that does not walk", 4, 10.0f, false, false},
        {"a tower under the boost spell", 3, 10.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->mWaves->clearUnits();
        map->mTowers.clear();
        // The mark is counted below as the map's only sprite, so none may be left from the case
        // before.
        map->mSprites.clear();
        map->mBullets->clear();
        TDTower& tower = addTower(10, 500, 500);
        tower.mSpellBoosted = c.spellBoosted;
        TDUnit& blocker = placeUnit(c.unit, 500 + c.distance, 500);
        // A running cooldown shows whether the update did its usual work: it must still read 0.5
        // once the tower is disabled.
        tower.mCooldown = 0.5f;
        tower.update(0.125f);
        EXPECT_EQ(tower.mDisabled, c.disabled);
        if (!c.disabled) continue;
        EXPECT_FLOAT_EQ(tower.mCooldown, 0.5f) << "a disabled tower does nothing else";
        EXPECT_EQ(tower.mTarget, nullptr);
        ASSERT_NE(tower.mDisableSprite, nullptr);
        ASSERT_EQ(map->mSprites.size(), 1u);
        EXPECT_EQ(map->mSprites[0].get(), tower.mDisableSprite);
        EXPECT_TRUE(tower.mDisableSprite->mLoop);
        EXPECT_FLOAT_EQ(tower.mDisableSprite->mX, 500.0f);
        tower.update(0.125f);
        EXPECT_EQ(map->mSprites.size(), 1u) << "one mark while it lasts";
        blocker.mPathX = blocker.mX = 900.0f;
        // Only the tower is updated here, not the map, so it is the tower itself that takes its
        // mark out of the map's list and drops its pointer.
        tower.update(0.125f);
        EXPECT_FALSE(tower.mDisabled);
        EXPECT_EQ(tower.mDisableSprite, nullptr);
        EXPECT_TRUE(map->mSprites.empty());
    }
}

TEST_F(Towers, ADebuffedTowerShowsItsMarkWhileTheDebufferIsNear) {
    TDTower& tower = addTower(10, 500, 500);
    TDUnit& debuffer = placeUnit(5, 600, 500);  // its whole r (100) reaches the tower
    tower.update(0.125f);
    EXPECT_TRUE(tower.mDebuffed);
    ASSERT_NE(tower.mDebuffSprite, nullptr);
    // The mark is also removed by the tower's own update, once the debuffer stands at 101, just
    // past its r of 100. At exactly 100 it still counts.
    EXPECT_FLOAT_EQ(tower.mDebuffSprite->mAnimation->mFps, 10.0f);
    debuffer.mPathX = debuffer.mX = 601.0f;
    tower.update(0.125f);
    EXPECT_FALSE(tower.mDebuffed);
    EXPECT_TRUE(map->mSprites.empty());
}

// --- Firing ---------------------------------------------------------------------------------

TEST_F(Towers, ATeleportTowerHoldsItsTargetWithABeam) {
    // Row 13 sets teleportEnemy and has no strength, so firing leads to a beam and a hold instead
    // of a bullet.
    TDTower& tower = addTower(13, 500, 500);
    TDUnit& unit = placeUnit(1, 500, 600);
    tower.mTarget = &unit;
    // Firing by hand leaves out aiming, reach and cooldown; the target set just before is all it
    // needs here.
    tower.fire();
    EXPECT_EQ(recorder.soundCount("tower13shot"), 1);
    EXPECT_TRUE(map->mBullets->mBullets.empty()) << "no bullet";
    ASSERT_EQ(map->mParticles.size(), 1u);
    ASSERT_EQ(tower.liveBeam(), map->mParticles[0].get());
    TDBeamParticle& beam = *tower.mBeam;
    EXPECT_EQ(beam.mTarget, &unit);
    // The muzzle: x - ((w/2 - s.x) + (w/2 - b.x)), y - ((h/2 - s.y) - (h/2 - b.y)) with the 43 x 60 graphic.
    EXPECT_FLOAT_EQ(beam.mStartX, 500.0f - ((21.5f - 24.0f) + (21.5f - 20.0f)));
    // Worked out, the muzzle is at (501, 458): 500 - (-2.5 + 1.5) across and 500 - (22 + 20) down.
    EXPECT_FLOAT_EQ(beam.mStartY, 500.0f - ((30.0f - 8.0f) - (30.0f - 50.0f)));
    // The beam takes one emitter for every 30 units begun. From (501, 458) to (500, 600) is about
    // 142, so 5 emitters.
    EXPECT_EQ(beam.mEmitters.size(), static_cast<std::size_t>(std::ceil(
                                         std::hypot(500.0f - beam.mStartX, 600.0f - beam.mStartY) / 30.0f)));
    EXPECT_EQ(unit.mState, TDUnit::STATE_HELD);
    ASSERT_EQ(unit.mModifiers.size(), 1u) << "the hold of its hit";
    EXPECT_NE(dynamic_cast<HoldAndTeleport*>(unit.mModifiers[0].get()), nullptr);
    // The first beam is still live, so a second shot must not add another to the map's list.
    tower.fire();
    EXPECT_EQ(map->mParticles.size(), 1u) << "one beam at a time";
}

TEST_F(Towers, ABeamNeverOutlivesWhatItPointsAt) {
    TDTower& tower = addTower(13, 500, 500);
    // Both units are 60 away, within the reach of 100, so the tower can change from one to the
    // other without either moving.
    TDUnit& held = placeUnit(1, 500, 560);
    TDUnit& other = placeUnit(1, 560, 500);
    tower.mTarget = &held;
    tower.fire();
    ASSERT_NE(tower.liveBeam(), nullptr);

    // The level deletes a beam that stopped running; the tower forgets it.
    map->mParticles.clear();
    // The map owns the beams and the tower keeps only a plain pointer. liveBeam must answer null
    // once the map has let the beam go, since reading through the old pointer would touch freed
    // memory.
    EXPECT_EQ(tower.liveBeam(), nullptr);
    tower.mState = TOWER_BEAM_HOLD;
    tower.update(0.3f);  // past 0.2 s it would stop the beam it no longer has

    // Switching target stops the beam and lets the old unit go.
    held.mState = TDUnit::STATE_WALKING;
    tower.mState = TOWER_IDLE;
    tower.mTarget = &held;
    tower.fire();
    TDBeamParticle* beam = tower.liveBeam();
    ASSERT_NE(beam, nullptr);
    held.mInvisibleTimer = 5.0f;  // out of sight: the tower takes the other unit
    tower.mShotLock = false;
    tower.update(0.05f);
    EXPECT_EQ(tower.mTarget, &other);
    EXPECT_EQ(tower.mBeam, nullptr);
    // The tower has dropped the beam, but the map still owns it until its own update, so the
    // pointer taken earlier can be read.
    EXPECT_EQ(beam->mTarget, nullptr);
    EXPECT_FALSE(beam->allRunning());

    // A unit that leaves the game: the tower aiming at it resets and its beam lets go.
    map->mParticles.clear();
    other.mState = TDUnit::STATE_WALKING;
    tower.mTarget = &other;
    tower.fire();
    beam = tower.liveBeam();
    ASSERT_NE(beam, nullptr);
    // Called by hand as the notice that a unit is leaving. Tower and beam both point at that unit,
    // so both must let go while it still exists.
    map->onUnitRemoved(other);
    EXPECT_EQ(tower.mTarget, nullptr);
    EXPECT_EQ(tower.mState, TOWER_IDLE);
    EXPECT_EQ(beam->mTarget, nullptr);

    // A beam that stopped running (whoever stopped it) is let go at the tower's next update.
    map->mParticles.clear();
    // The earlier steps left this unit out of sight, so it is made visible and walking again
    // before it serves as a target.
    held.mState = TDUnit::STATE_WALKING;
    held.mInvisibleTimer = 0.0f;
    tower.mState = TOWER_BEAM_HOLD;
    tower.mTimer = 0.0f;
    tower.mTarget = &held;
    tower.fire();
    beam = tower.liveBeam();
    ASSERT_NE(beam, nullptr);
    // The beam is stopped without telling the tower, so the tower has to notice at its next update
    // that it no longer runs.
    beam->stop();
    tower.update(0.05f);
    EXPECT_EQ(tower.mBeam, nullptr);
    EXPECT_EQ(beam->mTarget, nullptr);

    // A tower deleted while its beam shows lets the unit go too.
    map->mParticles.clear();
    held.mState = TDUnit::STATE_WALKING;
    held.mInvisibleTimer = 0.0f;
    tower.mTarget = &held;
    tower.fire();
    beam = tower.liveBeam();
    ASSERT_NE(beam, nullptr);
    // The tower is destroyed here and its reference ends with it. The beam lives on in the map's
    // particle list, so its target must have been cleared on the way out.
    map->mTowers.clear();
    EXPECT_EQ(beam->mTarget, nullptr);
}

// --- Upgrades -------------------------------------------------------------------------------

TEST_F(Towers, AnUpgradeTheGoldDoesNotCoverIsOfferedForCrystals) {
    // The price in crystals covers the whole cost and not the missing gold: 101 with 100 in hand
    // is one short and still asks for 3, the same as 120.
    struct Case {
        const char* name;
        bool feature;
        int gold;
        int crystals;
        float cost;
        int offered;    // crystals asked, 0 for no offer
        int goldAfter;  // -1: not upgraded
    };
    // clang-format off
    const Case cases[] = {
        {"120 gold with 100 asks for 3 crystals", true, 100, 3, 120.0f, 3, -1},
        {"with 2 crystals nothing is offered",   true, 100, 2, 120.0f, 0, -1},
        {"without the feature nothing is offered", false, 100, 5, 120.0f, 0, -1},
        {"one gold short of 101 asks for 3",      true, 100, 9, 101.0f, 3, -1},
        {"enough gold pays",                      true, 120, 0, 120.0f, 0, 0},
        {"a price with a fraction takes the whole gold", true, 121, 0, 120.7f, 0, 1},
    };
    // clang-format on
    const bool feature = gFeatureFlags.premiumPointsTowerUpgrade;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->mTowers.clear();
        // An offer leaves the dialog state, a speed of 0 and a pending tower behind, so all three
        // are put back before each case.
        map->mState = STATE_PLAY;
        map->mSpeed = 1.0f;
        map->mPendingUpgradeTower = nullptr;
        gFeatureFlags.premiumPointsTowerUpgrade = c.feature;
        TDTower& tower = addTower(10, 500, 500);
        map->mWallet->mGold = c.gold;
        map->mWallet->mCrystals = c.crystals;
        // The caller passes the price, and it is charged as given: the sheet's 60 for tier 2 plays
        // no part here, which lets the cases use prices with fractions.
        tower.upgrade(2, c.cost);
        EXPECT_EQ(map->mPendingUpgradeTower, c.offered > 0 ? &tower : nullptr);
        if (c.offered > 0) {
            EXPECT_EQ(TDTower::crystalsForCost(c.cost), c.offered);
            EXPECT_EQ(map->mPendingUpgradeTier, 2);
            EXPECT_FLOAT_EQ(map->mPendingUpgradeCost, c.cost);
            EXPECT_EQ(map->mState, STATE_CONVERT_CRYSTALS_DIALOG);
            EXPECT_FLOAT_EQ(map->mSpeed, 0.0f);
            ASSERT_FALSE(map->mHud->mOpened.empty()) << "the conversion dialog";
            EXPECT_NE(dynamic_cast<HUDModalDialog*>(map->mHud->mOpened.back().get()), nullptr);
            EXPECT_EQ(map->mReturnState, -1);
        }
        EXPECT_EQ(map->mWallet->mCrystals, c.crystals) << "the dialog spends the crystals, not the offer";
        EXPECT_EQ(tower.mTierLevel, c.goldAfter >= 0 ? 2 : 0);
        // The fraction is dropped before paying: 121 less 120.7 leaves 1 gold, as 120 is charged.
        EXPECT_EQ(map->mWallet->mGold, c.goldAfter >= 0 ? c.goldAfter : c.gold);
    }
    // The flags are global and outlive the test, so the value found at the start is put back.
    gFeatureFlags.premiumPointsTowerUpgrade = feature;
}

TEST_F(Towers, AnUpgradeMovesTheTowerToItsTierAndSaysWhatChanged) {
    // Added first so that the change of order shows: the tower upgraded to a boosting tier must
    // move ahead of it in the list.
    TDTower& plain = addTower(11, 100, 100);
    TDTower& tower = addTower(10, 500, 500);
    TDUnit& unit = placeUnit(1, 520, 500);
    tower.mTarget = &unit;
    // State, lock and timer are set as in the middle of a blast, so that each of them visibly
    // returns to its idle value.
    tower.mState = TOWER_BLAST;
    tower.mShotLock = true;
    tower.mTimer = 0.2f;
    map->mWallet->mGold = 100;
    tower.upgrade(2, 60.0f);
    EXPECT_EQ(tower.mTierLevel, 2);
    EXPECT_EQ(tower.currentProto()->id, 20);
    EXPECT_EQ(map->mWallet->mGold, 40);
    EXPECT_EQ(map->mWallet->mSpentGold, 60);
    EXPECT_EQ(tower.mState, TOWER_IDLE);
    EXPECT_EQ(tower.mTarget, nullptr);
    EXPECT_FALSE(tower.mShotLock);
    EXPECT_FLOAT_EQ(tower.mTimer, 0.0f);
    // Two frames 50 wide, the second shifted by 1, make 51.
    EXPECT_FLOAT_EQ(tower.mWidth, 51.0f) << "the new graphic's size";
    EXPECT_FLOAT_EQ(tower.mHeight, 70.0f);
    ASSERT_EQ(tower.mEffects.size(), 1u) << "the boosting tier boosts its neighbours";
    EXPECT_NE(dynamic_cast<MagicTowerBoost*>(tower.mEffects[0].get()), nullptr);
    EXPECT_EQ(map->mTowers[0].get(), &tower) << "boosting towers go first";
    EXPECT_EQ(map->mTowers[1].get(), &plain);
    ASSERT_EQ(map->mLabels->mLabels.size(), 1u);
    const TDFloatingLabel& label = *map->mLabels->mLabels[0];
    EXPECT_EQ(label.mKind, TDFloatingLabel::SUMMARY);
    EXPECT_FLOAT_EQ(label.mX, 500.0f);
    EXPECT_FLOAT_EQ(label.mY, 470.0f);
    EXPECT_FLOAT_EQ(label.mLife, 2.5f);
    // The percentages come from rows 10 and 20: r 200 to 240 is 20, strength 10 to 15 is 50, and
    // income 4 to 6 is 50. The rate of fire goes by the inverse of the cooldown, so 2 / 1.25 = 1.6
    // gives 60.
    EXPECT_EQ(label.mText, u"[R20][D50][F60][I50]");
    ASSERT_EQ(map->mEmitters.size(), 1u);
    EXPECT_EQ(map->mEmitters[0]->GetPlayState(), render::ParticleEmitter::STATE_PLAYING);
    EXPECT_EQ(recorder.soundCount("upgradeTower"), 1);
    EXPECT_EQ(recorder.eventCount("tower_upgraded"), 1);

    // A tier the family lacks changes nothing.
    tower.upgrade(7, 1.0f);
    // The family has tiers 2 and 3 besides its base, so asking for tier 7 must neither move the
    // tower nor take the 1 gold.
    EXPECT_EQ(tower.mTierLevel, 2);
    EXPECT_EQ(map->mWallet->mGold, 40);
}

TEST_F(Towers, TheUpgradeSummaryOnlyShowsWhatItCanMeasure) {
    // A stat is left out when it did not change or when its percentage would need a division by
    // zero, such as a reach that grows from 0 or a cooldown that ends at 0. Halving the cooldown
    // reads as 100, and doubling it as -50.
    struct Case {
        const char* name;
        float r0, r1, strength0, strength1, cooldown0, cooldown1;
        int income0, income1;
        const char16_t* text;
    };
    // clang-format off
    const Case cases[] = {
        {"every stat",                   100, 120, 10, 15, 1.0f, 0.5f, 4, 6, u"[R20][D50][F100][I50]"},
        {"nothing changed",              100, 100, 10, 10, 1.0f, 1.0f, 4, 4, u""},
        {"a reach from nothing",           0, 100, 10, 10, 1.0f, 1.0f, 4, 4, u""},
        {"damage from nothing",          100, 100,  0,  5, 1.0f, 1.0f, 4, 4, u""},
        {"a cooldown of nothing",        100, 100, 10, 10, 1.0f, 0.0f, 4, 4, u""},
        {"income from nothing",          100, 100, 10, 10, 1.0f, 1.0f, 0, 5, u""},
        {"less of everything",           100,  50, 10,  5, 1.0f, 2.0f, 4, 2, u"[R-50][D-50][F-50][I-50]"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the fields that are compared get set, so the summary is worked out from two bare
        // protos, without a tower or a sheet.
        TDProto from;
        TDProto to;
        from.r = c.r0;
        to.r = c.r1;
        from.strength = c.strength0;
        to.strength = c.strength1;
        from.cooldown = c.cooldown0;
        to.cooldown = c.cooldown1;
        from.goldIncome = c.income0;
        to.goldIncome = c.income1;
        EXPECT_EQ(TDTower::upgradeSummary(from, to), c.text);
    }
}

TEST_F(Towers, AnImprovementIsPaidOnlyWhenItIsMade) {
    // Row 20 allows no improvements of its own but still gets one, so the limit comes from the
    // base while the price comes from the current tier.
    struct Case {
        const char* name;
        int tier;
        int points;
        int count;
        int pointsAfter;
        int countAfter;
    };
    // The base allows 2 improvements at 30 points; its tier 2 charges 40.
    // clang-format off
    const Case cases[] = {
        {"paid and counted",                   0, 100, 0, 70, 1},
        {"too few points",                     0,  29, 0, 29, 0},
        {"exactly enough",                     0,  30, 1,  0, 2},
        {"at the limit the count starts again, for nothing", 0, 100, 2, 100, 0},
        {"a tier charges its own price",       2, 100, 0, 60, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->mTowers.clear();
        TDTower& tower = addTower(10, 500, 500);
        tower.mTierLevel = c.tier;
        tower.mImprovementCount = c.count;
        // An improvement sends the tower back to idle and lifts its lock. Starting in a blast with
        // the lock on shows whether that happened.
        tower.mState = TOWER_BLAST;
        tower.mShotLock = true;
        map->mImprovementPoints = c.points;
        EXPECT_FLOAT_EQ(tower.improveCost(), c.tier == 0 ? 30.0f : 40.0f) << "what the menu shows";
        tower.improve();
        EXPECT_EQ(map->mImprovementPoints, c.pointsAfter);
        EXPECT_EQ(tower.mImprovementCount, c.countAfter);
        // At the limit the count falls from 2 to 0 and no points are taken. That is not an
        // improvement, so the blast and the lock must be left alone.
        const bool made = c.countAfter > c.count;
        EXPECT_EQ(tower.mState, made ? TOWER_IDLE : TOWER_BLAST);
        EXPECT_EQ(tower.mShotLock, !made);
    }
}

TEST_F(Towers, ImprovementsRaiseStrengthAndReachByTheBasesFactor) {
    TDTower& tower = addTower(10, 500, 500);
    tower.mImprovementCount = 2;
    tower.mState = TOWER_IDLE;
    // The improvement count has no effect on the bonus until an update turns it into one.
    tower.update(0.125f);
    // Twice 0.1 of the base's strength 10 and r 200.
    EXPECT_FLOAT_EQ(tower.mBonus->strength, 2.0f);
    EXPECT_FLOAT_EQ(tower.mBonus->r, 40.0f);
    // The bonus is halved along with r: (200 + 40) / 2 is 120.
    EXPECT_FLOAT_EQ(tower.range(), 120.0f);
}

TEST_F(Towers, AHitIsTheTiersStrengthAndBonusTimesTheSpotsFactor) {
    struct Case {
        const char* name;
        std::string spot;
        float bonus;
        float damage;
    };
    // The bonus is added before the factor is applied: (10 + 2) x 1.5 is 18, not 17. A missing
    // spot and a spot without the factor both count as 1.
    const Case cases[] = {
        {"no spot", "", 0.0f, 10.0f},
        {"a spot without a bonus (1)", "<param name='damage_mult' value='1'/>", 0.0f, 10.0f},
        {"a spot that lacks the factor", "<param name='radius_mult' value='1'/>", 0.0f, 10.0f},
        {"a stronger spot", "<param name='damage_mult' value='1.5'/>", 2.0f, 18.0f},
        {"a weaker spot", "<param name='damage_mult' value='0.5'/>", 0.0f, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->mTowers.clear();
        TDTower& tower = addTower(10, 500, 500, c.spot.empty() ? nullptr : makeSpot(500, 500, c.spot));
        tower.mBonus->strength = c.bonus;
        EXPECT_FLOAT_EQ(tower.hitDamage(*tower.currentProto()), c.damage);
    }
}

// --- Drawing --------------------------------------------------------------------------------

TEST_F(Towers, TheFrameOfEachState) {
    // At 10 frames a second, 0.25 s shows frame 2. Idle at 0.45 s is past its 4 frames and shows
    // frame 0, while a blast at 0.95 s stays on its last. A turret's frame is its direction times
    // 4 plus the step: 23 x 4 + 2 = 94.
    struct Case {
        const char* name;
        int tower;
        int state;
        float timer;
        float angle;
        const char* animation;
        const char16_t* frame;
        int direction;
    };
    // clang-format off
    const Case cases[] = {
        {"idle by its time",                 10, TOWER_IDLE,   0.25f, 0,     "idle",  u"i2", 0},
        {"idle past its end shows frame 0",  10, TOWER_AIM,    0.45f, 0,     "idle",  u"i0", 0},
        {"a blast by its time",              10, TOWER_BLAST,  0.15f, 0,     "blast", u"b1", 0},
        {"a blast holds its last frame",     10, TOWER_BLAST,  0.95f, 0,     "blast", u"b2", 0},
        {"the arc shot's hold, one frame back", 10, TOWER_SPECIAL_HOLD, 0.3f, 0, "blast", u"b2", 0},
        {"a turret facing down",             12, TOWER_IDLE,   0.0f,  0,     "",      u"r124", 31},
        {"a turret facing right",            12, TOWER_IDLE,   0.0f,  90.0f, "",      u"r92", 23},
        {"a turret blasting steps its four frames", 12, TOWER_BLAST, 0.2f, 90.0f, "", u"r94", 23},
        {"a turret just short of a full turn", 12, TOWER_IDLE, 0.0f, 359.0f, "",      u"r0", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->mTowers.clear();
        // Drawing adds to the map's queue, and each case expects to find exactly one entry there.
        map->clearDrawLists();
        TDTower& tower = addTower(c.tower, 500, 400);
        tower.mState = c.state;
        tower.mTimer = c.timer;
        tower.mAngle = c.angle;
        tower.mAlpha = 0.5f;
        // No context is needed because the tower only queues its frame, with transform, sort key
        // and colour, for the map to draw later.
        tower.draw(nullptr);
        ASSERT_EQ(map->mDrawTowers.size(), 1u);
        const TDFrameEntry& queued = *map->mDrawTowers[0];
        const TDGraphic* graphic = tower.currentProto()->graphic;
        const TDFrameEntry* expected = graphic->findFrame(c.frame, c.animation);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(queued.getImage(), expected->getImage());
        // Directions count down as the angle grows, one for each 11.25 degrees: 0 gives 31, 90
        // gives 31 - 8 = 23, and 359 gives 0. A tower that does not rotate stays at 0.
        EXPECT_EQ(tower.mDirectionIndex, c.direction);
        // The sort key is the anchor's y, whatever the frame's size or base point.
        EXPECT_FLOAT_EQ(queued.mSortKey, 400.0f);
        EXPECT_FLOAT_EQ(queued.mColor.a, 0.5f);
        // With a base point the frame's centre is the anchor + its own offset
        // less the base point; without, less half the width and the whole height.
        const math::Rect& f = expected->mRect;
        const bool based = c.tower != 12;
        // For the first case, frame i2 has x 2 and a width of 40, so the centre is 500 + 2 + 20 -
        // 20 = 502 across and 400 + 0 + 30 - 50 = 380 down.
        float x = 500.0f + f.x + f.width * 0.5f - (based ? 20.0f : tower.mWidth * 0.5f);
        float y = 400.0f + f.y + f.height * 0.5f - (based ? 50.0f : tower.mHeight);
        float tx = 0.0f;
        float ty = 0.0f;
        math::Transform2D t = queued.mTransform;
        // TransformPoint writes into its arguments, so passing the origin gives back the point
        // where the frame's centre lands.
        t.TransformPoint(tx, ty);
        EXPECT_FLOAT_EQ(tx, x);
        EXPECT_FLOAT_EQ(ty, y);
    }
    map->clearDrawLists();
}

TEST_F(Towers, TheOverlayShowsTheStarsAndTheBoost) {
    auto star = fakeImage("ui/l2", 16, 10);
    auto boost = fakeImage("ui/power_buff", 20, 20);
    // The mark for a tower with 2 stars is at index 1. The icons are set by hand so that the
    // records carry known names and sizes.
    map->mTierMarks[1] = star.get();
    map->mPowerBuffIcon = boost.get();
    TDTower& tower = addTower(10, 300, 200);
    tower.mTierLevel = 2;  // stars 2
    tower.mTowerBoosted = true;
    const auto draws = drawn([&](render::Graphics& g) { tower.drawOverlay(&g); });
    // Two records for the two stars of tier 2, followed by one for the boost.
    ASSERT_EQ(draws.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(draws[i].texture, "ui/l2");
        EXPECT_FLOAT_EQ(draws[i].left, 300.0f - 8.0f);
        // The mark is centred 40 below the anchor: 240 less half its height of 10 is 235. The
        // boost icon is centred 50 above, at 150.
        EXPECT_FLOAT_EQ(draws[i].top, 200.0f - 5.0f + 40.0f);
    }
    EXPECT_EQ(draws[2].texture, "ui/power_buff");
    EXPECT_FLOAT_EQ((draws[2].left + draws[2].right) * 0.5f, 300.0f);
    EXPECT_FLOAT_EQ((draws[2].top + draws[2].bottom) * 0.5f, 150.0f);
    // The images belong to this test and are freed when it ends, while the map holds plain
    // pointers to them, so those are cleared first.
    map->mTierMarks[1] = nullptr;
    map->mPowerBuffIcon = nullptr;
}

}  // namespace
