// Crystal drops: the hop from a dying unit, lying on the map, collection by
// click or by time, the flight away, and the pick by click, read back from
// their clocks and from what they draw.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDCrystallSpecial.h"
#include "Source/TD/TDGoldSpecial.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDResources.h"
#include "Source/TD/TDSpriteAnimation.h"
#include "Source/TD/TDTowerSpecial.h"
#include "Source/TD/TDWallet.h"
#include "Tests/TD/TDCombatTestSupport.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

// Both graphics have to be in place before a crystal is made, because a newly built crystal
// already holds its shadow and animation. A test that wants a crystal without pictures has to
// throw the resources away first.
class Drops : public tdtest::DrawTest {
protected:
    void SetUp() override {
        tdtest::DrawTest::SetUp();
        addFakeGraphic("td/shadows", {{"", {{.name = "shadows/money_shadow", .width = 20, .height = 6}}}});
        // Two crystal frames with a pivot at their centre, so a frame is drawn centred on the drop.
        addFakeGraphic(
            "td/crystall",
            {{"", {{.name = "c0", .width = 10, .height = 10}, {.name = "c1", .width = 10, .height = 10}}},
             {"s_point", {{.name = "s_point/p", .x = 5, .y = 5, .width = 1, .height = 1}}}});
    }

    // A crystal at (400, 300) landing at (460, 320).
    std::unique_ptr<TDCrystallSpecial> crystal() {
        // The constructor picks a random landing point; these fixed values replace it so that
        // positions can be worked out by hand. The control point follows the constructor's own
        // rule: x is the middle, (400 + 460) / 2 = 430, and y is 25 above the higher end, 300 - 25
        // = 275.
        auto drop = std::make_unique<TDCrystallSpecial>(400.0f, 300.0f, tutorialSink());
        drop->mEndX = 460.0f;
        drop->mEndY = 320.0f;
        drop->mControlX = 430.0f;
        drop->mControlY = 275.0f;
        return drop;
    }

    static float centreX(const tdtest::DrawRecord& r) { return (r.left + r.right) * 0.5f; }
    static float centreY(const tdtest::DrawRecord& r) { return (r.top + r.bottom) * 0.5f; }

    TDCrystallSpecial::EventSink tutorialSink() {
        // The sink keeps a pointer to the fixture, so a drop that holds it must not outlive the
        // test.
        return [this](const std::string& event) { tutorial.push_back(event); };
    }

    std::vector<std::string> tutorial;
};

TEST_F(Drops, ACrystalHopsIntoTheRingAroundTheUnit) {
    // The landing point is random, so the rules are checked on 50 crystals, and the trace tells
    // which one failed.
    for (int i = 0; i < 50; ++i) {
        TDCrystallSpecial drop(400.0f, 300.0f);
        SCOPED_TRACE(i);
        EXPECT_EQ(drop.mState, DROP_FLYING);
        EXPECT_TRUE(drop.mAlive);
        EXPECT_FLOAT_EQ(drop.mTimer, 0.0f);
        EXPECT_FLOAT_EQ(drop.mStartX, 400.0f);
        EXPECT_FLOAT_EQ(drop.mStartY, 300.0f);
        const float distance = std::hypot(drop.mEndX - 400.0f, drop.mEndY - 300.0f);
        EXPECT_GE(distance, 50.0f - 1e-3f);
        EXPECT_LE(distance, 100.0f + 1e-3f);
        EXPECT_FLOAT_EQ(drop.mControlX, (400.0f + drop.mEndX) * 0.5f);
        // y grows downwards, so the smaller y is the higher end on the screen.
        EXPECT_FLOAT_EQ(drop.mControlY, std::min(300.0f, drop.mEndY) - 25.0f) << "25 above the higher end";
        ASSERT_NE(drop.mAnimation, nullptr);
        EXPECT_FLOAT_EQ(drop.mAnimation->mFps, 8.0f);
        EXPECT_NE(drop.mShadow, nullptr);
    }
}

TEST_F(Drops, TheClockOfEachState) {
    struct Case {
        const char* name;
        std::int32_t state;
        float timer;
        // Each step is one update call. Hopping and lying add the step as it is, collected adds
        // five times as much: -0.5 + 5 * 0.125 = 0.125, and 0.75 + 5 * 0.0625 = 1.0625, which is
        // past 1 and ends the drop. A hop at 0.75 + 0.5 = 1.25 is set back to 1 as it turns to
        // lying.
        std::vector<float> steps;
        std::int32_t endState;
        float endTimer;
        bool alive;
    };
    // Steps are drop time: the level gives the scaled frame time × 1.5.
    // clang-format off
    const Case cases[] = {
        {"hopping",                         DROP_FLYING,    0.0f,   {0.5f},        DROP_FLYING,    0.5f,   true},
        {"a hop of exactly 1 still hops",   DROP_FLYING,    0.0f,   {0.5f, 0.5f},  DROP_FLYING,    1.0f,   true},
        {"past 1 it lies, its clock at 1",  DROP_FLYING,    0.75f,  {0.5f},        DROP_LYING,     1.0f,   true},
        {"lying, the clock runs on",        DROP_LYING,     1.0f,   {4.0f, 0.5f},  DROP_LYING,     5.5f,   true},
        {"collected runs five times as fast", DROP_COLLECTED, -0.5f, {0.125f},     DROP_COLLECTED, 0.125f, true},
        {"collected ends past 1",           DROP_COLLECTED, 0.75f,  {0.0625f},     DROP_COLLECTED, 1.0625f, false},
        {"collected at exactly 1 stays",    DROP_COLLECTED, 0.5f,   {0.1f},        DROP_COLLECTED, 1.0f,   true},
        {"a paused game stands still",      DROP_FLYING,    0.25f,  {0.0f, 0.0f},  DROP_FLYING,    0.25f,  true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto drop = crystal();
        // The state is written directly, because setState(DROP_COLLECTED) would also start the
        // clock at a random wait and raise an event.
        drop->mState = c.state;
        drop->mTimer = c.timer;
        for (float dt : c.steps) drop->update(dt);
        EXPECT_EQ(drop->mState, c.endState);
        EXPECT_NEAR(drop->mTimer, c.endTimer, 1e-6f);
        EXPECT_EQ(drop->mAlive, c.alive);
    }
}

TEST_F(Drops, OnlyALyingDropWithinReachIsPicked) {
    TDDropList drops;
    // The returned pointers stay valid while the list grows, since the list moves its owning
    // pointers and not the drops themselves.
    auto add = [&](float x, float y, std::int32_t state) {
        auto drop = std::make_unique<TDGoldSpecial>();
        drop->mX = x;
        drop->mY = y;
        drop->mState = state;
        drops.push_back(std::move(drop));
        return drops.back().get();
    };
    TDTowerSpecial* hopping = add(100.0f, 100.0f, DROP_FLYING);
    TDTowerSpecial* gone = add(300.0f, 100.0f, DROP_COLLECTED);
    TDTowerSpecial* first = add(500.0f, 100.0f, DROP_LYING);
    TDTowerSpecial* second = add(510.0f, 100.0f, DROP_LYING);
    struct Case {
        const char* name;
        int x, y;
        TDTowerSpecial* expected;
    };
    // The reach is tested on the squared distance: 34 * 34 = 1156 is within it and 35 * 35 = 1225
    // is not. At x = 544 the first drop is 44 away, so the second is taken; at x = 505 both are 5
    // away and the order in the list decides.
    const Case cases[] = {
        {"a hopping crystal cannot be taken", 100, 100, nullptr},
        {"nor a collected one", 300, 100, nullptr},
        {"the earlier of two within reach", 505, 100, first},
        {"34 away takes it", 544, 100, second},
        {"35 away misses", 545, 100, nullptr},
        {"diagonally within reach (24, 24: 1152)", 534, 124, second},
        {"diagonally out of reach (25, 25: 1250)", 535, 125, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pickDrop(drops, c.x, c.y), c.expected);
    }
    (void)hopping;
    (void)gone;
    EXPECT_EQ(pickDrop({}, 0, 0), nullptr);
}

TEST_F(Drops, TheHopAndItsShadow) {
    // One crystal serves all the cases, since its place on the curve follows from the state and
    // clock set before each draw. At 0.9 the weights are 0.01, 0.18 and 0.81, so x = 4 + 77.4 +
    // 372.6 = 454 and y = 3 + 49.5 + 259.2 = 311.7. The shadow there is half faded in, (0.9 - 0.8)
    // / 0.2 = 0.5, and half of 255 is cut down to 127.
    auto drop = crystal();
    struct Case {
        const char* name;
        std::int32_t state;
        float timer;
        float x, y;       // the crystal, also stored for the pick
        int shadowAlpha;  // -1: no shadow
    };
    // On the curve at t: (1-t)² (400, 300) + 2t(1-t) (430, 275) + t² (460, 320).
    // clang-format off
    const Case cases[] = {
        {"at the start",                   DROP_FLYING,    0.0f,  400.0f, 300.0f,    -1},
        {"half way up the hop",            DROP_FLYING,    0.5f,  430.0f, 292.5f,    -1},
        {"the shadow at 0.8 is not drawn", DROP_FLYING,    0.8f,  448.0f, 304.8f,    -1},
        {"it fades in over the last fifth", DROP_FLYING,   0.9f,  454.0f, 311.7f,    127},
        {"lying, in the context's colour", DROP_LYING,     1.0f,  460.0f, 320.0f,    255},
        {"lying past 1 stays put",         DROP_LYING,     3.0f,  460.0f, 320.0f,    255},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drop->mState = c.state;
        drop->mTimer = c.timer;
        const auto draws = drawn([&](render::Graphics& g) {
            drop->draw(&g);
            EXPECT_EQ(g.mColor.ToARGB(), 0xffffffffu) << "the colour is white again";
        });
        // No update runs in this test, so it is draw that stores the position, and a pick
        // therefore tests against the point last drawn.
        EXPECT_NEAR(drop->mX, c.x, 1e-3f);
        EXPECT_NEAR(drop->mY, c.y, 1e-3f);
        // The shadow is drawn before the crystal so that it lies underneath; the crystal is the
        // last record in either case.
        ASSERT_EQ(draws.size(), c.shadowAlpha < 0 ? 1u : 2u);
        const tdtest::DrawRecord& image = draws.back();
        EXPECT_NEAR(centreX(image), c.x, 0.01f);
        EXPECT_NEAR(centreY(image), c.y, 0.01f);
        if (c.shadowAlpha >= 0) {
            EXPECT_EQ(draws[0].texture, "shadows/money_shadow");
            // The shadow waits at the landing point while the crystal is still in the air: at 0.9
            // the crystal is at x = 454 and its shadow already at 460.
            EXPECT_NEAR(centreX(draws[0]), 460.0f, 0.01f);
            EXPECT_NEAR(centreY(draws[0]), 325.0f, 0.01f) << "5 below the landing point";
            EXPECT_EQ(draws[0].alpha(), c.shadowAlpha);
        }
    }
}

TEST_F(Drops, ACollectedCrystalWaitsThenFliesAwayAndIsDeleted) {
    TDDropList drops;
    drops.push_back(crystal());
    // The list owns the drop, so this pointer is good until the update that deletes it at the end
    // of the test.
    auto* drop = static_cast<TDCrystallSpecial*>(drops.back().get());
    drop->mState = DROP_LYING;
    drop->mTimer = 2.0f;
    drop->setState(DROP_COLLECTED);
    EXPECT_EQ(tutorial, (std::vector<std::string>{"gem_collected"}));
    EXPECT_EQ(drop->mState, DROP_COLLECTED);
    EXPECT_GT(drop->mTimer, -1.0f) << "a random wait of up to one unit of its clock";
    EXPECT_LE(drop->mTimer, 0.0f);
    // 460 and 320 were the end of the hop; setState makes them the start of the flight.
    EXPECT_FLOAT_EQ(drop->mStartX, 460.0f) << "it leaves from where it lies";
    EXPECT_FLOAT_EQ(drop->mStartY, 320.0f);
    EXPECT_FLOAT_EQ(drop->mEndX, 150.0f);
    EXPECT_FLOAT_EQ(drop->mEndY, 50.0f);
    EXPECT_FLOAT_EQ(drop->mControlX, 430.0f) << "the control point of the hop stays";

    // While waiting it stays at its lying point, without its shadow.
    drop->mTimer = -0.5f;
    // A fixed clock replaces the random wait. Below 0 the crystal is held at the start; putting
    // -0.5 into the curve would give x = 1035 - 645 + 37.5 = 427.5 instead of 460.
    auto draws = drawn([&](render::Graphics& g) { drop->draw(&g); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NEAR(centreX(draws[0]), 460.0f, 0.01f);
    EXPECT_NEAR(centreY(draws[0]), 320.0f, 0.01f);

    // 0.1 of drop time later (0.5 on its clock) it is half way along the curve.
    updateDrops(drops, 0.1f);
    ASSERT_EQ(drops.size(), 1u);
    // -0.5 + 5 * 0.1 = 0, so the wait is just over; the next line then jumps to the middle of the
    // flight.
    EXPECT_NEAR(drop->mTimer, 0.0f, 1e-6f);
    drop->mTimer = 0.5f;
    draws = drawn([&](render::Graphics& g) { drop->draw(&g); });
    ASSERT_EQ(draws.size(), 1u);
    // At 0.5 the weights are 0.25, 0.5 and 0.25, which gives x = 115 + 215 + 37.5 = 367.5, and y =
    // 80 + 137.5 + 12.5 = 230 below.
    EXPECT_NEAR(centreX(draws[0]), 0.25f * 460.0f + 0.5f * 430.0f + 0.25f * 150.0f, 0.01f);
    EXPECT_NEAR(centreY(draws[0]), 0.25f * 320.0f + 0.5f * 275.0f + 0.25f * 50.0f, 0.01f);

    // The clock goes from 0.5 to 1 here and to 1.05 with the next update, which deletes the drop.
    updateDrops(drops, 0.1f);
    EXPECT_EQ(drops.size(), 1u) << "exactly 1 is not past the end";
    updateDrops(drops, 0.01f);
    EXPECT_TRUE(drops.empty()) << "deleted once its clock passes 1";
}

TEST_F(Drops, TheListDeletesFinishedDropsAndKeepsTheOrder) {
    TDDropList drops;
    for (int i = 0; i < 4; ++i) drops.push_back(std::make_unique<TDGoldSpecial>());
    // The survivors are remembered by address, because their indices shift once drop 1 is deleted.
    TDTowerSpecial* keep0 = drops[0].get();
    TDTowerSpecial* keep2 = drops[2].get();
    drops[1]->mState = DROP_COLLECTED;
    // One update of 0.1 takes the clock to 0.99 + 0.5 = 1.49, past the end. Drops 1 and 3 cover a
    // deletion in the middle of the list and one at its end.
    drops[1]->mTimer = 0.99f;
    drops[3]->mState = DROP_COLLECTED;
    drops[3]->mTimer = 0.99f;
    updateDrops(drops, 0.1f);
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0].get(), keep0);
    EXPECT_EQ(drops[1].get(), keep2);
    EXPECT_FLOAT_EQ(keep2->mTimer, 0.1f) << "the drop after a deleted one is updated in the same pass";
}

TEST_F(Drops, WithoutItsPicturesACrystalDrawsNothingButStillWorks) {
    // Deleting the shared resources drops the graphics added in SetUp. The render has to be set
    // again before the crystal is built and looks for its pictures.
    delete TDResources::PeekInstance();
    TDResources::setRender(&render);
    TDCrystallSpecial drop(10.0f, 10.0f, tutorialSink());
    EXPECT_EQ(drop.mShadow, nullptr);
    drop.mState = DROP_LYING;
    drop.mTimer = 1.0f;
    EXPECT_TRUE(drawn([&](render::Graphics& g) { drop.draw(&g); }).empty());
    drop.setState(DROP_COLLECTED);
    // The wait is less than 1 and the flight takes 1 more, at 0.5 of its clock per step, so a
    // handful of steps is enough; the limit of 20 keeps a crystal that does not finish from
    // hanging the test.
    for (int i = 0; i < 20 && drop.mAlive; ++i) drop.update(0.1f);
    EXPECT_FALSE(drop.mAlive);
}

// The level's part: drops advance with 1.5 times the scaled time, and one left
// lying past 5 on its clock is collected for a single crystal.
class DropsOnTheMap : public tdtest::CombatTest {
protected:
    void SetUp() override {
        tdtest::CombatTest::SetUp();
        startLevel({.waves = "<waves><wave timeout='1000'><mob id='1'/></wave></waves>"});
        map->mWallet->mCrystals = 4;
        map->mDrops.push_back(std::make_unique<TDCrystallSpecial>(300.0f, 200.0f));
    }
    // Needs a drop in the list; the loop below checks for an empty list before it calls this.
    TDTowerSpecial& drop() { return *map->mDrops.front(); }
};

TEST_F(DropsOnTheMap, ACrystalLeftAloneCollectsItselfForOne) {
    struct Case {
        const char* name;
        float speed;
        float dt;
        // At speed 1 a frame gives 1.5 / 24 = 1/16. After 16 frames the clock is exactly 1 and the
        // crystal still hops; frame 17 makes it lie, and 64 more reach exactly 5, so the 65th
        // collects it: 17 + 65 = 82. Speed 2 with frames of 1/48 s gives the same 1/16 per frame
        // and so the same count, in half the seconds.
        int frames;  // until it is collected; -1: never
    };
    // 1/24 s at speed 1 is 1/16 of drop time: the hop passes 1 at frame 17 (its
    // clock set back to 1), lying passes 5 after 65 more.
    const Case cases[] = {
        {"at speed 1, about 3.4 s", 1.0f, 1.0f / 24.0f, 82},
        {"at speed 2, in half the frames", 2.0f, 1.0f / 48.0f, 82},
        {"paused, it stands still", 0.0f, 1.0f / 24.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->mDrops.clear();
        // Each case starts with a new crystal and the wallet back at 4, so nothing carries over
        // from the case before.
        map->mDrops.push_back(std::make_unique<TDCrystallSpecial>(300.0f, 200.0f));
        map->mWallet->mCrystals = 4;
        map->mWallet->mCrystalsEarned = 0;
        map->mSpeed = c.speed;
        int frames = 0;
        // The limit of 200 is what ends the paused case, in which the crystal is not collected.
        while (frames < 200 && !map->mDrops.empty() && drop().mState != DROP_COLLECTED) {
            map->update(c.dt);
            ++frames;
        }
        if (c.frames < 0) {
            // After 200 frames at speed 0 the crystal has not even begun its hop.
            EXPECT_EQ(drop().mState, DROP_FLYING);
            EXPECT_FLOAT_EQ(drop().mTimer, 0.0f);
            EXPECT_EQ(map->mWallet->mCrystals, 4);
            continue;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(map->mWallet->mCrystals, 5);
        EXPECT_EQ(map->mWallet->mCrystalsEarned, 1);
        // The progress holds the wallet's total and not a running sum of gains: it reads 5 after
        // the second case too, where adding 1 again would make 6.
        EXPECT_EQ(map->mProgress->getGems(), 5) << "saved at once";
    }
}

}  // namespace
