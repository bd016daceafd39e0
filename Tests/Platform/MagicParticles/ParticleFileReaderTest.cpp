// The text form of particle files: what a good file holds, and bad files
// (they come from the data folder or a pack) refused whole, with a reason.
#include <gtest/gtest.h>

#include <string>

#include "Platform/MagicParticles/ParticleFileReader.h"
#include "Tests/Platform/MagicParticles/ParticleTestSupport.h"

namespace {

using magic::EmitterDesc;
using magic::ParticleFile;
using magic::ParticleFileReader;

// One text that uses each setting the first test checks, with values that differ from one another
// so that two swapped fields show up. The first particle block names atlas 1, which is declared
// only after the emitter, so its frame can be turned into texture coordinates only once the whole
// text is known. The second block and the emitter "plain" are empty and show the defaults.
const char* const kFull = R"(ptc 1   # our particle file
atlas "sparks.png" 256 128
folder "towers"
  emitter "fire ball"
    seed 42
    interval1 100
    interval2 900
    loop 1
    step 20
    interpolation 0
    direction 45 10
    radius 3.5
    particles
      atlas 1
      frame 32 32 32 16
      blend additive
      rate 120
      burst 0 5
      burst 250.5 7
      max 300
      life 800 100
      speed 50 5
      gravity 0 -9.8
      rotation 30 15
      spin -90 10
      size 12 2
      size_curve 0 0.5 0.5 1 1 0
      color 0 255 128 0 1 10 20 30
      alpha 0 0 0.2 1 1 0
    end
    particles
    end
  end
end
atlas "smoke/puff.png" 64 64
emitter "plain"
end
)";

TEST(ParticleFileReader, ReadsEverySetting) {
    ParticleFile f;
    ParticleFileReader reader;
    // A failed read must stop the test here, since the code below indexes into the lists; the
    // reader's own reason is printed with the failure.
    ASSERT_TRUE(reader.Read(kFull, f)) << reader.Error();
    ASSERT_EQ(f.atlases.size(), 2u);
    EXPECT_EQ(f.atlases[1].file, "smoke/puff.png");
    EXPECT_EQ(f.atlases[0].width, 256);
    // Folder 0 is the root, which exists without being written in the text, so "towers" is number
    // 1.
    ASSERT_EQ(f.folders.size(), 2u);
    EXPECT_EQ(f.folders[1].name, "towers");
    ASSERT_EQ(f.emitters.size(), 2u);
    const EmitterDesc& e = *f.emitters[0];
    EXPECT_EQ(e.name, "fire ball");
    EXPECT_EQ(e.seed, 42u);
    EXPECT_EQ(e.interval1, 100.0);
    EXPECT_EQ(e.interval2, 900.0);
    EXPECT_EQ(e.loop, 1);
    EXPECT_EQ(e.step, 20.0);
    EXPECT_FALSE(e.interpolation);
    EXPECT_FLOAT_EQ(e.direction, 45.0f);
    EXPECT_FLOAT_EQ(e.directionSpread, 10.0f);
    EXPECT_FLOAT_EQ(e.radius, 3.5f);
    ASSERT_EQ(e.kinds.size(), 2u);
    const EmitterDesc::Kind& k = e.kinds[0];
    EXPECT_EQ(k.atlas, 1);
    // The frame in pixels of a 64 x 64 atlas that comes later in the file.
    EXPECT_FLOAT_EQ(k.u0, 0.5f);
    // Frame 32 32 32 16 is x, y, width and height: u0 = 32/64 = 0.5, u1 = (32 + 32)/64 = 1, v0 =
    // 32/64 = 0.5, and the aspect is height over width, 16/32 = 0.5.
    EXPECT_FLOAT_EQ(k.u1, 1.0f);
    EXPECT_FLOAT_EQ(k.v0, 0.5f);
    EXPECT_FLOAT_EQ(k.aspect, 0.5f);
    EXPECT_TRUE(k.additive);
    EXPECT_EQ(k.rate, 120.0);
    ASSERT_EQ(k.bursts.size(), 2u);
    EXPECT_EQ(k.bursts[1].time, 250.5);
    EXPECT_EQ(k.bursts[1].count, 7);
    EXPECT_EQ(k.max, 300);
    EXPECT_FLOAT_EQ(k.lifeSpread, 100.0f);
    EXPECT_FLOAT_EQ(k.gravityY, -9.8f);
    EXPECT_FLOAT_EQ(k.spin, -90.0f);
    EXPECT_FLOAT_EQ(k.size, 12.0f);
    // Room for three values, as the color curve fills all three; for the size curve only v[0] is
    // looked at.
    float v[3];
    // A quarter of the way through life lies halfway between the keys (0, 0.5) and (0.5, 1), so
    // linear blending gives 0.75.
    k.sizeCurve.Eval(0.25f, v);
    EXPECT_FLOAT_EQ(v[0], 0.75f);
    k.color.Eval(1.0f, v);
    EXPECT_FLOAT_EQ(v[2], 30.0f);
    // Defaults: the whole atlas, its width as the size, white and opaque.
    const EmitterDesc::Kind& d = e.kinds[1];
    EXPECT_EQ(d.atlas, 0);
    EXPECT_FLOAT_EQ(d.u1, 1.0f);
    EXPECT_FLOAT_EQ(d.size, 256.0f);
    // Follows from atlas 0, which is 256 x 128: 128/256 = 0.5.
    EXPECT_FLOAT_EQ(d.aspect, 0.5f);
    EXPECT_FALSE(d.additive);
    // An emitter without a seed gets one from its name.
    EXPECT_NE(f.emitters[1]->seed, 0u);
}

TEST(ParticleFileReader, TakesCrLfByteOrderMarkAndTrailingZero) {
    // The zero byte is added as a string of its own, because a literal passed as a C string would
    // end there and the garbage would never reach the reader. Reading succeeds only if everything
    // from the zero on is ignored. Unescaped for C++, the name in the text is "a \"q\" \\", so
    // both escapes that the format knows are covered.
    const std::string text = std::string("\xEF\xBB\xBFptc 1\r\nemitter \"a \\\"q\\\" \\\\\"\r\nend\r\n") +
                             std::string(1, '\0') + "garbage after the end";
    ParticleFile f;
    ParticleFileReader reader;
    ASSERT_TRUE(reader.Read(text, f)) << reader.Error();
    ASSERT_EQ(f.emitters.size(), 1u);
    EXPECT_EQ(f.emitters[0]->name, "a \"q\" \\");
}

// Every level may be called f, since names have to differ only within one folder. The depth counts
// written folders without the root: 32 is accepted below and 33 refused.
std::string Nested(int depth) {
    std::string s = "ptc 1\n";
    for (int i = 0; i < depth; ++i) s += "folder f\n";
    for (int i = 0; i < depth; ++i) s += "end\n";
    return s;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Lines "<head><i>\n<tail>" for i = 0..n-1.
std::string Numbered(const std::string& head, const std::string& tail, int n) {
    // The running number gives each entry a name of its own; otherwise the check for duplicate
    // names would refuse the text before the count limit is reached. The caller supplies the line
    // breaks: head "atlas a" with tail ".png 4 4\n" gives "atlas a0.png 4 4", then "atlas a1.png 4
    // 4".
    std::string out = "ptc 1\n";
    for (int i = 0; i < n; ++i) out += head + std::to_string(i) + tail;
    return out;
}

// Declares one 64 x 64 atlas, so that a particle block in the body has a valid atlas 0 and the
// case fails for its own reason and not for a missing atlas. The body must end with a line break,
// because "end" is appended directly to it.
std::string Emitter(const std::string& body) {
    return "ptc 1\natlas a.png 64 64\nemitter e\n" + body + "end\n";
}
// Puts settings into a particle block inside that emitter, closing the block before Emitter closes
// the rest.
std::string Kind(const std::string& body) { return Emitter("particles\n" + body + "end\n"); }

// The text is a std::string and not a C string, since some cases hold a zero byte and others are
// built by the helpers above.
struct BadCase {
    const char* what;
    std::string text;
    const char* reason;  // part of the logged reason
};

class BadFile : public ::testing::TestWithParam<BadCase> {};

// Goes through the library's open call and not through the reader, so it also covers how a refusal
// reaches the caller: no positive handle, and exactly one log line. `files` has to be made before
// the open, because its constructor empties the log and installs the sink.
TEST_P(BadFile, IsAFailedOpenWithAReason) {
    magic_test::Files files;
    const BadCase& c = GetParam();
    EXPECT_LE(files.Open(c.text), 0) << c.what;
    ASSERT_EQ(magic_test::LogLines().size(), 1u) << c.what;
    EXPECT_NE(magic_test::LogLines()[0].find(c.reason), std::string::npos)
        << c.what << ": " << magic_test::LogLines()[0];
}

// Each text should break one rule only, or another message may win. Many rows sit one step past a
// limit: frame 32 0 33 8 ends at 65 in a 64 pixel atlas, and intervals 100 and 105 are 5 ms apart.
// "interval 1 after interval 2" and "burst after interval 2" set no interval2 and so lean on its
// default; changing that default can change their outcome. The 80 values after "alpha" would also
// make too many keys, so that row expects the limit on values per line to be checked first.
const BadCase kBadCases[] = {
    {"empty", "", "not a particle file"},
    {"only a comment", "# nothing\n", "not a particle file"},
    {"other header", "PTC 1\n", "not a particle file"},
    {"other version", "ptc 2\n", "not a particle file"},
    {"unknown statement", "ptc 1\nsmoke\n", "unknown statement"},
    {"end at the top", "ptc 1\nend\n", "unknown statement"},
    {"missing end", "ptc 1\nfolder a\nemitter e\nend\n", "missing \"end\""},
    {"end with a value", "ptc 1\nfolder a\nend now\n", "wrong number of values"},
    {"unterminated quote", "ptc 1\nemitter \"e\nend\n", "unterminated"},
    {"bad escape", "ptc 1\nemitter \"e\\n\"\nend\n", "bad escape"},
    {"control character", "ptc 1\nemitter e\x01\nend\n", "control character"},
    {"name too long", "ptc 1\nemitter " + std::string(300, 'n') + "\nend\n", "too long"},
    {"empty name", "ptc 1\nemitter \"\"\nend\n", "bad name"},
    {"name with a slash", "ptc 1\nemitter a/b\nend\n", "bad name"},
    {"name ..", "ptc 1\nfolder ..\nend\n", "bad name"},
    {"two emitters of one name", "ptc 1\nemitter e\nend\nemitter e\nend\n", "two emitters"},
    {"two folders of one name", "ptc 1\nfolder f\nend\nfolder f\nend\n", "two folders"},
    {"folders too deep", Nested(33), "too deep"},
    {"atlas inside a folder", "ptc 1\nfolder f\natlas a.png 4 4\nend\n", "unknown statement"},
    {"atlas up and out", "ptc 1\natlas ../../secret.png 4 4\n", "relative path"},
    {"atlas up in the middle", "ptc 1\natlas fx/../../x.png 4 4\n", "relative path"},
    {"atlas absolute", "ptc 1\natlas /etc/x.png 4 4\n", "relative path"},
    {"atlas with a drive", "ptc 1\natlas c:x.png 4 4\n", "relative path"},
    {"atlas with a backslash", "ptc 1\natlas \"a\\\\b.png\" 4 4\n", "relative path"},
    {"atlas of no width", "ptc 1\natlas a.png 0 4\n", "out of range"},
    {"atlas number too high", Kind("atlas 1\n"), "atlas number out of range"},
    {"particles and no atlas", "ptc 1\nemitter e\nparticles\nend\nend\n", "atlas number out of range"},
    {"frame outside its atlas", Kind("frame 32 0 33 8\n"), "outside its atlas"},
    {"frame of no width", Kind("frame 0 0 0 8\n"), "out of range"},
    {"rate out of range", Kind("rate 1e9\n"), "out of range"},
    {"number too large for a double", Kind("rate 1e400\n"), "expected a number"},
    {"not a number", Kind("rate nan\n"), "expected a number"},
    {"infinite", Kind("speed inf\n"), "expected a number"},
    {"number with junk", Kind("rate 12px\n"), "expected a number"},
    {"quoted number", Kind("rate \"12\"\n"), "expected a number"},
    {"fraction for a count", Kind("max 2.5\n"), "whole number"},
    {"no particles allowed", Kind("max 0\n"), "out of range"},
    {"too many particles allowed", Kind("max 5001\n"), "out of range"},
    {"too many values", Kind("life 100 10 3\n"), "wrong number of values"},
    {"missing value", Kind("gravity 1\n"), "wrong number of values"},
    {"unknown blend", Kind("blend screen\n"), "blend is"},
    {"negative spread", Kind("life 100 -1\n"), "out of range"},
    {"curve keys out of order", Kind("alpha 0.5 1 0.2 0\n"), "out of order"},
    {"curve key beyond the life", Kind("alpha 0 1 1.5 0\n"), "out of range"},
    {"curve with a value missing", Kind("color 0 255 255\n"), "wrong number of values"},
    {"curve with too many keys", Kind("size_curve" + Repeat(" 0.5 1", 17) + "\n"), "too many keys"},
    {"alpha above 1", Kind("alpha 0 2\n"), "out of range"},
    {"too many bursts", Kind(Repeat("burst 0 1\n", 33)), "too many bursts"},
    {"too many kinds", Emitter(Repeat("particles\nend\n", 9)), "too many particle kinds"},
    {"loop too short", Emitter("interval1 100\ninterval2 105\n"), "at least 10 ms"},
    {"interval 1 after interval 2", Emitter("interval1 2000\n"), "at least 10 ms"},
    {"burst after interval 2", Kind("burst 1000 3\n"), "never fires"},
    {"loop mode 3", Emitter("loop 3\n"), "out of range"},
    {"step of zero", Emitter("step 0\n"), "out of range"},
    {"particles outside an emitter", "ptc 1\nparticles\nend\n", "unknown statement"},
    {"emitter inside an emitter", Emitter("emitter x\nend\n"), "unknown emitter setting"},
    {"folder inside particles", Kind("folder x\nend\n"), "unknown particle setting"},
    {"text cut in an emitter", "ptc 1\nemitter e\n" + std::string(1, '\0') + "end\n", "missing \"end\""},
    {"too many atlases", Numbered("atlas a", ".png 4 4\n", 1025), "too many atlases"},
    {"too many emitters", Numbered("emitter e", "\nend\n", 4097), "too many emitters"},
    {"too many folders", Numbered("folder f", "\nend\n", 4097), "too many folders"},
    {"too many values on a line", Kind("alpha" + Repeat(" 0", 80) + "\n"), "too many values"},
    {"too large", "ptc 1\n" + std::string(ParticleFileReader::kMaxFileSize, '#'), "too large"},
};

// Each row runs as a test of its own, named by its index, so a row inserted in the middle
// renumbers those after it; `what` identifies the row in the messages.
INSTANTIATE_TEST_SUITE_P(Cases, BadFile, ::testing::ValuesIn(kBadCases));

// Each limit itself is allowed.
TEST(ParticleFileReader, LimitsAreInclusive) {
    // Counterparts of the "too many" and "too long" rows above, one step lower: 1024 atlases pass
    // where 1025 fail. Sixteen curve keys all at 0.5 also show that equal key times are in order.
    // The last text subtracts 6 for the bytes of "ptc 1\n", which makes it exactly kMaxFileSize
    // long.
    const std::string cases[] = {
        Numbered("atlas a", ".png 4 4\n", 1024),
        Numbered("emitter e", "\nend\n", 4096),
        Numbered("folder f", "\nend\n", 4096),
        Nested(32),
        Emitter(Repeat("particles\nend\n", 8)),
        Kind(Repeat("burst 0 5000\n", 32) + "max 5000\n"),
        Kind("size_curve" + Repeat(" 0.5 1", 16) + "\n"),
        Emitter("interval1 60000\ninterval2 60010\n"),
        "ptc 1\nemitter " + std::string(255, 'n') + "\nend\n",
        "ptc 1\n" + std::string(ParticleFileReader::kMaxFileSize - 6, '#'),
    };
    for (const std::string& text : cases) {
        // A new file and reader for each text, so that nothing from the previous one can help or
        // harm.
        ParticleFile f;
        ParticleFileReader reader;
        // Only the first 60 characters are printed, as some of these texts are very long.
        EXPECT_TRUE(reader.Read(text, f)) << reader.Error() << "\n" << text.substr(0, 60);
    }
}

TEST(ParticleFileReader, AFailedReadLeavesNothing) {
    ParticleFile f;
    ParticleFileReader reader;
    // The failure comes late on purpose: an atlas, a folder and a complete emitter have been read
    // when "rate", which is no statement inside a folder, turns up on the sixth line. All of them
    // must be gone afterwards.
    ASSERT_FALSE(reader.Read("ptc 1\natlas a.png 4 4\nfolder f\nemitter e\nend\nrate\n", f));
    EXPECT_TRUE(f.atlases.empty());
    // The one that remains is the root.
    EXPECT_EQ(f.folders.size(), 1u);
    EXPECT_TRUE(f.emitters.empty());
    EXPECT_NE(reader.Error().find("line 6"), std::string::npos) << reader.Error();
}

TEST(ParticleFileReader, NullDataIsAFailedOpen) {
    // Needed although its Open is not used: it catches the log line that is counted below.
    magic_test::Files files;
    EXPECT_LE(Magic_OpenFileInMemory(nullptr, 10), 0);
    EXPECT_EQ(magic_test::LogLines().size(), 1u);
}

}  // namespace
