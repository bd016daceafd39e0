// An emitter's timeline: loop modes, intervals and warm-up, interrupts,
// restart and stop, updates by time with interpolation on and off.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Tests/Platform/MagicParticles/ParticleTestSupport.h"

namespace {

using magic_test::Live;

// 10 particles at the start of the timeline, each living 50 ms.
const char* const kPulse = R"(ptc 1
atlas a.png 8 8
emitter pulse
  interval2 200
  particles
    burst 0 10
    life 50
  end
end
)";

// One particle every 10 ms, each living 1 s.
const char* const kStream = R"(ptc 1
atlas a.png 8 8
emitter stream
  interval2 500
  particles
    rate 100
    life 1000
  end
end
)";

// Warm-up to 300 ms: one burst inside it, one at interval 1; a steady stream.
const char* const kWarm = R"(ptc 1
atlas a.png 8 8
emitter warm
  interval1 300
  interval2 1000
  particles
    rate 100
    life 1000
  end
  particles
    burst 100 4
    burst 300 6
    life 150
  end
end
)";

// Runs `e` in 10 ms updates until `until` ms have passed since `from`;
// returns the last update's result.
bool RunTo(HM_EMITTER e, int from, int until) {
    bool alive = true;
    for (int t = from; t < until; t += 10) alive = Magic_Update(e, 10.0);
    return alive;
}

struct LoopCase {
    const char* text;
    const char* name;
    int mode;
    int at;  // ms since the start
    int live;
    bool alive;  // result of the last update
};

class LoopMode : public ::testing::TestWithParam<LoopCase> {};

TEST_P(LoopMode, LiveParticlesAndEnd) {
    const LoopCase& c = GetParam();
    magic_test::Files files;
    const HM_EMITTER e = files.Load(c.text, c.name);
    ASSERT_GT(e, 0);
    ASSERT_EQ(Magic_SetLoopMode(e, c.mode), MAGIC_SUCCESS);
    const bool alive = RunTo(e, 0, c.at);
    EXPECT_EQ(Live(e), c.live) << c.name << " mode " << c.mode << " at " << c.at;
    EXPECT_EQ(alive, c.alive) << c.name << " mode " << c.mode << " at " << c.at;
}

INSTANTIATE_TEST_SUITE_P(Cases, LoopMode,
                         ::testing::Values(
                             // Once: the burst dies at 50, the timeline ends at 200.
                             LoopCase{kPulse, "pulse", MAGIC_NOLOOP, 10, 10, true},
                             LoopCase{kPulse, "pulse", MAGIC_NOLOOP, 60, 0, true},
                             LoopCase{kPulse, "pulse", MAGIC_NOLOOP, 190, 0, true},
                             LoopCase{kPulse, "pulse", MAGIC_NOLOOP, 200, 0, false},
                             LoopCase{kPulse, "pulse", MAGIC_NOLOOP, 400, 0, false},
                             // Loop: back to the start at 200, the burst fires again.
                             LoopCase{kPulse, "pulse", MAGIC_LOOP, 210, 10, true},
                             LoopCase{kPulse, "pulse", MAGIC_LOOP, 260, 0, true},
                             LoopCase{kPulse, "pulse", MAGIC_LOOP, 410, 10, true},
                             LoopCase{kPulse, "pulse", MAGIC_LOOP, 5010, 10, true},
                             // Forever: the timeline stays at its end, the burst is not repeated.
                             LoopCase{kPulse, "pulse", MAGIC_FOREVER, 210, 0, true},
                             LoopCase{kPulse, "pulse", MAGIC_FOREVER, 5010, 0, true},
                             // A stream stops emitting at 500 when played once, and ends when
                             // the last particle born at 500 has lived its second.
                             LoopCase{kStream, "stream", MAGIC_NOLOOP, 500, 50, true},
                             LoopCase{kStream, "stream", MAGIC_NOLOOP, 1000, 50, true},
                             LoopCase{kStream, "stream", MAGIC_NOLOOP, 1490, 1, true},
                             LoopCase{kStream, "stream", MAGIC_NOLOOP, 1500, 0, false},
                             // Looping or forever it keeps emitting.
                             LoopCase{kStream, "stream", MAGIC_LOOP, 3000, 100, true},
                             LoopCase{kStream, "stream", MAGIC_FOREVER, 3000, 100, true}));

TEST(ParticleTimeline, OnlyThreeLoopModes) {
    magic_test::Files files;
    const HM_EMITTER e = files.Load(kPulse, "pulse");
    ASSERT_EQ(Magic_SetLoopMode(e, MAGIC_LOOP), MAGIC_SUCCESS);
    for (int bad : {3, -1, 7}) EXPECT_EQ(Magic_SetLoopMode(e, bad), MAGIC_ERROR) << bad;
    // The loop mode set before the refusals still holds.
    EXPECT_TRUE(RunTo(e, 0, 210));
    EXPECT_EQ(Live(e), 10);
}

TEST(ParticleTimeline, WarmUpUpToInterval1) {
    magic_test::Files files;
    const HM_EMITTER warm = files.Load(kWarm, "warm");
    const HM_EMITTER pulse = files.Load(kPulse, "pulse");
    ASSERT_GT(warm, 0);
    EXPECT_TRUE(Magic_IsInterval1(warm));
    EXPECT_FALSE(Magic_IsInterval1(pulse));
    EXPECT_TRUE(Magic_InInterval(pulse));  // no warm-up: inside from the start
    EXPECT_FALSE(Magic_InInterval(warm));

    struct Step {
        const char* what;
        int (*call)(HM_EMITTER);
        bool inInterval;
        int live;
    };
    const Step steps[] = {
        // Stream births at 10..300; the burst of 100 is dead by 250; the
        // burst at interval 1 fires with the first update after it.
        {"to interval 1", [](HM_EMITTER e) { return Magic_EmitterToInterval1(e, 1.0f, nullptr); }, true, 30},
        {"restart", [](HM_EMITTER e) { return Magic_Restart(e); }, false, 0},
        {"to interval 1 again", [](HM_EMITTER e) { return Magic_EmitterToInterval1(e, 1.0f, nullptr); }, true,
         30},
        {"update 10 ms", [](HM_EMITTER e) { return Magic_Update(e, 10.0) ? MAGIC_SUCCESS : MAGIC_ERROR; },
         true, 37},
        {"saved state file", [](HM_EMITTER e) { return Magic_EmitterToInterval1(e, 1.0f, "state.bin"); },
         true, 37},
        {"speed 0", [](HM_EMITTER e) { return Magic_EmitterToInterval1(e, 0.0f, nullptr); }, true, 37},
    };
    for (const Step& s : steps) {
        s.call(warm);
        EXPECT_EQ(Magic_InInterval(warm), s.inInterval) << s.what;
        EXPECT_EQ(Live(warm), s.live) << s.what;
    }
    EXPECT_EQ(Magic_EmitterToInterval1(warm, 1.0f, "state.bin"), MAGIC_ERROR);
    EXPECT_EQ(Magic_EmitterToInterval1(warm, std::nanf(""), nullptr), MAGIC_ERROR);
}

TEST(ParticleTimeline, LoopGoesBackToInterval1NotToTheStart) {
    magic_test::Files files;
    const HM_EMITTER e = files.Load(kWarm, "warm");
    Magic_SetLoopMode(e, MAGIC_LOOP);
    Magic_EmitterToInterval1(e, 1.0f, nullptr);
    // The timeline runs 300..1000, then from 300 again: the burst at 300
    // fires anew, the warm-up burst at 100 does not.
    RunTo(e, 300, 1010);
    EXPECT_TRUE(Magic_InInterval(e));
    const std::vector<magic_test::List> lists = magic_test::Render(e);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1].count, 6);
    RunTo(e, 1010, 1160);
    EXPECT_EQ(magic_test::Render(e).size(), 1u);
}

TEST(ParticleTimeline, InterruptLetsLiveParticlesFinish) {
    magic_test::Files files;
    const HM_EMITTER e = files.Load(kStream, "stream");
    Magic_SetLoopMode(e, MAGIC_LOOP);
    RunTo(e, 0, 100);
    ASSERT_EQ(Live(e), 10);
    EXPECT_FALSE(Magic_IsInterrupt(e));
    ASSERT_EQ(Magic_SetInterrupt(e, true), MAGIC_SUCCESS);
    EXPECT_TRUE(Magic_IsInterrupt(e));
    EXPECT_TRUE(RunTo(e, 100, 600));
    EXPECT_EQ(Live(e), 10) << "nothing new, nothing dead yet";
    EXPECT_TRUE(RunTo(e, 600, 1090));
    EXPECT_EQ(Live(e), 1);
    EXPECT_FALSE(Magic_Update(e, 10.0)) << "even a looping emitter ends once interrupted and empty";
    Magic_SetInterrupt(e, false);
    EXPECT_TRUE(Magic_Update(e, 10.0));
    EXPECT_EQ(Live(e), 1);
}

TEST(ParticleTimeline, WarmUpThenInterruptPlaysOutWhatTheWarmUpMade) {
    // What stopping a stopped emitter does: to interval 1, then interrupt.
    magic_test::Files files;
    const HM_EMITTER e = files.Load(kWarm, "warm");
    Magic_EmitterToInterval1(e, 1.0f, nullptr);
    Magic_SetInterrupt(e, true);
    EXPECT_TRUE(Magic_IsInterrupt(e));
    EXPECT_TRUE(RunTo(e, 300, 1290));
    EXPECT_EQ(Live(e), 1);  // born at 300
    EXPECT_FALSE(Magic_Update(e, 10.0));
    // Warm-up and restart keep the interrupt.
    Magic_Restart(e);
    EXPECT_TRUE(Magic_IsInterrupt(e));
    Magic_EmitterToInterval1(e, 1.0f, nullptr);
    EXPECT_EQ(Live(e), 0);
}

TEST(ParticleTimeline, StopRemovesEverythingUntilARestart) {
    magic_test::Files files;
    const HM_EMITTER e = files.Load(kStream, "stream");
    RunTo(e, 0, 100);
    ASSERT_EQ(Magic_Stop(e), MAGIC_SUCCESS);
    EXPECT_EQ(Live(e), 0);
    EXPECT_FALSE(Magic_Update(e, 10.0));
    EXPECT_FALSE(Magic_Update(e, 10.0));
    EXPECT_EQ(Live(e), 0);
    Magic_Restart(e);
    EXPECT_TRUE(RunTo(e, 0, 50));
    EXPECT_EQ(Live(e), 5);
}

TEST(ParticleTimeline, RestartFromEveryState) {
    struct Case {
        const char* state;
        void (*reach)(HM_EMITTER);
        int live;    // after the restart and one update of 10 ms
        bool alive;  // that update's result
    };
    const Case cases[] = {
        {"fresh", [](HM_EMITTER) {}, 10, true},
        {"playing", [](HM_EMITTER e) { RunTo(e, 0, 30); }, 10, true},
        {"ended", [](HM_EMITTER e) { RunTo(e, 0, 300); }, 10, true},
        {"stopped",
         [](HM_EMITTER e) {
             RunTo(e, 0, 30);
             Magic_Stop(e);
         },
         10, true},
        {"looping",
         [](HM_EMITTER e) {
             Magic_SetLoopMode(e, MAGIC_LOOP);
             RunTo(e, 0, 230);
         },
         10, true},
        // The interrupt outlives the restart: nothing is emitted, so it ends at once.
        {"interrupted",
         [](HM_EMITTER e) {
             RunTo(e, 0, 30);
             Magic_SetInterrupt(e, true);
         },
         0, false},
    };
    for (const Case& c : cases) {
        for (bool warmUp : {false, true}) {
            magic_test::Files files;
            const HM_EMITTER e = files.Load(kPulse, "pulse");
            c.reach(e);
            ASSERT_EQ(warmUp ? Magic_EmitterToInterval1(e, 1.0f, nullptr) : Magic_Restart(e), MAGIC_SUCCESS);
            EXPECT_EQ(Live(e), 0) << c.state;
            EXPECT_TRUE(Magic_InInterval(e)) << c.state;
            EXPECT_EQ(Magic_Update(e, 10.0), c.alive) << c.state << (warmUp ? " to interval 1" : " restart");
            EXPECT_EQ(Live(e), c.live) << c.state << (warmUp ? " to interval 1" : " restart");
        }
    }
}

// One particle at the start, moving right at 1000 px/s: its x is the time simulated.
const char* const kTick = R"(ptc 1
atlas a.png 8 8
emitter tick
  step 20
  direction 0
  particles
    burst 0 1
    life 60000
    speed 1000
  end
end
)";

float ParticleX(HM_EMITTER e) {
    const auto lists = magic_test::Render(e);
    if (lists.empty()) return -1.0f;
    return magic_test::CentreX(lists[0].quads[0]);
}

TEST(ParticleTimeline, UpdatesByTime) {
    struct Case {
        bool interpolation;
        std::vector<double> updates;
        float x;  // -1: nothing simulated yet
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {true, {5}, 5},
        {true, {5, 7.5}, 12.5},
        {true, {0}, -1},
        {true, {-5}, -1},
        {true, {nan}, -1},
        {true, {1e9}, 1000},  // one update simulates at most a second
        {true, {1e9, 1e9}, 2000},
        // Interpolation off: whole steps of 20 ms only.
        {false, {5}, -1},
        {false, {20}, 20},
        {false, {10, 10}, 20},
        {false, {30}, 20},
        {false, {30, 30}, 60},
        {false, {1000}, 1000},
        {false, {12.5, 7.5}, 20},
    };
    for (const Case& c : cases) {
        magic_test::Files files;
        const HM_EMITTER e = files.Load(kTick, "tick");
        EXPECT_DOUBLE_EQ(Magic_GetUpdateTime(e), 20.0);
        ASSERT_EQ(Magic_SetInterpolationMode(e, c.interpolation), MAGIC_SUCCESS);
        EXPECT_EQ(Magic_IsInterpolationMode(e), c.interpolation);
        std::string what = c.interpolation ? "on:" : "off:";
        for (double u : c.updates) {
            Magic_Update(e, u);
            what += " " + std::to_string(u);
        }
        EXPECT_NEAR(ParticleX(e), c.x, 1e-3) << what;
    }
}

TEST(ParticleTimeline, FileSetsInterpolationAndStep) {
    magic_test::Files files;
    const HM_EMITTER off = files.Load("ptc 1\nemitter e\ninterpolation 0\nend\n", "e");
    const HM_EMITTER on = files.Load("ptc 1\nemitter e\nend\n", "e");
    EXPECT_FALSE(Magic_IsInterpolationMode(off));
    EXPECT_TRUE(Magic_IsInterpolationMode(on));
    EXPECT_NEAR(Magic_GetUpdateTime(on), 1000.0 / 60.0, 1e-9);
}

}  // namespace
