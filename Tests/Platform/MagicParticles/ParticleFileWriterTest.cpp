// Files written from code read back the same, and behave the same.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/MagicParticles/ParticleFileReader.h"
#include "Platform/MagicParticles/ParticleFileWriter.h"
#include "Tests/Platform/MagicParticles/ParticleTestSupport.h"

namespace {

using magic::ParticleFile;
using magic::ParticleFileReader;
using magic::ParticleFileWriter;

// The numbers are chosen to test the writer's precision: 100.25 is exact in binary, while 33.3,
// 0.3333 and 50.123456 are not and come back equal only if enough digits are written. The quote in
// the atlas name needs escaping again on the way out.
const char* const kSource = R"(ptc 1
atlas "sp\"arks.png" 256 128
folder "towers"
  emitter "fire ball"
    interval1 100.25
    interval2 900
    loop 1
    direction 45 10
    radius 3.5
    particles
      frame 32 32 32 16
      blend additive
      rate 120
      burst 150 5
      life 800 100
      speed 50.123456 5
      gravity 0 -9.8
      spin -90 10
      size 12 2
      size_curve 0 0.5 0.5 1 1 0
      color 0 255 128 0 0.3333 10 20 30
      alpha 0 0 0.2 1 1 0
    end
    particles
    end
  end
  folder "empty"
  end
end
emitter plain
  interpolation 0
  step 33.3
end
)";

TEST(ParticleFileWriter, WrittenFileReadsBackTheSame) {
    ParticleFile first, second;
    ParticleFileReader reader;
    ASSERT_TRUE(reader.Read(kSource, first)) << reader.Error();
    const std::string text = ParticleFileWriter::Write(first);
    ASSERT_TRUE(reader.Read(text, second)) << reader.Error() << "\n" << text;
    // Compares all that the writer puts out at once, but a setting it left out would be missing
    // from both texts; the checks against the source below cover that for some fields.
    EXPECT_EQ(ParticleFileWriter::Write(second), text);
    ASSERT_EQ(second.emitters.size(), 2u);
    EXPECT_EQ(second.atlases[0].file, "sp\"arks.png");
    // The source gives no seed, so this one comes from the name and must survive the trip.
    EXPECT_EQ(second.emitters[0]->seed, first.emitters[0]->seed);
    EXPECT_EQ(second.emitters[0]->interval1, 100.25);
    EXPECT_EQ(second.emitters[0]->kinds[0].speed, first.emitters[0]->kinds[0].speed);
    EXPECT_EQ(second.emitters[1]->step, 33.3);
    // The root, "towers" and the folder "empty" inside it, which must not be dropped for having no
    // content.
    EXPECT_EQ(second.folders.size(), 3u);

    // The same particles from both.
    magic_test::Files files;
    const HM_EMITTER a = files.Load(kSource, "towers/fire ball");
    const HM_EMITTER b = files.Load(text, "towers/fire ball");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    for (HM_EMITTER e : {a, b}) {
        Magic_EmitterToInterval1(e, 1.0f, nullptr);
        // 480 ms in all, which takes both emitters past the burst at 150 ms.
        for (int i = 0; i < 30; ++i) Magic_Update(e, 16.0);
    }
    const auto la = magic_test::Render(a), lb = magic_test::Render(b);
    ASSERT_EQ(la.size(), 1u);
    ASSERT_EQ(lb.size(), 1u);
    ASSERT_EQ(la[0].count, lb[0].count);
    // Byte for byte, so even a rounding difference fails. The equal counts checked above make both
    // buffers the same length, which memcmp relies on.
    EXPECT_EQ(std::memcmp(la[0].quads.data(), lb[0].quads.data(), la[0].quads.size() * sizeof la[0].quads[0]),
              0);
}

}  // namespace
