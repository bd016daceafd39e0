// The animation player's timing, frame choice and placement, and the level's
// animated sprites (life, fade, delay, loops, anchors), read back from the
// draws of graphics made of fake frames.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Source/TD/TDAnimatedSprite.h"
#include "Source/TD/TDSprite.h"
#include "Source/TD/TDSpriteAnimation.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

using testfile::N;

std::vector<tdtest::FrameSpec> framesNamed(const std::string& stem, int count) {
    std::vector<tdtest::FrameSpec> out;
    for (int i = 0; i < count; ++i) out.push_back({.name = stem + std::to_string(i)});
    return out;
}

class Sprites : public tdtest::DrawTest {
protected:
    void SetUp() override {
        tdtest::DrawTest::SetUp();
        // 12 default frames, a 6-frame "fire", a 24-frame "walk"; no "s_point".
        addFakeGraphic("td/tower3_1b", {{"", framesNamed("d", 12)},
                                        {"fire", framesNamed("fire/", 6)},
                                        {"walk", framesNamed("walk/", 24)},
                                        {"death", {}}});
        // One frame away from the pivot, and a pivot of its own.
        addFakeGraphic("td/mob_heal",
                       {{"", {{.name = "0", .x = 60, .y = 40, .width = 20, .height = 10}}},
                        {"s_point", {{.name = "s_point/p", .x = 12, .y = 7, .width = 1, .height = 1}}}});
        // The 10 frames of a sprite at 20 frames per second: half a second.
        addFakeGraphic("td/mob_dot", {{"", framesNamed("dot", 10)}});
    }
};

TEST_F(Sprites, AnAnimationRestartsAfterOnePlayOfWhatItPlays) {
    struct Case {
        const char* animation;
        float fps;
        std::vector<float> steps;
        std::vector<float> times;
    };
    // clang-format off
    const Case cases[] = {
        {"",      30, {0.2f, 0.2f},         {0.2f, 0.0f}},        // 12 frames: 0.4 s, back to 0 on reaching it
        {"",      30, {0.3f, 0.3f, 0.1f},   {0.3f, 0.0f, 0.1f}},  // not to the remainder
        {"fire",  30, {0.1f, 0.1f},         {0.1f, 0.0f}},        // 6 frames: 0.2 s
        {"walk",  30, {0.5f, 0.25f, 0.1f},  {0.5f, 0.75f, 0.0f}}, // 24 frames play to their end (0.8 s)
        {"death", 30, {0.1f},               {0.0f}},              // no frames
        {"",      12, {0.5f, 0.5f},         {0.5f, 0.0f}},        // 1 s
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.animation + "' at " + std::to_string(c.fps));
        TDSpriteAnimation a(u"td/tower3_1b", c.animation);
        a.mFps = c.fps;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            a.update(c.steps[i]);
            EXPECT_NEAR(a.mTime, c.times[i], 1e-5f) << "step " << i;
        }
    }
}

TEST_F(Sprites, TheFrameFollowsTheTime) {
    struct Case {
        const char* animation;
        float fps;
        float time;
        const char* frame;  // null: none
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // clang-format off
    const Case cases[] = {
        {"",      30, 0.0f,   "d0"},
        {"",      30, 0.1f,   "d3"},
        {"",      30, 0.39f,  "d11"},
        {"",      30, 0.45f,  "d1"},      // past one play: modulo the frames
        {"fire",  30, 0.1f,   "fire/3"},
        {"",     -30, 0.1f,   "d0"},      // rates from data never pick outside the list
        {"",      30, nan,    "d0"},
        {"",      1e30f, 1e30f, "d0"},
        {"death", 30, 0.0f,   nullptr},
        {"run",   30, 0.0f,   nullptr},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.animation + "' " + std::to_string(c.time));
        TDSpriteAnimation a(u"td/tower3_1b", c.animation);
        a.mFps = c.fps;
        a.mTime = c.time;
        TDFrameEntry* frame = a.prepareFrame(0.0f, 0.0f, 0.0f);
        if (c.frame == nullptr) {
            EXPECT_EQ(frame, nullptr);
        } else {
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(N(frame->mName), c.frame);
        }
    }
}

TEST_F(Sprites, ThePivotLandsOnTheDrawingPosition) {
    TDSpriteAnimation plain(u"td/tower3_1b", "");
    EXPECT_FLOAT_EQ(plain.mPivotX, 50.0f);
    EXPECT_FLOAT_EQ(plain.mPivotY, 30.0f);
    EXPECT_FLOAT_EQ(plain.mFps, 30.0f);
    EXPECT_EQ(N(plain.mResourcePath), "td/tower3_1b");

    TDSpriteAnimation heal(u"td/mob_heal", "");
    EXPECT_FLOAT_EQ(heal.mPivotX, 12.0f);
    EXPECT_FLOAT_EQ(heal.mPivotY, 7.0f);
    heal.mPivotX = 50.0f;
    heal.mPivotY = 30.0f;
    struct Case {
        float angle;
        float left, top, right, bottom;
    };
    // The 20 x 10 frame at (60, 40) keeps its place relative to the pivot (50, 30).
    // clang-format off
    const Case cases[] = {
        {0,   110, 110, 130, 120},
        {90,  115, 105, 125, 125},  // turned about its own centre (120, 115)
        {180, 110, 110, 130, 120},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        auto draws = drawn([&](render::Graphics& g) {
            g.mColor = render::Color(1, 1, 1, 0.5f);
            heal.draw(c.angle, &g, 100.0f, 100.0f);
        });
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].texture, "0");
        EXPECT_NEAR(draws[0].left, c.left, 1e-3f);
        EXPECT_NEAR(draws[0].top, c.top, 1e-3f);
        EXPECT_NEAR(draws[0].right, c.right, 1e-3f);
        EXPECT_NEAR(draws[0].bottom, c.bottom, 1e-3f);
        EXPECT_EQ(draws[0].alpha(), 127);  // the context's colour
    }
    TDSpriteAnimation none(u"td/tower3_1b", "death");
    EXPECT_TRUE(drawn([&](render::Graphics& g) { none.draw(0.0f, &g, 0.0f, 0.0f); }).empty());
}

TEST_F(Sprites, AnAnimatedSpriteFadesOverItsLastFifthOfASecondAndDiesAfterOnePlay) {
    TDAnimatedSprite sprite(u"td/mob_dot");
    EXPECT_FLOAT_EQ(sprite.mAnimation->mFps, 20.0f);
    EXPECT_FALSE(sprite.mLoop);
    // Not drawn before its first update.
    EXPECT_TRUE(drawn([&](render::Graphics& g) { sprite.draw(&g); }).empty());

    struct Step {
        float dt;
        bool alive;
        int alpha;  // of the draw after the update
    };
    // Opacity (0.5 - time) / 0.2 from 0.3 s on; death once 20 x time exceeds 9.
    // clang-format off
    const Step steps[] = {
        {0.1f,  true, 255},
        {0.2f,  true, 255},   // 0.3 s: exactly 0.2 s left, not yet fading
        {0.05f, true, 191},   // 0.35 s
        {0.05f, true, 127},   // 0.4 s
        {0.04f, true, 76},    // 0.44 s
        {0.02f, false, 51},   // 0.46 s: past 0.45, about a quarter opaque when it goes
    };
    // clang-format on
    for (const Step& s : steps) {
        sprite.update(s.dt);
        SCOPED_TRACE(sprite.mTime);
        EXPECT_EQ(sprite.isAlive(), s.alive);
        render::Color after(0, 0, 0, 0);
        auto draws = drawn([&](render::Graphics& g) {
            sprite.draw(&g);
            after = g.mColor;
        });
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_NEAR(draws[0].alpha(), s.alpha, 1);
        EXPECT_EQ(after.ToARGB(), 0xFFFFFFFFu);
    }
}

TEST_F(Sprites, ADelayedSpriteWaitsAndALoopingOneNeverBlinks) {
    TDAnimatedSprite delayed(u"td/mob_dot");
    delayed.mDelay = 0.15f;
    delayed.update(0.1f);
    EXPECT_FLOAT_EQ(delayed.mAnimation->mTime, 0.0f);
    EXPECT_TRUE(drawn([&](render::Graphics& g) { delayed.draw(&g); }).empty());
    delayed.update(0.1f);
    EXPECT_FLOAT_EQ(delayed.mAnimation->mTime, 0.1f);
    EXPECT_EQ(drawn([&](render::Graphics& g) { delayed.draw(&g); }).size(), 1u);

    TDAnimatedSprite looping(u"td/mob_dot");
    looping.mLoop = true;
    for (int frame = 0; frame < 12; ++frame) {
        looping.update(0.1f);
        SCOPED_TRACE(frame);
        EXPECT_TRUE(looping.isAlive());
        EXPECT_LT(looping.mTime, 0.46f);
        EXPECT_EQ(drawn([&](render::Graphics& g) { looping.draw(&g); }).size(), 1u);
    }
}

class Anchor : public TDSpriteAnchor {
public:
    math::Point2 getSpriteAnchor() const override { return at; }
    math::Point2 at;
};

TEST_F(Sprites, AFollowingSpriteIsDrawnAtItsAnchorUntilLetGo) {
    TDSpriteList sprites;
    sprites.push_back(std::make_unique<TDSprite>());
    auto* heal = new TDAnimatedSprite(u"td/mob_heal");
    sprites.emplace_back(heal);
    heal->mLoop = true;
    heal->mX = 5.0f;
    heal->mY = 5.0f;
    auto anchor = std::make_unique<Anchor>();
    anchor->at = {300.0f, 200.0f};
    heal->mFollow = anchor.get();
    heal->update(0.01f);
    auto topLeft = [&] {
        auto draws = drawn([&](render::Graphics& g) { heal->draw(&g); });
        EXPECT_EQ(draws.size(), 1u);
        return draws.empty() ? math::Point2{} : math::Point2{draws[0].left, draws[0].top};
    };
    // The frame at (60, 40) with the pivot (12, 7): 48, 33 from the anchor.
    EXPECT_NEAR(topLeft().x, 348.0f, 1e-3f);
    anchor->at = {310.0f, 200.0f};
    EXPECT_NEAR(topLeft().x, 358.0f, 1e-3f);

    unfollowSprites(sprites, anchor.get());
    anchor.reset();
    EXPECT_EQ(heal->mFollow, nullptr);
    EXPECT_FLOAT_EQ(heal->mX, 310.0f);
    EXPECT_FLOAT_EQ(heal->mY, 200.0f);
    EXPECT_NEAR(topLeft().x, 358.0f, 1e-3f);
    unfollowSprites(sprites, nullptr);
}

class CountedSprite : public TDSprite {
public:
    CountedSprite(int lives, std::vector<std::string>* log, std::string name)
        : mLives(lives), mLog(log), mLabel(std::move(name)) {}
    ~CountedSprite() override { mLog->push_back("delete " + mLabel); }
    void update(float) override {
        mLog->push_back("update " + mLabel);
        if (--mLives <= 0) mAlive = false;
    }
    int mLives;
    std::vector<std::string>* mLog;
    std::string mLabel;
};

TEST_F(Sprites, TheListDropsSpritesThatDied) {
    std::vector<std::string> log;
    TDSpriteList sprites;
    for (auto [lives, name] : {std::pair{1, "a"}, {1, "b"}, {2, "c"}, {3, "d"}})
        sprites.push_back(std::make_unique<CountedSprite>(lives, &log, name));
    updateSprites(sprites, 0.1f);
    // The sprite behind a deleted one is updated in the same pass.
    EXPECT_EQ(log, (std::vector<std::string>{"update a", "delete a", "update b", "delete b", "update c",
                                             "update d"}));
    ASSERT_EQ(sprites.size(), 2u);
    log.clear();
    const TDSprite* d = sprites[1].get();
    removeSprite(sprites, d);
    removeSprite(sprites, d);  // gone already: nothing
    EXPECT_EQ(log, (std::vector<std::string>{"delete d"}));
    ASSERT_EQ(sprites.size(), 1u);
    updateSprites(sprites, 0.1f);
    EXPECT_TRUE(sprites.empty());
}

}  // namespace
