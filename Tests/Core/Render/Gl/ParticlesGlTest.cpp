// A burst emitter of a particle file of ours drawn over a few frames on the
// Direct3D 9 renderer and read back: where the particles land, how the normal and
// the additive list blend, and that the context's blend mode is back afterwards.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "Core/File/FileManager.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Tests/Core/Render/Gl/RenderGlFixture.h"
#include "Tests/Core/Render/ImageFixtures.h"
#include "Tests/Support/TempFolder.h"

namespace rendergl {
namespace {

// One opaque white 8 x 8 atlas. Both kinds are one 8 x 8 particle fired at once
// and moving right: a half transparent red one at 100 px/s, then an additive blue
// one at 50 px/s.
const char* kFile = R"(ptc 1
atlas "dot.png" 8 8
emitter "flash"
  direction 0
  interval2 100
  particles
    burst 0 1
    life 1000
    speed 100
    color 0 255 0 0
    alpha 0 0.5
  end
  particles
    blend additive
    burst 0 1
    life 1000
    speed 50
    color 0 0 0 255
  end
end
)";

constexpr std::uint32_t kBlack = 0xFF000000u, kHalfRed = 0xFF800000u, kBlue = 0xFF0000FFu,
                        kHalfRedAndBlue = 0xFF8000FFu;

class ParticlesGlTest : public RenderGlTest {
protected:
    void SetUp() override {
        RenderGlTest::SetUp();
        ASSERT_EQ(Init(), RESULT_OK);
        mCurrentFolder.emplace(mTemp.Path());
        std::filesystem::create_directories("td/fx");
        const fixture::Bytes png = fixture::MakePng(8, 8, std::vector<std::uint32_t>(64, 0xFFFFFFFFu));
        std::ofstream("td/fx/dot.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        std::ofstream("td/fx/burst.ptc", std::ios::binary) << kFile;
        delete file::FileManager::PeekInstance();
        delete render::ParticleSystem::PeekInstance();
        mSystem = render::ParticleSystem::GetInstance();
        mSystem->SetFolder("td/fx/");
        ASSERT_EQ(mSystem->LoadFile("burst.ptc", mRender.get()), RESULT_OK);
    }
    void TearDown() override {
        if (render::ParticleSystem* s = render::ParticleSystem::PeekInstance()) {
            s->ReleaseAtlases();
            delete s;
        }
        delete file::FileManager::PeekInstance();
        mCurrentFolder.reset();
        RenderGlTest::TearDown();
    }

    render::ParticleSystem* mSystem = nullptr;
    testsupport::TempFolder mTemp{"particles-gl"};
    std::optional<testsupport::ScopedCurrentFolder> mCurrentFolder;
};

TEST_F(ParticlesGlTest, ABurstMovesAndBlendsOverFrames) {
    ASSERT_NE(mSystem->GetAtlas(0), nullptr);
    std::unique_ptr<render::ParticleEmitter> e(mSystem->CreateEmitter("flash"));
    ASSERT_NE(e, nullptr);
    e->SetPosition({12, 24}, 0);
    e->Play();

    // 0.1 s: red centred at (22, 24), blue at (17, 24); they overlap on x 18..20.
    // A half transparent green square drawn after them over the red blends as
    // alpha, not additive.
    e->Update(0.1);
    std::int32_t count = 0;
    ASSERT_EQ(Frame(kBlack,
                    [&](render::Graphics& g) {
                        g.DrawParticles(e.get())->SetOutput(&count, nullptr, nullptr);
                        g.mColor = render::Color(0.0f, 1.0f, 0.0f, 0.5f);
                        g.FillRect(math::Rect(23, 26, 2, 2));
                    }),
              RESULT_OK);
    EXPECT_EQ(count, 2);
    auto back = ReadBackBuffer();
    EXPECT_TRUE(RectIs(back, kWidth, 13, 20, 18, 28, kBlue));
    EXPECT_TRUE(RectIs(back, kWidth, 18, 20, 21, 28, kHalfRedAndBlue));
    EXPECT_TRUE(RectIs(back, kWidth, 21, 20, 26, 26, kHalfRed));
    EXPECT_TRUE(RectIs(back, kWidth, 23, 26, 25, 28, 0xFF408000u, 3));
    EXPECT_TRUE(RectIs(back, kWidth, 0, 0, static_cast<int>(kWidth), 20, kBlack));
    EXPECT_TRUE(RectIs(back, kWidth, 26, 20, static_cast<int>(kWidth), 28, kBlack));
    EXPECT_TRUE(RectIs(back, kWidth, 0, 28, static_cast<int>(kWidth), static_cast<int>(kHeight), kBlack));

    // 0.2 s: red at (32, 24), blue at (22, 24), apart.
    e->Update(0.1);
    ASSERT_EQ(Frame(kBlack, [&](render::Graphics& g) { g.DrawParticles(e.get()); }), RESULT_OK);
    back = ReadBackBuffer();
    EXPECT_TRUE(RectIs(back, kWidth, 18, 20, 26, 28, kBlue));
    EXPECT_TRUE(RectIs(back, kWidth, 26, 20, 28, 28, kBlack));
    EXPECT_TRUE(RectIs(back, kWidth, 28, 20, 36, 28, kHalfRed));
    EXPECT_TRUE(RectIs(back, kWidth, 36, 20, static_cast<int>(kWidth), 28, kBlack));

    // Stopping lets them fly on; once their life is over nothing is drawn.
    e->Stop();
    e->Update(0.1);
    ASSERT_EQ(Frame(kBlack, [&](render::Graphics& g) { g.DrawParticles(e.get()); }), RESULT_OK);
    back = ReadBackBuffer();
    EXPECT_TRUE(RectIs(back, kWidth, 38, 20, 46, 28, kHalfRed));
    EXPECT_TRUE(RectIs(back, kWidth, 23, 20, 31, 28, kBlue));
    e->Update(1.0);
    EXPECT_EQ(e->GetPlayState(), render::ParticleEmitter::STATE_STOPPED);
    ASSERT_EQ(Frame(kBlack, [&](render::Graphics& g) { g.DrawParticles(e.get()); }), RESULT_OK);
    EXPECT_TRUE(
        RectIs(ReadBackBuffer(), kWidth, 0, 0, static_cast<int>(kWidth), static_cast<int>(kHeight), kBlack));
}

}  // namespace
}  // namespace rendergl
