// Emitter copies: playing, stopping, restarting, looping, updating, positions,
// and their draw through the context.
#include "Core/Render/DrawParam.h"
#include "Core/Render/Transform2D.h"
#include "Platform/MagicParticles/MagicParticles.h"
#include "Tests/Core/Render/ParticleFixture.h"

namespace particletest {
namespace {

using render::ParticleEmitter;

class ParticleEmitterTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        LoadTestFile();
    }
};

// "burst" at time t: kind 0 (3 particles, 32 x 32) centred at (100 t, 0), kind 1
// (2, additive) at (0, 0); after 0.1 s the box spans (-16, -16) to (26, 16). The
// whole effect may be moved by (dx, dy).
void ExpectBurstBox(const math::BoundingBox& box, float dx, float dy, float t = 0.1f) {
    EXPECT_FLOAT_EQ(box.min.x, -16.0f + dx);
    EXPECT_FLOAT_EQ(box.min.y, -16.0f + dy);
    EXPECT_FLOAT_EQ(box.max.x, 100.0f * t + 16.0f + dx);
    EXPECT_FLOAT_EQ(box.max.y, 16.0f + dy);
}

TEST_F(ParticleEmitterTest, PlayUpdateAndDrawThroughTheContext) {
    auto e = Create("burst");
    e->Play();
    EXPECT_EQ(e->GetPlayState(), ParticleEmitter::STATE_PLAYING);
    e->Update(0.1);

    Drawn d;
    d.frame = Frame([&](render::Graphics& g) {
        g.mColor = render::Color(0.5f, 1.0f, 1.0f, 0.25f);
        g.mState.blendMode = render::BLEND_OPAQUE;
        g.DrawParticles(e.get())->SetOutput(&d.count, &d.before, &d.after);
        // The context's own blend mode is back for the draws that follow.
        EXPECT_EQ(g.mState.blendMode, render::BLEND_OPAQUE);
    });
    EXPECT_EQ(d.count, 5);
    ExpectBurstBox(d.before, 0, 0);
    ExpectBurstBox(d.after, 0, 0);

    // One indexed list per kind: alpha for the first, additive for the intense one,
    // each with its own atlas.
    EXPECT_EQ(d.frame.Draws(),
              (std::vector<std::string>{"DrawIndexed 3 2 0 6 0 12", "DrawIndexed 3 2 18 4 12 8"}));
    std::vector<std::string> blends;
    for (const std::string& line : d.frame.log) {
        if (line.rfind("Blend", 0) == 0) {
            blends.push_back(line);
        }
    }
    EXPECT_EQ(blends, (std::vector<std::string>{"Blend 1", "Blend 2"}));
    EXPECT_EQ(shaders.textures,
              (std::vector<const render::Texture*>{loader.textures[0], loader.textures[1]}));

    ASSERT_EQ(d.frame.sprites.size(), 20u);
    // Kind 0: the frame's corners from the top left, moved by half a pixel; the
    // colour 255, 102, 0 at full alpha weighted by the context's colour.
    const render::SVertex2D& v0 = d.frame.sprites[0];
    EXPECT_FLOAT_EQ(v0.x, -6.5f);
    EXPECT_FLOAT_EQ(v0.y, -16.5f);
    EXPECT_FLOAT_EQ(d.frame.sprites[2].x, 25.5f);
    EXPECT_FLOAT_EQ(d.frame.sprites[2].y, 15.5f);
    EXPECT_EQ(v0.z, 0.0f);
    EXPECT_EQ(v0.w, 1.0f);
    EXPECT_FLOAT_EQ(v0.u, 0.0f);
    EXPECT_FLOAT_EQ(d.frame.sprites[2].u, 0.5f);  // 32 of the atlas's 64 pixels
    EXPECT_FLOAT_EQ(d.frame.sprites[2].v, 1.0f);
    EXPECT_EQ(v0.diffuse, 0x3F7F6600u);
    EXPECT_EQ(v0.specular, 0xFFFFFFFFu);
    // Kind 1: white, weighted the same.
    EXPECT_EQ(d.frame.sprites[12].diffuse, 0x3F7FFFFFu);
    EXPECT_FLOAT_EQ(d.frame.sprites[12].x, -16.5f);

    ASSERT_EQ(d.frame.indices.size(), 30u);
    const std::vector<std::uint16_t> first(d.frame.indices.begin(), d.frame.indices.begin() + 12);
    EXPECT_EQ(first, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(d.frame.indices[18], 12);
    EXPECT_EQ(d.frame.indices[29], 19);
}

TEST_F(ParticleEmitterTest, ATransformMovesTheParticlesAfterTheBeforeBox) {
    auto e = Create("burst");
    e->Play();
    e->Update(0.1);
    std::int32_t count = 0;
    math::BoundingBox before, after;
    math::Transform2D t;
    t.Translate(100, 50);
    Frame([&](render::Graphics& g) {
        g.DrawParticles(e.get()).Transform(t)->SetOutput(&count, &before, &after);
    });
    EXPECT_EQ(count, 5);
    ExpectBurstBox(before, 0, 0);
    ExpectBurstBox(after, 100, 50);
}

TEST_F(ParticleEmitterTest, StoppedEmittersDrawNothingAndLeaveTheBlendMode) {
    auto e = Create("burst");
    Drawn d;
    d.before.Grow({1, 2, 3});
    d.frame = Frame([&](render::Graphics& g) {
        g.mState.blendMode = render::BLEND_ADDITIVE;
        g.DrawParticles(e.get())->SetOutput(&d.count, &d.before, nullptr);
        EXPECT_EQ(g.mState.blendMode, render::BLEND_ADDITIVE);
    });
    EXPECT_EQ(d.count, 0);
    EXPECT_TRUE(d.frame.Draws().empty());
    EXPECT_GT(d.before.min.x, d.before.max.x);  // reset to empty

    // Updating a stopped emitter does nothing either.
    e->Update(1.0);
    EXPECT_EQ(e->GetPlayState(), ParticleEmitter::STATE_STOPPED);
    EXPECT_EQ(DrawFrame(e.get()).count, 0);
}

// Fails the vertex transform of the n-th list.
class FailingTransform : public render::DrawParam {
public:
    explicit FailingTransform(int failAt) : mFailAt(failAt) {}
    ZMResultEnum TransformVertices(void*, const render::VertexFormat&, std::uint32_t) override {
        return ++mCalls == mFailAt ? RESULT_FAIL : RESULT_OK;
    }

private:
    int mFailAt;
    int mCalls = 0;
};

TEST_F(ParticleEmitterTest, AFailedDrawStopsButRestoresTheBlendMode) {
    auto e = Create("burst");
    e->Play();
    e->Update(0.1);
    // The second list is the additive one.
    for (int failAt : {1, 2}) {
        SCOPED_TRACE(failAt);
        ZMResultEnum result = RESULT_OK;
        render::ParticleDrawOutput out;
        const rendertest::FrameResult frame = Frame([&](render::Graphics& g) {
            FailingTransform transform(failAt);
            result = e->Draw(&g, &transform, &out);
            EXPECT_EQ(g.mState.blendMode, render::BLEND_ALPHA);
            EXPECT_NE(g.mStateDirty, 0);
        });
        EXPECT_EQ(result, RESULT_FAIL);
        EXPECT_EQ(frame.Draws().size(), static_cast<std::size_t>(failAt - 1));
        EXPECT_EQ(out.count, failAt == 1 ? 0 : 3);
    }
    // The pending parameter reports no count for a failed draw.
    std::int32_t count = -1;
    render.failCreateBuffers = true;
    Frame([&](render::Graphics& g) {
        render::IndexCache16* cache = render.GetIndexCache16();
        std::uint16_t* fill = nullptr;
        render::BufferAllocation<render::IndexBuffer<std::uint16_t>> a;
        // Leave no room for the lists' indices, and none can be made.
        const std::uint32_t room = cache->GetMainBuffer()->GetImpl()->GetCapacity();
        ASSERT_EQ(cache->Allocate(room, &fill, &a), RESULT_OK);
        g.DrawParticles(e.get())->SetOutput(&count, nullptr, nullptr);
        EXPECT_EQ(g.mState.blendMode, render::BLEND_ALPHA);
    });
    render.failCreateBuffers = false;
    EXPECT_EQ(count, -1);
}

TEST_F(ParticleEmitterTest, ListsWhoseAtlasIsMissingAreSkipped) {
    auto e = Create("burst");
    e->Play();
    e->Update(0.1);
    // Atlas 1 failed to load: only kind 0 draws.
    NewSystem();
    loader.fail.insert("td/fx/b.png");
    LoadTestFile();
    Drawn d = DrawFrame(e.get());
    EXPECT_EQ(d.count, 3);
    EXPECT_EQ(d.frame.Draws(), (std::vector<std::string>{"DrawIndexed 3 2 0 6 0 12"}));

    // With no atlas at all every texture index is out of range.
    ps->ReleaseAtlases();
    d = DrawFrame(e.get());
    EXPECT_EQ(d.count, 0);
    EXPECT_TRUE(d.frame.Draws().empty());
}

TEST_F(ParticleEmitterTest, PlayingAPlayingEmitterChangesNothing) {
    auto e = Create("burst");
    e->Play();
    e->Update(0.1);
    e->Play();
    EXPECT_EQ(e->GetPlayState(), ParticleEmitter::STATE_PLAYING);
    const Drawn d = DrawFrame(e.get());
    EXPECT_EQ(d.count, 5);
    ExpectBurstBox(d.before, 0, 0);
}

TEST_F(ParticleEmitterTest, StopLetsTheParticlesDieOutAndPlayResumes) {
    auto e = Create("burst");
    e->Play();
    e->Update(0.1);
    e->Stop();
    EXPECT_EQ(e->GetPlayState(), ParticleEmitter::STATE_STOPPING);
    EXPECT_TRUE(Magic_IsInterrupt(e->GetHandle()));
    e->Stop();  // stopping already: nothing
    EXPECT_EQ(e->GetPlayState(), ParticleEmitter::STATE_STOPPING);
    e->Update(0.1);
    EXPECT_EQ(DrawFrame(e.get()).count, 5);  // still alive and drawn while stopping

    // Played again while stopping and inside its interval: goes on, not restarted.
    e->Play();
    EXPECT_EQ(e->GetPlayState(), ParticleEmitter::STATE_PLAYING);
    EXPECT_FALSE(Magic_IsInterrupt(e->GetHandle()));
    ExpectBurstBox(DrawFrame(e.get()).before, 0, 0, 0.2f);

    e->Stop();
    for (int i = 0; i < 12 && e->GetPlayState() != ParticleEmitter::STATE_STOPPED; ++i) {
        e->Update(0.1);
    }
    EXPECT_EQ(e->GetPlayState(), ParticleEmitter::STATE_STOPPED);
    EXPECT_EQ(DrawFrame(e.get()).count, 0);

    // Played after it ended: from the start.
    e->Play();
    e->Update(0.1);
    const Drawn d = DrawFrame(e.get());
    EXPECT_EQ(d.count, 5);
    ExpectBurstBox(d.before, 0, 0);
}

TEST_F(ParticleEmitterTest, StoppingAStoppedEmitterEndsAtItsNextUpdate) {
    auto e = Create("warm");
    e->Stop();
    EXPECT_EQ(e->GetPlayState(), ParticleEmitter::STATE_STOPPING);
    EXPECT_TRUE(Magic_IsInterrupt(e->GetHandle()));
    // Moved to interval 1: the warm-up's particles are there, and die out.
    EXPECT_TRUE(Magic_InInterval(e->GetHandle()));
    EXPECT_EQ(DrawFrame(e.get()).count, 2);
    e->Update(0.5);
    EXPECT_EQ(e->GetPlayState(), ParticleEmitter::STATE_STOPPING);
    e->Update(1.0);
    EXPECT_EQ(e->GetPlayState(), ParticleEmitter::STATE_STOPPED);

    auto plain = Create("burst");
    plain->Stop();
    plain->Update(0.01);
    EXPECT_EQ(plain->GetPlayState(), ParticleEmitter::STATE_STOPPED);
}

TEST_F(ParticleEmitterTest, RestartStartsOverAndPlays) {
    auto e = Create("burst");
    e->Play();
    e->Update(0.5);
    e->Restart();
    EXPECT_EQ(e->GetPlayState(), ParticleEmitter::STATE_PLAYING);
    EXPECT_EQ(DrawFrame(e.get()).count, 0);  // back at the start, nothing emitted yet
    e->Update(0.1);
    ExpectBurstBox(DrawFrame(e.get()).before, 0, 0);

    // A stopped emitter restarts playing; one with a warm-up restarts at its
    // interval, with the warm-up's particles.
    auto warm = Create("warm");
    EXPECT_FALSE(Magic_InInterval(warm->GetHandle()));
    warm->Restart();
    EXPECT_EQ(warm->GetPlayState(), ParticleEmitter::STATE_PLAYING);
    EXPECT_EQ(DrawFrame(warm.get()).count, 2);

    // A stopping emitter restarted plays again without its interrupt.
    e->Stop();
    e->Restart();
    EXPECT_EQ(e->GetPlayState(), ParticleEmitter::STATE_PLAYING);
    EXPECT_FALSE(Magic_IsInterrupt(e->GetHandle()));
}

TEST_F(ParticleEmitterTest, LoopModes) {
    struct Case {
        std::int32_t mode;
        bool playingAfter3s;
    };
    const Case cases[] = {{0, false}, {1, true}, {2, true}, {7, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto e = Create("burst");
        e->SetLoopMode(c.mode);
        e->Play();
        for (int i = 0; i < 30; ++i) {
            e->Update(0.1);
        }
        EXPECT_EQ(e->GetPlayState() == ParticleEmitter::STATE_PLAYING, c.playingAfter3s);
        // Looping fires the bursts again; forever keeps the time at the end.
        EXPECT_EQ(DrawFrame(e.get()).count > 0, c.mode == 1);
    }
}

TEST_F(ParticleEmitterTest, WithoutInterpolationEveryUpdateIsOneStep) {
    // The file switches it off for "stepped" (step 100 ms); keep that setting.
    NewSystem();
    ps->SetInterpolationMode(0);
    LoadTestFile();
    auto slow = Create("stepped");
    auto fast = Create("stepped");
    slow->Play();
    fast->Play();
    slow->Update(1.0);
    fast->Update(0.01);
    const Drawn a = DrawFrame(slow.get());
    const Drawn b = DrawFrame(fast.get());
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(b.count, 1);
    // 100 ms at 100 px/s: 10 px right, an 8 px frame round it.
    EXPECT_FLOAT_EQ(a.before.min.x, 6.0f);
    EXPECT_FLOAT_EQ(b.before.min.x, 6.0f);
}

TEST_F(ParticleEmitterTest, CopiesOfOneNameAnimateIndependently) {
    auto a = Create("burst");
    auto b = Create("burst");
    ASSERT_NE(a->GetHandle(), b->GetHandle());
    a->Play();
    a->Update(0.1);
    EXPECT_EQ(DrawFrame(a.get()).count, 5);
    EXPECT_EQ(DrawFrame(b.get()).count, 0);
    b->Play();
    b->Update(0.05);
    ExpectBurstBox(DrawFrame(b.get()).before, 0, 0, 0.05f);
    ExpectBurstBox(DrawFrame(a.get()).before, 0, 0);

    // A copy of a copy starts stopped with its own library emitter.
    ParticleEmitter c(*a);
    EXPECT_EQ(c.GetPlayState(), ParticleEmitter::STATE_STOPPED);
    EXPECT_NE(c.GetHandle(), a->GetHandle());
}

TEST_F(ParticleEmitterTest, PositionModes) {
    struct Case {
        std::int32_t mode;
        float dxAfterMove;  // of the particles already alive
    };
    const Case cases[] = {{MAGIC_POSITION_ATTACHED, 50}, {MAGIC_POSITION_ABSOLUTE, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto e = Create("burst");
        e->SetPosition({200, 100}, c.mode);
        e->Play();
        e->Update(0.1);
        ExpectBurstBox(DrawFrame(e.get()).before, 200, 100);
        e->SetPosition({250, 100}, c.mode);
        ExpectBurstBox(DrawFrame(e.get()).before, 200 + c.dxAfterMove, 100);
    }
}

TEST_F(ParticleEmitterTest, DestroyingACopyUnloadsItsLibraryEmitterOnly) {
    auto a = Create("burst");
    auto b = Create("burst");
    const HM_EMITTER handle = a->GetHandle();
    a.reset();
    MAGIC_POSITION where{};
    EXPECT_EQ(Magic_GetEmitterPosition(handle, &where), MAGIC_ERROR);
    EXPECT_EQ(Magic_GetEmitterPosition(b->GetHandle(), &where), MAGIC_SUCCESS);
    EXPECT_EQ(Magic_GetEmitterPosition(ps->GetPrototypes().at("burst")->GetHandle(), &where), MAGIC_SUCCESS);
}

}  // namespace
}  // namespace particletest
