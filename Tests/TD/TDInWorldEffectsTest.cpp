// The small things of the level: rising labels, the teleport beam's row of
// segments, the wave hint's icons kept inside the view, and the scenery's
// ambient effects by episode.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/Base/RandomFloat.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Source/TD/TDAmbientEffect.h"
#include "Source/TD/TDBeamParticle.h"
#include "Source/TD/TDFloatingLabels.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDMapPoint.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWaveHint.h"
#include "Tests/TD/TDFlowTestSupport.h"

namespace {

// Adds to the level fixture the particle effects that the scenery asks for by name; without them
// the ambient effects would have nothing to start.
class InWorldEffects : public tdtest::FlowTest {
protected:
    void SetUp() override {
        tdtest::FlowTest::SetUp();
        // The scenery's effects, each a burst of a second.
        std::string text = "ptc 1\natlas \"a.png\" 8 8\nfolder \"fx\"\n";
        // One emitter for each name that the episodes 0 to 5 are expected to use further down; a
        // new episode effect needs its name here as well.
        for (const char* name : {"btfly", "sh_snow", "tr1", "bird", "lava_3", "fire_fly_2"}) {
            text.append("  emitter \"").append(name).append("\"\n");
            text.append(
                "    particles\n      frame 0 0 8 8\n      burst 0 1\n      life 1000\n    end\n  end\n");
        }
        text.append("end\n");
        Put("td/fx/scenery.ptc", text);
        // The file has to be written before it is loaded. A failure here ends the test before its
        // body runs.
        ASSERT_EQ(render::ParticleSystem::GetInstance()->LoadFile("scenery.ptc", &render), RESULT_OK);
    }
};

// A label lives 0.75 s by default. At age 0.625 half of the last quarter second is left, so the
// alpha is 255 / 2, cut to 127.
TEST_F(InWorldEffects, ALabelRisesTenUnitsASecondAndFadesOverItsLastQuarterSecond) {
    start({});
    TDFloatingLabels& labels = *map->mLabels;
    // The reference stays good while more labels are added, because the list holds pointers. It
    // dies with the label, so nothing may use it after the last update below.
    TDFloatingLabel& money = labels.add(TDFloatingLabel::MONEY, 100.0f, 200.0f);
    money.mText = u"+ 5";
    labels.add(TDFloatingLabel::IMMUNE, 0.0f, 0.0f);
    // Given a longer life than the other two, so that it alone is left at the end.
    labels.add(TDFloatingLabel::SUMMARY, 0.0f, 0.0f).mLife = 2.5f;
    EXPECT_NE(labels.mLabels[0]->mIcon, nullptr);
    EXPECT_NE(labels.mLabels[1]->mIcon, nullptr);
    EXPECT_EQ(labels.mLabels[2]->mIcon, nullptr) << "a summary is text alone";

    std::vector<tdtest::TextRecord> texts;
    tdtest::RecordingFont font("main_42_3", &texts);
    struct Case {
        float age;
        int alpha;
    };
    for (const Case& c : {Case{0.0f, 255}, Case{0.5f, 255}, Case{0.625f, 127}}) {
        SCOPED_TRACE(c.age);
        money.mAge = c.age;
        // The font appends to this list with each drawing, so it is emptied for each case.
        texts.clear();
        const std::vector<tdtest::DrawRecord> draws = drawn([&](render::Graphics& g) {
            g.mFont = &font;
            money.draw(&g);
            EXPECT_EQ(g.mColor.ToARGB(), render::Color().ToARGB()) << "white after";
        });
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].texture, "ui/money");
        EXPECT_FLOAT_EQ((draws[0].left + draws[0].right) / 2.0f, 100.0f);
        EXPECT_FLOAT_EQ((draws[0].top + draws[0].bottom) / 2.0f, 200.0f);
        EXPECT_EQ(draws[0].alpha(), c.alpha);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "+ 5");
        EXPECT_FLOAT_EQ(texts[0].left, 114.0f) << "14 right of its place";
        EXPECT_FLOAT_EQ(texts[0].centerY(), 200.0f);
        // The font measures this text as 30 wide, and the label draws it at three quarters of
        // that.
        EXPECT_FLOAT_EQ(texts[0].right - texts[0].left, 30.0f * 0.75f);
    }
    money.mAge = 0.0f;
    labels.update(0.25f);
    labels.update(0.25f);
    // Half a second at 10 units a second lifts it from 200 to 195.
    EXPECT_FLOAT_EQ(money.mY, 195.0f);
    EXPECT_FLOAT_EQ(money.mX, 100.0f);
    // Brings the age to 0.7499 s, just short of the end; the next update passes 0.75 and removes
    // both labels of default life.
    labels.update(0.2499f);
    EXPECT_NEAR(money.mY, 192.5f, 0.01f);
    labels.update(0.0002f);
    ASSERT_EQ(labels.mLabels.size(), 1u) << "the money and the immunity mark are gone, the summary stays";
    EXPECT_EQ(labels.mLabels[0]->mKind, TDFloatingLabel::SUMMARY);
}

// Segments are 30 long. For a distance of 100 four are needed, and the last is pulled back to 100
// - 30 = 70 so that it ends at the unit and does not reach past it.
TEST_F(InWorldEffects, ABeamIsARowOfSegmentsThatGrowsOutAndFollowsItsUnit) {
    start({});
    TDUnit& unit = placeUnit(1, 300, 400);
    TDBeamParticle beam(&unit, 300.0f, 300.0f, "t_line");
    ASSERT_EQ(beam.mEmitters.size(), 4u);
    // Gives each segment's distance from the start of the beam, rounded to hundredths so that
    // whole lists can be compared exactly. It checks on the way that none strays sideways.
    auto offsets = [&] {
        std::vector<float> out;
        for (std::size_t i = 0; i < beam.mEmitters.size(); ++i) {
            const math::Point2 p = beam.segmentPosition(i);
            EXPECT_NEAR(p.x, 300.0f, 1e-3f);
            out.push_back(std::round((p.y - 300.0f) * 100.0f) / 100.0f);
        }
        return out;
    };
    EXPECT_EQ(offsets(), (std::vector<float>{0, 0, 0, 0})) << "nothing grown yet";
    // The beam is fully grown after 0.1 s. Halfway there each offset is half its final value: 0,
    // 15, 30 and 35.
    beam.update(0.05f);
    EXPECT_EQ(offsets(), (std::vector<float>{0, 15, 30, 35}));
    beam.update(0.05f);
    EXPECT_EQ(offsets(), (std::vector<float>{0, 30, 60, 70})) << "the last segment ends at the unit";
    // A long update does not push the growth beyond 1.
    beam.update(1.0f);
    EXPECT_FLOAT_EQ(beam.mGrowth, 1.0f);

    unit.mX = 300.0f;
    unit.mY = 425.0f;  // walks away to 125: a fifth segment at once
    beam.update(0.01f);
    // 125 / 30 is a little over 4, so a fifth segment is needed, and missing ones are added in the
    // same update.
    EXPECT_EQ(beam.mEmitters.size(), 5u);
    unit.mY = 385.0f;  // back to 85: one segment less per update, down to 3
    beam.update(0.01f);
    EXPECT_EQ(beam.mEmitters.size(), 4u);
    beam.update(0.01f);
    // 85 / 30 is just under 3, so three are enough, and a further update removes no more.
    EXPECT_EQ(beam.mEmitters.size(), 3u);
    beam.update(0.01f);
    EXPECT_EQ(beam.mEmitters.size(), 3u);

    // A beam to its own start has no segment, so the level lets it go.
    unit.mY = 300.0f;
    TDBeamParticle none(&unit, 300.0f, 300.0f, "t_line");
    EXPECT_TRUE(none.mEmitters.empty());
    EXPECT_FALSE(none.allRunning());
}

// An icon's position is its middle, so it has to stay 32 from the edges of an area that runs from
// 0 to 1024 across and from 100 to 668 down: 1024 - 32 = 992, 100 + 32 = 132, 668 - 32 = 636. An
// icon sent toward the next point slides along that direction until it is inside, with 10 more to
// spare at the sides, hence 42. It gives up after 299 units: -1000 + 299 = -701, which is already
// past the next point, so that point sets only the direction.
TEST_F(InWorldEffects, WaveHintIconsStayInsideThePlayArea) {
    start({});
    TDWaveHint& hint = *map->mWaveHint;  // a 64 x 64 icon
    struct Case {
        const char* what;
        float x, y;
        float nextX, nextY;  // the next point of the way, for an icon toward it; nan for one at the point
        float iconX, iconY;
    };
    // Marks the cases without a next point. It is unequal even to itself, so the loop has to ask
    // with isnan().
    const float none = std::nanf("");
    // clang-format off
    const Case cases[] = {
        {"inside",                        500,  400, none, none, 500, 400},
        {"off the top right",             1500, 50,  none, none, 992, 132},
        {"off the bottom left",           -50,  900, none, none, 32,  636},
        {"toward the left edge",          -200, 300, 100,  300,  42,  300},
        {"toward the bottom",             500,  900, 500,  0,    500, 636},
        {"never in: the last step",       -1000, 300, -900, 300, -701, 300},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hint collects icons, and each case expects to find just its own.
        hint.clear();
        const TDMapPoint p(0, c.x, c.y);
        if (std::isnan(c.nextX)) {
            hint.addAt(p);
        } else {
            hint.addToward(p, TDMapPoint(1, c.nextX, c.nextY));
        }
        ASSERT_EQ(hint.mIcons.size(), 1u);
        EXPECT_FLOAT_EQ(hint.mIcons[0]->mRect.x, c.iconX);
        EXPECT_FLOAT_EQ(hint.mIcons[0]->mRect.y, c.iconY);
        EXPECT_FLOAT_EQ(hint.mIcons[0]->mRect.width, 64.0f);
    }
    // A wide view keeps icons inside its own width, not the narrow one's.
    game().setDesignWidth(1366);
    hint.clear();
    hint.addAt(TDMapPoint(0, 1500, 50));
    hint.addToward(TDMapPoint(0, 1600, 300), TDMapPoint(1, 1000, 300));
    EXPECT_FLOAT_EQ(hint.mIcons[0]->mRect.x, 1334.0f);
    EXPECT_FLOAT_EQ(hint.mIcons[1]->mRect.x, 1366.0f - 42.0f);
    // The first icon's middle is at (1334, 132), so it reaches from 1302 to 1366; x = 1366 itself
    // no longer hits.
    EXPECT_TRUE(hint.hitTest(1334, 132));
    EXPECT_FALSE(hint.hitTest(1334 + 32, 132)) << "the edge is outside";
}

// Layers count at any depth under "fx", so "fx/deep/a2" gets an effect while "other" gets none.
// Episode 6 has no effect name, yet an entry is still made for each place.
TEST_F(InWorldEffects, TheSceneryStartsTheEpisodesEffectAtItsLayers) {
    // The level's picture with two scenery places under "fx".
    tdtest::writeLayerFolder("td/data/maps/test", {{.name = "ground", .width = 8, .height = 8},
                                                   {.name = "fx/a1", .x = 10, .y = 20, .image = false},
                                                   {.name = "fx/deep/a2", .x = 30, .y = 40, .image = false},
                                                   {.name = "other", .x = 50, .y = 60, .image = false}});
    struct Case {
        int episode;
        const char* name;
        bool looping;
        float repeat;
    };
    // clang-format off
    const Case cases[] = {
        {0, "btfly", true, 0}, {1, "sh_snow", true, 0}, {2, "tr1", false, 30}, {3, "bird", false, 30},
        {4, "lava_3", false, 30}, {5, "fire_fly_2", true, 0}, {6, "", true, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.episode);
        // The episode has to be set before start(), because loading the level is what picks the
        // effects.
        makeMap().mEpisode = c.episode;
        start({});
        ASSERT_EQ(map->mAmbientEffects.size(), 2u);
        const TDAmbientEffect& first = *map->mAmbientEffects[0];
        EXPECT_EQ(testfile::N(first.mEffectName), c.name);
        EXPECT_EQ(first.mLooping, c.looping);
        EXPECT_FLOAT_EQ(first.mRepeatInterval, c.repeat);
        EXPECT_FLOAT_EQ(first.mX, 10.0f);
        EXPECT_FLOAT_EQ(first.mY, 20.0f);
        EXPECT_FLOAT_EQ(map->mAmbientEffects[1]->mX, 30.0f);
        // The first delay is random, so only its range can be checked.
        EXPECT_GE(first.mFirstDelay, 3.0f);
        EXPECT_LE(first.mFirstDelay, 8.0f);
    }
}

TEST_F(InWorldEffects, AmbientEffectsStartAfterTheirDelayAndRepeatOrLoop) {
    // Comes before the effects are made, because each already has its random first delay when its
    // constructor returns.
    math::ResetRandomFloat();
    // Declared before the list whose entries are given its address, so that it is destroyed after
    // them.
    TDEffectList effects;
    TDAmbientEffectList list;
    list.push_back(std::make_unique<TDAmbientEffect>(10.0f, 20.0f, 3, &effects));  // birds
    list.push_back(std::make_unique<TDAmbientEffect>(30.0f, 40.0f, 0, &effects));  // butterflies
    list.push_back(std::make_unique<TDAmbientEffect>(0.0f, 0.0f, 9, &effects));    // no effect of its own
    TDAmbientEffect& birds = *list[0];
    TDAmbientEffect& butterflies = *list[1];
    const float birdsDelay = birds.mFirstDelay;
    int birdStarts = 0;
    std::vector<float> birdTimes;
    float t = 0.0f;
    // A quarter has an exact binary form, so adding it up hundreds of times brings no rounding
    // error into the times.
    constexpr float kStep = 0.25f;
    // Runs for 80 s. The first start comes by 8.25 s at the latest and each repeat within 30.25 s,
    // so the third is due by 68.75 s and three starts are certain.
    for (int i = 0; i < 4 * 80; ++i) {
        const std::size_t before = effects.size();
        const bool birdsBefore = birds.mStarted;
        // Read before the update, because the update that starts the birds again may also choose
        // the interval after that.
        const float nextBefore = birds.mNextInterval;
        updateAmbientEffects(list, kStep);
        t += kStep;
        // A start is the birds' own if the list grew and its newest entry is the one they now
        // point to.
        if (effects.size() > before && birds.mEffect == effects.back().get()) {
            ++birdStarts;
            birdTimes.push_back(t);
            if (birdsBefore) {
                // The new time is already in the list, so the start before it is second from the
                // end.
                EXPECT_GT(t - birdTimes[birdTimes.size() - 2], nextBefore);
            }
        }
    }
    ASSERT_GE(birdTimes.size(), 3u);
    EXPECT_GT(birdTimes[0], birdsDelay);
    // The start falls on the first step after the delay has passed, so it can be late by one step
    // at most.
    EXPECT_LE(birdTimes[0], birdsDelay + kStep);
    for (std::size_t i = 1; i < birdTimes.size(); ++i) {
        EXPECT_GE(birdTimes[i] - birdTimes[i - 1], 20.0f);
        // The interval is drawn anew between 20 and 30 s, and waiting for the next step can add up
        // to a quarter second.
        EXPECT_LE(birdTimes[i] - birdTimes[i - 1], 30.0f + kStep);
    }
    EXPECT_GE(birds.mNextInterval, 20.0f);
    EXPECT_LE(birds.mNextInterval, 30.0f);
    // The butterflies start once and loop; the third never starts anything.
    int butterflyEffects = 0;
    for (const auto& e : effects) {
        if (e.get() == butterflies.mEffect) ++butterflyEffects;
    }
    EXPECT_EQ(butterflyEffects, 1);
    EXPECT_TRUE(butterflies.mStarted);
    // An episode without an effect is marked as started all the same, though it adds nothing to
    // the list.
    EXPECT_TRUE(list[2]->mStarted);
    // Each start of the birds adds an entry and nothing here takes old ones out; the one extra is
    // the butterflies'.
    EXPECT_EQ(effects.size(), static_cast<std::size_t>(birdStarts + 1));
    for (const auto& e : effects) {
        // Only the ambient list is updated in this test and not the effects themselves, so even
        // the earliest of them is still playing.
        EXPECT_EQ(e->mEmitter->GetPlayState(), render::ParticleEmitter::STATE_PLAYING);
    }
}

}  // namespace
