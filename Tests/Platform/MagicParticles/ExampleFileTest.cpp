// The example particle file the demo data starts from stays readable and
// holds every emitter the game asks for by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "Tests/Platform/MagicParticles/ParticleTestSupport.h"

namespace {

// Walks the folders depth first and loads what it finds. The map is keyed by the bare name, so of
// two emitters with one name in different folders the later one stays.
void Collect(HM_FILE f, const char* path, std::map<std::string, HM_EMITTER>& out, magic_test::Files& files) {
    Magic_SetCurrentFolder(f, path);
    MAGIC_FIND_DATA find{};
    for (const char* n = Magic_FindFirst(f, &find, 3); n; n = Magic_FindNext(f, &find)) {
        if (find.animate == 0) {
            Collect(f, n, out, files);
        } else {
            out[n] = files.Keep(Magic_LoadEmitter(f, n));
        }
    }
    // Undoes the step into the folder, so the caller's next load by name looks in the right place.
    Magic_SetCurrentFolder(f, "..");
}

TEST(ParticleExampleFile, HoldsTheGamesEmittersAndTheyPlay) {
    const char* root = std::getenv("ZM_SOURCE_DIR");
    if (!root) GTEST_SKIP() << "run through ctest (ZM_SOURCE_DIR)";
    // Opened as binary so that the parser gets the bytes of the file with its line ends unchanged.
    std::ifstream in(std::string(root) + "/Tools/ParticleBaker/fx2.example.ptc", std::ios::binary);
    ASSERT_TRUE(in);
    std::ostringstream text;
    text << in.rdbuf();
    magic_test::Files files;
    const HM_FILE f = files.Open(text.str());
    ASSERT_GT(f, 0) << (magic_test::LogLines().empty() ? "" : magic_test::LogLines()[0]);
    std::map<std::string, HM_EMITTER> emitters;
    Collect(f, "", emitters, files);
    for (const char* name :
         {"build", "upgrade", "damage_h", "active", "active_btn", "active_lvl", "blik_1", "blik_2", "blik_3",
          "blik_4", "blik_6", "mg_00", "portal_1", "blow_bub", "hammer", "t_line"}) {
        // Checked before the lookup below, since operator[] would add a missing name with handle
        // 0.
        ASSERT_TRUE(emitters.count(name)) << name;
        const HM_EMITTER e = emitters[name];
        ASSERT_GT(e, 0) << name;
        Magic_EmitterToInterval1(e, 1.0f, nullptr);
        bool drawn = false;
        // 250 updates of 16 ms are 4 s; the loop ends early at the first live particle.
        for (int i = 0; i < 250 && !drawn; ++i) {
            Magic_Update(e, 16.0);
            drawn = magic_test::Live(e) > 0;
        }
        EXPECT_TRUE(drawn) << name << " shows nothing in its first 4 s";
    }
}

}  // namespace
