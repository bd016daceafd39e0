// Timed modifiers: the base timing, the unit abilities, the teleport hold, the
// summoner's portal, the areas, the bullet blast and the tower boosts.
#include <cmath>
#include <string>
#include <vector>

#include "Core/Render/ParticleEmitter.h"
#include "Source/TD/BlastModifier.h"
#include "Source/TD/DotModifierArea.h"
#include "Source/TD/FireSplashModifier.h"
#include "Source/TD/HasteAreaModifier.h"
#include "Source/TD/HealerModifier.h"
#include "Source/TD/HoldAndTeleport.h"
#include "Source/TD/InvisibleAreaModifier.h"
#include "Source/TD/InvisibleModifier.h"
#include "Source/TD/MapImpassableArea.h"
#include "Source/TD/RegenModifier.h"
#include "Source/TD/ShamanModifier.h"
#include "Source/TD/ShamanPortal.h"
#include "Source/TD/TDAnimatedSprite.h"
#include "Source/TD/TDBullet.h"
#include "Source/TD/TDLevelScene.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDMapPoint.h"
#include "Source/TD/TDModifier.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWaves.h"
#include "Source/TD/TowersBoost.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

// Counts its applications by update number.
class CountingModifier : public TDModifier {
public:
    using TDModifier::TDModifier;
    // The base class decides when this is called. Storing the number of the running update turns
    // its timing into a list that can be compared.
    void apply(TDUnit*, float) override { applied.push_back(updates); }
    void update(TDUnit* target, float dt) override {
        // The count goes up before the base update runs, because apply() is called from inside it.
        // The first update therefore has number 1.
        ++updates;
        TDModifier::update(target, dt);
    }
    int updates = 0;
    std::vector<int> applied;
};

// A case gives the settings of a modifier and the length of a frame, then the updates at which it
// must apply. The frames run past the expected end where there is one, so an application that
// comes too late would show up.
struct TimingCase {
    const char* name;
    float period;
    float duration;
    float dt;
    int frames;
    std::vector<int> applied;
    int endsAfter;  // the update after which it is inactive; 0: still active
};

class Modifiers : public tdtest::WorldTest {
protected:
    // The entries become a single wave, and two frames bring out the units that have no delay, so
    // unit(0) and the following ones can be used straight away. The sheets a test needs have to be
    // set before this call, because it starts the level.
    void spawn(const std::string& entries, const std::string& spots = "") {
        tdtest::LevelSpec level;
        level.waves = "<waves><wave>" + entries + "</wave></waves>";
        level.spots = spots;
        startLevel(level);
        step(kFrame, 2);
    }
    // The place on the path and the drawn place are set together, since some code measures from
    // one and some from the other. Walking changes both again with the next step, so checks of
    // distance come before it.
    void place(TDUnit* u, float x, float y) {
        u->mPathX = u->mX = x;
        u->mPathY = u->mY = y;
    }
    TDTower* towerOn(std::size_t spot, int id) {
        // The map owns the tower it returns. A spot index that does not exist throws from at(), so
        // a mistake in a test stops there.
        return map->buildTower(map->findProto(id), map->mScene->getSpotFrames().at(spot));
    }
    template <class T>
    T* ability(TDUnit* u, float period) {
        // A lifetime of -1 means without end. The pointer for the test is taken before the unit
        // becomes the owner, and it is valid while the modifier stays on the unit.
        auto modifier = std::make_unique<T>(*map, std::string(), 0.0f, -1.0f, nullptr);
        modifier->mIntrinsic = true;
        modifier->mPeriod = period;
        T* raw = modifier.get();
        u->addModifier(std::move(modifier));
        return raw;
    }
};

TEST_F(Modifiers, AModifierAppliesEachTimeItsPeriodHasPassedUntilItsLifetimeIsOver) {
    // clang-format off
    const TimingCase cases[] = {
        {.name = "period 0.9, lifetime 2, at 8 frames a second", .period = 0.9f, .duration = 2.0f, .dt = 0.125f,
         .frames = 20, .applied = {8, 16}, .endsAfter = 17},
        {.name = "period 0.9, lifetime 2, at 10 frames a second", .period = 0.9f, .duration = 2.0f, .dt = 0.1f,
         .frames = 25, .applied = {9, 18}, .endsAfter = 20},  // 0.1 adds up a little over
        {.name = "every update", .period = -1.0f, .duration = 0.5f, .dt = 0.25f, .frames = 5,
         .applied = {1, 2, 3}, .endsAfter = 3},
        {.name = "for ever", .period = 1.0f, .duration = -1.0f, .dt = 0.25f, .frames = 12, .applied = {5, 10},
         .endsAfter = 0},
        {.name = "a period of 0 applies at every update that takes time", .period = 0.0f, .duration = -1.0f,
         .dt = 0.5f, .frames = 2, .applied = {1, 2}, .endsAfter = 0},
        {.name = "no time, no application", .period = 0.0f, .duration = 1.0f, .dt = 0.0f, .frames = 4,
         .applied = {}, .endsAfter = 0},
    };
    // clang-format on
    makeMap();
    // The cases pin three rules. A period must be exceeded, not just reached: period 1 at 0.25 a
    // frame applies at update 5, not 4. The collected time then restarts from 0: period 0.9 at
    // 0.125 applies at 8 and 16, where carrying the rest over would give 15. The update that
    // passes the lifetime still applies, as in the case with updates 1, 2 and 3.
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        CountingModifier m(*map, "health", 1.0f, c.duration, nullptr);
        m.mPeriod = c.period;
        int endedAfter = 0;
        for (int i = 1; i <= c.frames; ++i) {
            // No unit is needed, because the base timing hands the target on to apply(), which
            // ignores it here.
            m.update(nullptr, c.dt);
            // The first inactive update is kept and later ones do not overwrite it. A modifier
            // that never ends leaves the 0 in place.
            if (!m.mActive && endedAfter == 0) endedAfter = i;
        }
        EXPECT_EQ(m.applied, c.applied);
        EXPECT_EQ(endedAfter, c.endsAfter);
    }
    // An inactive modifier does nothing more.
    CountingModifier ended(*map, "", 0.0f, 0.0f, nullptr);
    ended.update(nullptr, 1.0f);
    ended.update(nullptr, 1.0f);
    EXPECT_EQ(ended.applied, (std::vector<int>{1}));
    EXPECT_FLOAT_EQ(ended.mElapsed, 1.0f);
}

// The healer has a reach of 50, and its neighbours stand 40, exactly 50 and 10 away. The reach
// itself is excluded, and a unit with full health is passed over.
TEST_F(Modifiers, AHealerHealsItsNeighboursUnlessItIsHeldOrStunned) {
    units =
        "id;health;speed;fps;psd;healer;cooldown;r\n"
        "1;100;40;8;units/u;0;0;0\n2;100;40;8;units/u;1;1;50\n";
    std::vector<tdtest::FrameSpec> frames(10, tdtest::FrameSpec{"h", 0, 0, 8, 8});
    addFakeGraphic("td/mob_heal", {{"", frames}});  // half a second at 20 frames a second
    spawn("<m id='2'/><m id='1'/><m id='1'/><m id='1'/>");
    TDUnit* healer = unit(0);
    place(healer, 100.0f, 100.0f);
    place(unit(1), 140.0f, 100.0f);
    place(unit(2), 150.0f, 100.0f);  // at the reach: too far
    place(unit(3), 110.0f, 100.0f);  // whole already
    unit(1)->mHealth = 95.0f;
    unit(2)->mHealth = 50.0f;
    const std::size_t sprites = map->mSprites.size();
    // The test makes its own modifier and calls apply() directly, so the healing does not wait for
    // the period of the ability that the unit carries.
    HealerModifier heal(*map, "", 0.0f, -1.0f, nullptr);
    heal.apply(healer, kFrame);
    EXPECT_FLOAT_EQ(unit(1)->mHealth, 100.0f);  // +10, cut to the maximum
    EXPECT_FLOAT_EQ(unit(2)->mHealth, 50.0f);
    EXPECT_FLOAT_EQ(unit(3)->mHealth, 100.0f);
    EXPECT_EQ(healer->mState, TDUnit::STATE_SPECIAL);
    // One new sprite for three neighbours: the sparkle goes to the unit that gained health, not to
    // the one out of reach or the one that was whole.
    ASSERT_EQ(map->mSprites.size(), sprites + 1);
    auto* sparkle = dynamic_cast<TDAnimatedSprite*>(map->mSprites.back().get());
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->mFollow, unit(1));
    EXPECT_EQ(testfile::N(sparkle->mAnimation->mResourcePath), "td/mob_heal");

    unit(1)->mHealth = 50.0f;
    // The slow sits on the healer and not on its patient. A stunned healer must leave the
    // neighbour at 50 although it is well within reach.
    healer->mSlow = 20.0f;  // stunned
    heal.apply(healer, kFrame);
    EXPECT_FLOAT_EQ(unit(1)->mHealth, 50.0f);
    // The sparkle lets go of a unit that leaves.
    unit(1)->mActive = 0;
    step(kFrame);
    // The sprite holds a plain pointer, which would dangle once the map removes the unit. The
    // sparkle can still be read here because its half second outlasts the single frame of 0.25.
    EXPECT_EQ(sparkle->mFollow, nullptr);
}

// Each application adds 10 and stops at the maximum: 85, 95, then 100 and not 105. A slow of 1 is
// enough to block the healing altogether.
TEST_F(Modifiers, RegenerationHealsTheUnitItselfWhileItIsFree) {
    spawn("<m id='1'/>");
    TDUnit* u = unit(0);
    RegenModifier regen(*map, "", 0.0f, -1.0f, nullptr);
    u->mHealth = 85.0f;
    regen.apply(u, kFrame);
    EXPECT_FLOAT_EQ(u->mHealth, 95.0f);
    regen.apply(u, kFrame);
    EXPECT_FLOAT_EQ(u->mHealth, 100.0f);
    u->mHealth = 50.0f;
    u->mSlow = 1.0f;
    regen.apply(u, kFrame);
    EXPECT_FLOAT_EQ(u->mHealth, 50.0f);
}

// With a reach of 50, the unit 49 away is affected and the one exactly 50 away is not. The unit
// that carries the areas is left out, although its distance to itself is 0.
TEST_F(Modifiers, HasteAndHidingAreasReachTheOtherUnitsNearby) {
    units = "id;health;speed;fps;psd;r\n1;100;40;8;units/u;50\n";
    spawn("<m id='1'/><m id='1'/><m id='1'/>");
    place(unit(0), 100.0f, 100.0f);
    place(unit(1), 149.0f, 100.0f);
    place(unit(2), 150.0f, 100.0f);
    HasteAreaModifier haste(*map, "", 0.0f, -1.0f, nullptr);
    haste.apply(unit(0), kFrame);
    InvisibleAreaModifier hide(*map, "", 0.0f, -1.0f, nullptr);
    hide.apply(unit(0), kFrame);
    EXPECT_FLOAT_EQ(unit(0)->mHasteTarget, 1.0f);
    EXPECT_FLOAT_EQ(unit(1)->mHasteTarget, 2.0f);
    EXPECT_FLOAT_EQ(unit(1)->mHasteTimer, 5.0f);
    EXPECT_FLOAT_EQ(unit(2)->mHasteTarget, 1.0f);
    EXPECT_FALSE(unit(0)->isInvisible());
    EXPECT_FLOAT_EQ(unit(1)->mInvisibleTimer, 2.0f);
    EXPECT_FALSE(unit(2)->isInvisible());
    // The haste runs out after its five seconds.
    step(kFrame, 21);
    EXPECT_FLOAT_EQ(unit(1)->mHasteTarget, 1.0f);
}

TEST_F(Modifiers, AnInvisibleUnitHidesAtOnceAndAgainAfterAHit) {
    spawn("<m id='1'/>");
    TDUnit* u = unit(0);
    InvisibleModifier* own = ability<InvisibleModifier>(u, 1.0f);
    // The collected time starts far above the period of 1, so the first update applies at once. An
    // ordinary start from 0 would leave the unit visible for its first second.
    EXPECT_FLOAT_EQ(own->mAccumulator, 100.0f);
    step(kFrame);
    EXPECT_TRUE(u->isInvisible());
    u->takeDamage(1.0f);
    EXPECT_FALSE(u->isInvisible());
    // The application that hid the unit set the collected time back to 0. Four frames bring it to
    // exactly 1.0, which does not exceed the period, and the fifth brings 1.25 and hides the unit
    // again.
    step(kFrame, 4);
    EXPECT_FALSE(u->isInvisible());
    step(kFrame);  // its next application, at the first update past a second
    EXPECT_TRUE(u->isInvisible());
}

TEST_F(Modifiers, ATeleportHoldsTheUnitOpensTwoPortalsAndPutsItBackAtTheStart) {
    units = "id;health;speed;fps;psd\n1;100;40;8;units/u\n";
    spawn("<m id='1' y='-65'/>");
    TDUnit* u = unit(0);
    step(kFrame, 12);
    const float x = u->mPathX;
    // The unit must be well away from the start, or being put back could not be told from standing
    // still.
    ASSERT_GT(x, 50.0f);
    u->addModifier(std::make_unique<HoldAndTeleport>(*map, std::string(), 0.0f, 3.0f, nullptr));
    // The unit owns the modifier and deletes it when it is over. The pointer may therefore be
    // followed only while the list still holds it, which is why the loop tests the list before it
    // looks at the portals.
    auto* hold = static_cast<HoldAndTeleport*>(u->mModifiers.back().get());
    std::vector<std::string> timeline;
    for (int frame = 1; frame <= 20 && !u->mModifiers.empty(); ++frame) {
        // The place is checked before the step. Up to frame 13 the unit must stand where the hold
        // caught it, and the step of frame 14 moves it.
        if (frame <= 13) {
            EXPECT_NEAR(u->mPathX, x, 1e-4f) << frame;  // held
        }
        step(kFrame);
        std::string at = std::to_string(frame) + ":";
        if (u->mModifiers.empty()) at += " over";
        if (!u->mModifiers.empty() && hold->mSecondPortal != nullptr) at += " second";
        if (!u->mModifiers.empty() && hold->mFirstPortal != nullptr) at += " first";
        if (u->mPathX < x - 1.0f) at += " back";
        timeline.push_back(at);
    }
    // The second portal (at the unit) once under two seconds are left, the first
    // (at the start) under one; past three seconds the hold ends, and the next
    // update puts the unit back; half a second later it is over.
    EXPECT_EQ(timeline, (std::vector<std::string>{"1:", "2:", "3:", "4:", "5: second", "6: second",
                                                  "7: second", "8: second", "9: second first",
                                                  "10: second first", "11: second first", "12: second first",
                                                  "13: second first", "14: first back", "15: first back",
                                                  "16: first back", "17: over back"}));
    EXPECT_EQ(recorder.soundCount("teleportEnemy"), 1);
    EXPECT_EQ(u->mState, TDUnit::STATE_WALKING);
    // The route index has to go back together with the position. Otherwise the unit would stand at
    // the start and head for a later point of its route.
    EXPECT_EQ(u->mRouteIndex, 0u);
}

TEST_F(Modifiers, ATeleportedStraightUnitFliesAgainFromTheStart) {
    units = "id;health;speed;fps;psd;straight\n1;100;40;8;units/u;1\n";
    spawn("<m id='1'/>");
    TDUnit* u = unit(0);
    step(kFrame, 8);
    const float x = u->mPathX;
    ASSERT_GT(x, 50.0f);
    // The held state is set by hand so that the return has something to undo. The check for
    // walking below would otherwise pass without the teleport doing anything.
    u->mState = TDUnit::STATE_HELD;
    u->addModifier(std::make_unique<HoldAndTeleport>(*map, std::string(), 0.0f, 3.0f, nullptr));
    // A straight unit flies on while held (slows never reach it), until it is put back.
    step(kFrame, 13);
    // Speed 40 is 10 a frame, so 13 frames of the hold carry the unit 130 further.
    EXPECT_NEAR(u->mPathX, x + 130.0f, 1e-4f);
    step(kFrame);
    EXPECT_EQ(u->mState, TDUnit::STATE_WALKING);
    EXPECT_NEAR(u->mPathX, 10.0f, 1e-4f);  // put back at x 0, then a step of 10
    step(kFrame, 4);
    EXPECT_NEAR(u->mPathX, 50.0f, 1e-4f);
}

// The unit is killed five frames into a hold of 3 seconds. The modifier must not carry on to the
// teleport, since putting the unit back sets it walking and would revive it.
TEST_F(Modifiers, AUnitThatDiesWhileHeldIsNotTeleportedBackToLife) {
    spawn("<m id='1'/>");
    TDUnit* u = unit(0);
    u->addModifier(std::make_unique<HoldAndTeleport>(*map, std::string(), 0.0f, 3.0f, nullptr));
    step(kFrame, 4);
    u->takeDamage(1e6f);
    step(kFrame);
    ASSERT_EQ(u->mState, TDUnit::STATE_DYING);
    const int kills = map->mWallet != nullptr ? 1 : 0;
    // The 12 further frames reach past frame 14 of the hold, where the teleport would have
    // happened. The loop ends early when the dead unit has been removed.
    for (int i = 0; i < 12 && unitCount() > 0; ++i) {
        step(kFrame);
        // The step may have removed the unit, so the count is tested again before unit(0) is used.
        if (unitCount() > 0) {
            EXPECT_TRUE(unit(0)->isDying());
        }
    }
    EXPECT_EQ(recorder.soundCount("enemy1die"), kills);
    EXPECT_EQ(recorder.soundCount("teleportEnemy"), 0);
}

TEST_F(Modifiers, ASummonersPortalBringsOutUnitsWhereItStood) {
    units =
        "id;health;speed;fps;psd;summon;cooldown;ammoid\n"
        "0;10;40;8;units/u;0;0;0\n9;100;0;8;units/u;1;10;5\n";
    ammo = "id;r;cooldown;speed;onFire\n5;0;1;0.2;portal_fx\n";
    spawn("<m id='9' y='-130'/>");
    TDUnit* summoner = unit(0);
    summoner->mModifiers.clear();  // its own portals come at random times
    place(summoner, 50.0f, 110.0f);
    summoner->mProgress = 0.25f;
    const TDProto* portal = map->findProto(5);
    ASSERT_NE(portal, nullptr);
    // The last two arguments are the lifetime of 1 second and the period of 0.2 seconds. The
    // constructor itself starts the effect, which is why the list holds one before any frame has
    // run.
    map->mMapModifiers.push_back(std::make_unique<ShamanPortal>(*map, *summoner, *portal, 1.0f, 0.2f));
    ASSERT_EQ(map->mLevelEffects.size(), 1u);
    TDEffect* effect = map->mLevelEffects.back().get();
    std::vector<std::size_t> counts;
    for (int frame = 0; frame < 6; ++frame) {
        step(kFrame);
        counts.push_back(unitCount());
    }
    // A unit at each update once 0.2 s have passed, until its second is over.
    EXPECT_EQ(counts, (std::vector<std::size_t>{2, 3, 4, 5, 6, 6}));
    TDUnit* first = unit(1);
    EXPECT_EQ(first->mEntry->mId, 0);
    EXPECT_TRUE(first->mEntry->mAddedInPlay);
    // The new entry copies the offset and the wave of the summoner, and the unit shares its route,
    // so it walks on in the same lane and counts towards the same wave.
    EXPECT_FLOAT_EQ(first->mEntry->mY, -130.0f);
    EXPECT_EQ(first->mEntry->mWave, summoner->mEntry->mWave);
    EXPECT_EQ(first->mUpgradeLevel, 0);
    EXPECT_EQ(first->mRoute, summoner->mRoute);
    EXPECT_TRUE(map->mMapModifiers.empty());
    // Its effect ran with the level's effects, once a frame, until it stopped.
    EXPECT_EQ(TDMap::findEffect(map->mLevelEffects, effect), nullptr);
}

TEST_F(Modifiers, ThePortalEffectAdvancesOncePerFrame) {
    units = "id;health;speed;fps;psd\n0;10;0;8;units/u\n9;100;0;8;units/u\n";
    ammo = "id;r;cooldown;speed;onFire\n5;0;10;100;portal_fx\n";
    spawn("<m id='9'/>");
    // A lifetime of 10 and a period of 100 keep the portal open and idle during the two frames, so
    // nothing but the effect's clock moves.
    map->mMapModifiers.push_back(
        std::make_unique<ShamanPortal>(*map, *unit(0), *map->findProto(5), 10.0f, 100.0f));
    TDEffect* effect = map->mLevelEffects.back().get();
    step(kFrame, 2);
    // Two frames of 0.25 make 0.5. If the portal advanced the effect as well as the level's list,
    // the age would be 1.0.
    EXPECT_FLOAT_EQ(effect->mAge, 0.5f);
}

TEST_F(Modifiers, ASummonerWithoutItsPortalOrWhileDyingOpensNothing) {
    units =
        "id;health;speed;fps;psd;summon;cooldown;ammoid\n9;100;0;8;units/u;1;1;404\n10;100;0;8;units/"
        "u;1;1;5\n";
    ammo = "id;r;cooldown;speed;onFire\n5;0;1;0.25;portal_fx\n";
    spawn("<m id='9'/><m id='10'/>");
    // One modifier serves both units, because apply() takes the summoner as an argument and reads
    // that unit's prototype.
    ShamanModifier summon(*map, "", 0.0f, -1.0f, nullptr);
    summon.apply(unit(0), kFrame);
    EXPECT_TRUE(map->mMapModifiers.empty());
    EXPECT_TRUE(LogMentions("no prototype 404"));
    unit(1)->mState = TDUnit::STATE_DYING;
    summon.apply(unit(1), kFrame);
    EXPECT_TRUE(map->mMapModifiers.empty());
    // The refusal must come before the state changes. Switching a dying unit to its special state
    // would interrupt its death.
    EXPECT_EQ(unit(1)->mState, TDUnit::STATE_DYING);
    unit(1)->mState = TDUnit::STATE_WALKING;
    // The same unit succeeds once it is walking, which shows that the earlier refusal came from
    // its dying state and not from its sheet row.
    summon.apply(unit(1), kFrame);
    EXPECT_EQ(map->mMapModifiers.size(), 1u);
    EXPECT_EQ(unit(1)->mState, TDUnit::STATE_SPECIAL);
}

// The cases vary x alone. All units stand on the row of the centre, so the distance is simply the
// difference in x.
struct AreaCase {
    const char* name;
    float x;
    bool inside;
};

TEST_F(Modifiers, AreasActOnTheUnitsDrawnWithinTheirCircle) {
    units = "id;health;speed;fps;psd\n1;100;40;8;units/u\n";
    spawn("<m id='1'/><m id='1'/><m id='1'/>");
    // clang-format off
    const AreaCase cases[] = {
        {.name = "the centre", .x = 200.0f, .inside = true},
        {.name = "the edge", .x = 232.0f, .inside = true},
        {.name = "beyond", .x = 232.5f, .inside = false},
    };
    // clang-format on
    for (std::size_t i = 0; i < 3; ++i) {
        place(unit(i), cases[i].x, 300.0f);
        // The unit's own modifiers are removed so that the count further down sees the poison and
        // nothing else.
        unit(i)->mModifiers.clear();
    }
    auto at = [](TDModifier& m) {
        m.mX = 200.0f;
        m.mY = 300.0f;
        // The size is the diameter, so 64 reaches 32 from the centre. The edge at 232 belongs to
        // the circle, unlike the reach of a healer, and 232.5 lies outside.
        m.mSize = 64.0f;
    };
    FireSplashModifier fire(*map, "", 3.0f, 10.0f, nullptr);
    at(fire);
    fire.apply(nullptr, kFrame);
    MapImpassableArea wall(*map, "", 0.0f, 1.0f, nullptr);
    at(wall);
    wall.apply(nullptr, kFrame);
    DotModifierArea poison(*map, "", 2.0f, 4.0f, nullptr);
    at(poison);
    poison.apply(nullptr, kFrame);
    poison.apply(nullptr, kFrame);  // no second dot while the first lasts
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        // The 3 points lost come from the fire alone. The poison has been attached but no frame
        // has run, so it has not hurt the unit yet.
        EXPECT_FLOAT_EQ(unit(i)->mHealth, cases[i].inside ? 97.0f : 100.0f);
        EXPECT_FLOAT_EQ(unit(i)->mSlow, cases[i].inside ? 40.0f : 0.0f);
        // Fire and wall act on the unit directly and leave no modifier behind, while the poison
        // area hangs one on it. The count has to be right before index 0 is read.
        ASSERT_EQ(unit(i)->mModifiers.size(), cases[i].inside ? 1u : 0u);
        if (cases[i].inside) {
            EXPECT_FLOAT_EQ(unit(i)->mModifiers[0]->mValue, 2.0f);
            EXPECT_FLOAT_EQ(unit(i)->mModifiers[0]->mDuration, 4.0f);
            EXPECT_FLOAT_EQ(unit(i)->mModifiers[0]->mPeriod, 1.0f);
        }
    }
}

// The ammunition has r 60, which is again a diameter: the blast reaches 30. The unit 29 away loses
// the tower's strength of 7, and the one 31 away loses nothing.
TEST_F(Modifiers, ABulletEndingInFlightBlastsTheUnitsAround) {
    towers = "id;strength;r;speed;cost;ammoid;fps\n100;7;400;100;0;900;8\n101;7;400;100;0;404;8\n";
    ammo = "id;r;onHit\n900;60;hit_fx\n";
    spawn("<m id='1'/><m id='1'/>", "<spot x='100' y='100'/><spot x='300' y='300'/>");
    place(unit(0), 229.0f, 200.0f);
    place(unit(1), 231.0f, 200.0f);
    TDBullet bullet(*map, towerOn(0, 100), nullptr);
    // The bullet is not flown, so the place where it ends is set by hand. It must be set before
    // the blast is made, because the constructor takes the position and deals the damage.
    bullet.mX = 200.0f;
    bullet.mY = 200.0f;
    const std::size_t effects = map->mLevelEffects.size();
    BlastModifier blast(*map, bullet);
    EXPECT_FLOAT_EQ(unit(0)->mHealth, 93.0f);
    EXPECT_FLOAT_EQ(unit(1)->mHealth, 100.0f);
    ASSERT_EQ(map->mLevelEffects.size(), effects + 1);
    // The damage is already done, so the first update just ends the modifier, even when no time
    // passes.
    blast.update(nullptr, 0.0f);
    EXPECT_FALSE(blast.mActive);
    // Ammunition the sheets lack: no blast, and nothing breaks.
    TDBullet stray(*map, towerOn(1, 101), nullptr);
    BlastModifier none(*map, stray);
    EXPECT_FLOAT_EQ(unit(0)->mHealth, 93.0f);
}

TEST_F(Modifiers, ATowersBoostRaisesEveryTowerWhileItLasts) {
    towers = "id;strength;r;speed;cost;ammoid;fps\n100;10;100;100;0;0;8\n";
    ammo = "id;r;speed\n3004;0;4\n";
    // The single unit has a large x and stays away for the whole test. It keeps the level in play
    // without drawing fire.
    spawn("<m id='1' x='4500'/>", "<spot x='100' y='100'/><spot x='300' y='100'/><spot x='500' y='100'/>");
    TDTower* a = towerOn(0, 100);
    TDTower* b = towerOn(1, 100);
    auto boost = std::make_unique<TowersBoost>(*map, std::string(), 0.5f, 1.0f, nullptr);
    map->mMapModifiers.push_back(std::move(boost));
    step(kFrame);
    for (TDTower* t : {a, b}) {
        // The boost of 0.5 is a share of the tower's own figures: half of strength 10 is 5 and
        // half of r 100 is 50.
        EXPECT_FLOAT_EQ(t->mBonus->strength, 5.0f);
        EXPECT_FLOAT_EQ(t->mBonus->r, 50.0f);
        EXPECT_TRUE(t->mSpellBoosted);
    }
    // The reach is half of r with the bonus included: (100 + 50) / 2 = 75.
    EXPECT_FLOAT_EQ(a->range(), 75.0f);
    ASSERT_EQ(map->mScreenEffects.size(), 2u);
    EXPECT_FLOAT_EQ(map->mScreenEffects[0]->mSpeed, 1.0f);  // no upgrade lengthens the boost
    // A tower built during the boost joins from the next update.
    TDTower* c = towerOn(2, 100);
    EXPECT_FLOAT_EQ(c->mBonus->strength, 0.0f);
    step(kFrame);
    EXPECT_FLOAT_EQ(c->mBonus->strength, 5.0f);
    EXPECT_EQ(map->mScreenEffects.size(), 3u);
    // Once over, the hammers go and the towers are free again.
    step(kFrame, 3);
    EXPECT_TRUE(map->mMapModifiers.empty());
    EXPECT_TRUE(map->mScreenEffects.empty());
    for (TDTower* t : {a, b, c}) EXPECT_FALSE(t->mSpellBoosted);
    // The flag falls together with the boost. The bonus figures are looked at one update later,
    // when they must be back at 0.
    step(kFrame);
    EXPECT_FLOAT_EQ(a->mBonus->strength, 0.0f);
}

TEST_F(Modifiers, ATowersBoostWithoutItsPrototypeStillBoosts) {
    towers = "id;strength;r;speed;cost;ammoid;fps\n100;10;100;100;0;0;8\n";
    spawn("<m id='1' x='4500'/>", "<spot x='100' y='100'/>");
    TDTower* a = towerOn(0, 100);
    // The ammo sheet is left empty here, so the prototype with the hammer is missing. The missing
    // picture is logged and must not stop the boost.
    map->mMapModifiers.push_back(std::make_unique<TowersBoost>(*map, std::string(), 0.5f, 1.0f, nullptr));
    step(kFrame);
    EXPECT_FLOAT_EQ(a->mBonus->strength, 5.0f);
    EXPECT_TRUE(LogMentions("no prototype 3004"));
}

TEST_F(Modifiers, ABoostingTowerBoostsTheOtherTowersWithinItsReach) {
    // Boost tier: speed 50 (half), r 200 (reach 100 on a plain spot).
    towers =
        "id;strength;r;speed;cost;ammoid;fps;boostTower\n"
        "100;10;100;100;0;0;8;0\n200;0;200;50;0;0;8;1\n";
    const std::string plain = "<param name='radius_mult' value='1'/>";
    spawn("<m id='1' x='4500'/>", "<spot x='100' y='100'>" + plain + "</spot><spot x='200' y='100'/>" +
                                      "<spot x='201' y='100'/><spot x='150' y='100'/>");
    // The ordinary towers are built before the boosting ones. The map has to move the boosting
    // towers to the front itself, as building order alone would put them last.
    TDTower* near = towerOn(1, 100);
    TDTower* far = towerOn(2, 100);
    TDTower* booster = towerOn(0, 200);
    TDTower* other = towerOn(3, 200);
    // Boosting towers go first, so their boost is in place when the others fire.
    EXPECT_TRUE(map->mTowers[0]->currentProto()->boostTower);
    EXPECT_TRUE(map->mTowers[1]->currentProto()->boostTower);
    step(kFrame);
    // The speed column of the boosting tower is read as a percentage: 50 gives half of strength 10
    // and half of r 100. This tower stands exactly 100 away, so the edge of the reach is included.
    EXPECT_FLOAT_EQ(near->mBonus->strength, 5.0f);
    EXPECT_FLOAT_EQ(near->mBonus->r, 50.0f);
    EXPECT_TRUE(near->mTowerBoosted);
    EXPECT_FLOAT_EQ(far->mBonus->strength, 0.0f);  // 101 away
    EXPECT_FALSE(far->mTowerBoosted);
    EXPECT_FALSE(other->mTowerBoosted);  // boosting towers are not boosted
    EXPECT_FALSE(booster->mTowerBoosted);
}

// An r of 200 gives a reach of 100. The unit 99 away is shown and the one exactly 100 away stays
// hidden, so the edge is excluded here, in contrast to the reach of a boosting tower.
TEST_F(Modifiers, ARevealingTowerShowsTheInvisibleUnitsInItsReach) {
    towers = "id;strength;r;speed;cost;ammoid;fps;showInvisible\n100;0;200;100;0;0;8;1\n";
    spawn("<m id='1'/><m id='1'/>", "<spot x='100' y='100'><param name='radius_mult' value='1'/></spot>");
    ASSERT_NE(towerOn(0, 100), nullptr);
    place(unit(0), 199.0f, 100.0f);
    place(unit(1), 200.0f, 100.0f);
    // The units lose their modifiers so that nothing else changes whether they can be seen. Both
    // are then hidden by hand.
    for (std::size_t i = 0; i < 2; ++i) unit(i)->mModifiers.clear();
    for (std::size_t i = 0; i < 2; ++i) {
        unit(i)->mInvisibleTimer = 5.0f;
        unit(i)->mAlphaTarget = 0.4f;
    }
    // The tower is updated alone and not through the map, so the units do not walk and keep the
    // distances of 99 and 100.
    map->mTowers[0]->update(kFrame);
    EXPECT_FALSE(unit(0)->isInvisible());
    // Ending the invisibility also sets the target opacity back to full. Otherwise the unit could
    // be shot at but would still look faded.
    EXPECT_FLOAT_EQ(unit(0)->mAlphaTarget, 1.0f);
    EXPECT_TRUE(unit(1)->isInvisible());
}

}  // namespace
