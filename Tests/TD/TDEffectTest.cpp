// Named particle effects over the particle system's test file.
#include <gtest/gtest.h>

#include "Source/TD/TDEffect.h"
#include "Tests/Core/Render/ParticleFixture.h"

namespace {

class Effects : public particletest::ParticleTest {};

TEST_F(Effects, AnEffectIsACopyOfTheNamedEmitter) {
    LoadTestFile();
    TDEffect burst("burst");
    ASSERT_NE(burst.mEmitter, nullptr);
    EXPECT_EQ(burst.mEmitter->GetPlayState(), render::ParticleEmitter::STATE_STOPPED);
    EXPECT_FLOAT_EQ(burst.mSpeed, 1.0f);
    EXPECT_FLOAT_EQ(burst.mAge, 0.0f);
    EXPECT_NE(burst.mEmitter.get(), ps->GetPrototypes().at("burst"));
    EXPECT_EQ(TDEffect("no such effect").mEmitter, nullptr);
}

TEST_F(Effects, TheListAdvancesPlayingEffectsAndDropsTheRest) {
    LoadTestFile();
    TDEffectList effects;
    auto add = [&](const char* name, bool play, float speed) {
        auto e = std::make_unique<TDEffect>(name);
        if (play && e->mEmitter) e->mEmitter->Play();
        e->mSpeed = speed;
        effects.push_back(std::move(e));
        return effects.back().get();
    };
    TDEffect* fast = add("burst", true, 2.0f);
    add("burst", false, 1.0f);   // never played
    add("missing", true, 1.0f);  // no emitter
    TDEffect* slow = add("warm", true, 0.5f);
    updateEffects(effects, 0.1f);
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].get(), fast);
    EXPECT_EQ(effects[1].get(), slow);
    EXPECT_FLOAT_EQ(fast->mAge, 0.2f);
    EXPECT_FLOAT_EQ(slow->mAge, 0.05f);
    // Nothing moves at speed 0 (a paused game).
    updateEffects(effects, 0.0f);
    EXPECT_FLOAT_EQ(fast->mAge, 0.2f);

    // The burst plays out (its particles live one second) and goes; the
    // stopping one is dropped as soon as it stops playing.
    slow->mEmitter->Stop();
    int frames = 0;
    while (!effects.empty() && frames < 100) {
        updateEffects(effects, 0.1f);
        ++frames;
    }
    EXPECT_TRUE(effects.empty());
    EXPECT_LT(frames, 100);
}

}  // namespace
