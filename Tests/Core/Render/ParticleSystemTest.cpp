// Loading a particle file of ours into the particle system: prototypes by name,
// atlases by number, the settings given to loaded emitters, and failed loads.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Resource/ResourceManager.h"
#include "Platform/MagicParticles/MagicParticles.h"
#include "Tests/Core/File/DataFolderFixture.h"
#include "Tests/Core/Render/ImageFixtures.h"
#include "Tests/Core/Render/ParticleFixture.h"
#include "Tests/Core/Resource/TextureFixture.h"

namespace particletest {
namespace {

using render::ParticleEmitter;

// Collects the prototype names in the order the container yields them. The expected lists rely on
// that being name order: the test file has "warm" before "stepped", yet "stepped" is expected
// first.
std::vector<std::string> Names(const render::ParticleSystem& ps) {
    std::vector<std::string> out;
    for (const auto& entry : ps.GetPrototypes()) {
        out.push_back(entry.first);
    }
    return out;
}

// What the main log wrote since the last clear (one recorder for the process).
std::vector<base::WString>& LogLines() {
    // The recorder is registered on the first call, so anything logged before that is lost. Tests
    // that check the log call LogLines().clear() ahead of the load, which both registers the
    // recorder and drops older lines. The vector is left allocated for the life of the process,
    // because the registered writer keeps its address.
    static std::vector<base::WString>* lines = [] {
        auto* t = new std::vector<base::WString>;
        base::MainLog::GetInstance()->AddTextWriter(new base::LogTextWriter(new testfile::LogRecorder(t)));
        return t;
    }();
    return *lines;
}

// Gives a one-colour picture as the byte string Put takes. Copying by iterators keeps the zero
// bytes inside a PNG, where a conversion from a C string would stop at the first one.
std::string Png(std::uint32_t width, std::uint32_t height, std::uint32_t colour) {
    const fixture::Bytes b =
        fixture::MakePng(width, height, std::vector<std::uint32_t>(width * height, colour));
    return std::string(b.begin(), b.end());
}

// Looks for the text inside each line after conversion to UTF-8, so a text spread over two log
// lines is not found. A match may come from any call since the last clear.
bool LogMentions(const std::string& text) {
    for (const base::WString& line : LogLines()) {
        if (base::ToNarrow(base::ENCODING_UTF8, line).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST_F(ParticleTest, LoadsEveryEmitterOfEveryFolderAndTheAtlasesInOrder) {
    LoadTestFile();
    // The file has five emitters but four names: "dup" is both in "fx/inner" and at the root, and
    // prototypes are keyed by the bare name without its folder.
    EXPECT_EQ(Names(*ps), (std::vector<std::string>{"burst", "dup", "stepped", "warm"}));
    // The system's folder is put in front of the name in the file: "td/fx/" and "a.png" give
    // "td/fx/a.png".
    EXPECT_EQ(loader.paths, (std::vector<std::string>{"td/fx/a.png", "td/fx/b.png"}));
    ASSERT_EQ(ps->GetAtlasCount(), 2u);
    EXPECT_EQ(ps->GetAtlas(0)->GetRootTexture(), loader.textures[0]);
    EXPECT_EQ(ps->GetAtlas(1)->GetRootTexture(), loader.textures[1]);
    EXPECT_EQ(ps->GetAtlas(2), nullptr);
    EXPECT_EQ(ps->GetAtlas(-1), nullptr);

    auto emitter = Create("burst");
    ASSERT_NE(emitter, nullptr);
    const ParticleEmitter* prototype = ps->GetPrototypes().at("burst");
    EXPECT_NE(emitter->GetHandle(), prototype->GetHandle());
    EXPECT_GT(emitter->GetHandle(), 0);
    EXPECT_EQ(emitter->GetPlayState(), ParticleEmitter::STATE_STOPPED);
    EXPECT_TRUE(emitter->HasAtlas());
    // A file read from memory has no name of its own in the library.
    EXPECT_EQ(emitter->GetTextureFile(), "");
    EXPECT_FALSE(emitter->IsRestartPending());

    EXPECT_EQ(ps->CreateEmitter("nothing"), nullptr);
    EXPECT_EQ(ps->CreateEmitter(""), nullptr);
    EXPECT_EQ(ps->CreateEmitter("fx/burst"), nullptr);  // names, not paths

    ps->ReleaseAtlases();
    EXPECT_EQ(ps->GetAtlasCount(), 0u);
    EXPECT_EQ(ps->GetAtlas(0), nullptr);
}

TEST_F(ParticleTest, TheNameIsTriedAsItIsThenWithTheExtension) {
    Put("td/fx/effects.ptc", kParticleFile);
    ps->SetFolder("td/fx/");
    // No file is called just "effects", so the first lookup misses and the load succeeds through
    // "effects.ptc".
    EXPECT_EQ(ps->LoadFile("effects", &render), RESULT_OK);
    EXPECT_EQ(ps->GetPrototypes().size(), 4u);
}

TEST_F(ParticleTest, TheGamesExampleFileLoadsAndItsEmittersPlay) {
    // The test needs this environment variable to find the source tree, and fails rather than
    // skips when it is not set.
    const char* source = std::getenv("ZM_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream in(std::string(source) + "/Tools/ParticleBaker/fx2.example.ptc", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that could not be opened leaves the text empty too, so this check covers a wrong path
    // as well as an empty file.
    ASSERT_FALSE(text.str().empty());
    Put("td/fx/fx2.ptc", text.str());
    ps->SetFolder("td/fx/");
    ASSERT_EQ(ps->LoadFile("fx2.ptc", &render), RESULT_OK);
    EXPECT_EQ(loader.paths, (std::vector<std::string>{"td/fx/fx_atlas.png"}));
    for (const char* name : {"build", "upgrade", "damage_h", "active", "active_btn", "active_lvl", "blik_1",
                             "mg_00", "portal_1", "blow_bub", "hammer", "t_line"}) {
        SCOPED_TRACE(name);
        auto emitter = Create(name);
        ASSERT_NE(emitter, nullptr);
        emitter->SetPosition({512, 384}, MAGIC_POSITION_ATTACHED);
        emitter->Play();
        // Effects start at different times and some are short: look for a frame with particles.
        Drawn d;
        // The count starts at -1, so the loop runs at least once. It ends at the first frame with
        // particles, or after 30 steps of 0.02 s, which is 0.6 s of the effect.
        for (int i = 0; i < 30 && d.count <= 0; ++i) {
            emitter->Update(0.02);
            d = DrawFrame(emitter.get());
        }
        EXPECT_GT(d.count, 0);
        EXPECT_FALSE(d.frame.Draws().empty());
    }
}

TEST_F(ParticleTest, FailedLoadsLeaveNoEmitters) {
    struct Case {
        const char* what;
        std::string file;  // written as td/fx/x.ptc unless empty
        const char* log;
        const char* reason;  // the library's reason, in the log too
    };
    // The "empty" case holds one space because an empty string means that no file is written. The
    // binary case passes its length of 6, since its first byte is zero and a plain C string would
    // come out empty.
    const Case cases[] = {
        {"missing", "", "not found", "not found"},
        {"empty", " ", "not a particle file", "line 1: not a particle file"},
        {"wrong version", "ptc 9\n", "not a particle file", "first line must be \"ptc 1\""},
        {"cut inside an emitter", "ptc 1\nemitter \"e\"\n  particles\n", "not a particle file",
         "missing \"end\""},
        {"binary", std::string("\x00\xff\x01ptc", 6), "not a particle file", "line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The path is relative to the temporary folder that SetUp made current. Removing it keeps
        // one case from loading the x.ptc of the case before.
        std::filesystem::remove_all("td");
        if (!c.file.empty()) {
            Put("td/fx/x.ptc", c.file);
        }
        NewSystem();
        ps->SetFolder("td/fx/");
        // Several cases expect the same "not a particle file" text, so a line left from an earlier
        // case would make a later one pass wrongly.
        LogLines().clear();
        EXPECT_EQ(ps->LoadFile("x.ptc", &render), RESULT_FAIL);
        EXPECT_TRUE(ps->GetPrototypes().empty());
        EXPECT_EQ(ps->GetAtlasCount(), 0u);
        // "e" is the emitter of the cut file: one that was begun before the error must not be
        // available afterwards.
        EXPECT_EQ(ps->CreateEmitter("e"), nullptr);
        EXPECT_TRUE(LogMentions(c.log));
        EXPECT_TRUE(LogMentions(c.reason)) << c.reason;
    }
}

// A file manager that finds files but whose streams cannot be opened (a file
// removed or locked between the lookup and the open).
class NoStreams : public file::FileManager {
public:
    // Only opening is overridden. Lookups keep the base behaviour, so the load gets past "not
    // found" and reaches the failed open.
    base::Stream* OpenStream(const base::WString&) override { return nullptr; }
};

TEST_F(ParticleTest, AFileWhoseStreamCannotBeOpenedIsAFailedLoad) {
    Put("td/fx/test.ptc", kParticleFile);
    // The existing manager must go first, because the factory is used when the next instance is
    // made.
    delete file::FileManager::PeekInstance();
    base::Singletone<file::FileManager>::SetFactory([]() -> file::FileManager* { return new NoStreams; });
    ps->SetFolder("td/fx/");
    LogLines().clear();
    const ZMResultEnum result = ps->LoadFile("test.ptc", &render);
    // The replacement manager and its factory are removed before the checks. TearDown deletes the
    // instance but does not reset the factory, so later tests would otherwise get NoStreams as
    // well.
    delete file::FileManager::PeekInstance();
    base::Singletone<file::FileManager>::SetFactory(nullptr);
    EXPECT_EQ(result, RESULT_FAIL);
    EXPECT_TRUE(ps->GetPrototypes().empty());
    EXPECT_TRUE(LogMentions("cannot be opened"));
}

TEST_F(ParticleTest, AFileThatComesShortInItsPackIsAFailedLoad) {
    std::string pack = testfile::PackBytes({{u"fx/test.ptc", kParticleFile}});
    // The last 10 bytes are cut after the pack is built, so its records still describe the full
    // length.
    pack.resize(pack.size() - 10);
    Put("data.dat", pack);
    file::FileManager::GetInstance()->Mount(u"td/", u"data.dat");
    ps->SetFolder("td/fx/");
    LogLines().clear();
    EXPECT_EQ(ps->LoadFile("test.ptc", &render), RESULT_FAIL);
    EXPECT_TRUE(ps->GetPrototypes().empty());
}

TEST_F(ParticleTest, APackServesTheParticleFile) {
    Put("data.dat", testfile::PackBytes({{u"fx/test.ptc", kParticleFile}}));
    // With the pack mounted at "td/", the path "td/fx/test.ptc" is served by the entry
    // "fx/test.ptc". No such file is written to disk here, so the pack is the one source.
    file::FileManager::GetInstance()->Mount(u"td/", u"data.dat");
    ps->SetFolder("td/fx/");
    EXPECT_EQ(ps->LoadFile("test.ptc", &render), RESULT_OK);
    EXPECT_EQ(ps->GetPrototypes().size(), 4u);
}

TEST_F(ParticleTest, AFailedAtlasKeepsItsPlaceAndTheLoadGoesOn) {
    loader.fail.insert("td/fx/a.png");
    LogLines().clear();
    LoadTestFile();
    ASSERT_EQ(ps->GetAtlasCount(), 2u);
    EXPECT_EQ(ps->GetAtlas(0), nullptr);
    ASSERT_NE(ps->GetAtlas(1), nullptr);
    // The fake loader stores textures of successful loads only, so "b.png" is its texture 0 while
    // it stays atlas 1. Particles name their atlas by number, and closing the gap would give them
    // the wrong picture.
    EXPECT_EQ(ps->GetAtlas(1)->GetRootTexture(), loader.textures[0]);
    EXPECT_EQ(ps->GetPrototypes().size(), 4u);
    EXPECT_TRUE(LogMentions("td/fx/a.png"));
}

TEST_F(ParticleTest, WithoutALoaderAtlasesAreTheRenderersImages) {
    texturetest::TextureRender textures;
    Put("td/fx/a.png", Png(64, 32, 0xFF336699u));  // "b.png" is missing
    Put("td/fx/test.ptc", kParticleFile);
    NewSystem();
    ps->SetAtlasLoader(nullptr);
    ps->SetFolder("td/fx/");
    ASSERT_EQ(ps->LoadFile("test", &textures), RESULT_OK);
    ASSERT_EQ(ps->GetAtlasCount(), 2u);
    const render::ImageHandle* atlas = ps->GetAtlas(0);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->GetWidth(), 64);
    EXPECT_EQ(atlas->GetHeight(), 32);
    auto* root = static_cast<texturetest::MemoryTexture*>(atlas->GetRootTexture());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetRender(), &textures);
    EXPECT_EQ(root->pixels.at(0), 0xFF336699u);
    EXPECT_EQ(ps->GetAtlas(1), nullptr);
    // The atlases and the resource manager must go while the local renderer still exists. The
    // particle system itself lasts until TearDown, after that renderer is destroyed.
    ps->ReleaseAtlases();
    delete resource::ResourceManager::PeekInstance();
}

TEST_F(ParticleTest, ALaterEmitterOfTheSameNameReplacesTheEarlierAndUnloadsIt) {
    LoadTestFile();
    // "fx/inner/dup" (1 particle) comes first, the root's "dup" (4) later.
    auto dup = Create("dup");
    dup->Play();
    dup->Update(0.01);
    // Four particles show that the root's "dup" won; the one in "fx/inner" would give 1.
    EXPECT_EQ(DrawFrame(dup.get()).count, 4);

    // Scanning the file again replaces every prototype; the replaced library
    // emitters are gone.
    const HM_FILE file =
        Magic_OpenFileInMemory(kParticleFile, static_cast<std::uint32_t>(std::strlen(kParticleFile)));
    ASSERT_GT(file, 0);
    std::vector<HM_EMITTER> before;
    for (const auto& entry : ps->GetPrototypes()) {
        // Handles are kept instead of emitter pointers, because the scan replaces the prototypes
        // and the handles can still be passed to the library afterwards.
        before.push_back(entry.second->GetHandle());
    }
    ps->ScanFolder(file, "");
    ASSERT_EQ(ps->GetPrototypes().size(), 4u);
    MAGIC_POSITION where{};
    for (HM_EMITTER handle : before) {
        // Asking for a position serves as a test of existence: the library answers with an error
        // for an emitter that has been unloaded.
        EXPECT_EQ(Magic_GetEmitterPosition(handle, &where), MAGIC_ERROR) << handle;
    }
    for (const auto& entry : ps->GetPrototypes()) {
        EXPECT_EQ(Magic_GetEmitterPosition(entry.second->GetHandle(), &where), MAGIC_SUCCESS);
    }
    // Copies made earlier keep their own library emitters.
    EXPECT_EQ(Magic_GetEmitterPosition(dup->GetHandle(), &where), MAGIC_SUCCESS);
    // The scan left the library at the root.
    EXPECT_NE(Magic_LoadEmitter(file, "warm"), 0);
}

TEST_F(ParticleTest, LoadedEmittersGetTheInterpolationAndLoopSettings) {
    struct Case {
        std::int32_t interpolation;
        bool burstOn;    // the file leaves it on
        bool steppedOn;  // the file switches it off
    };
    // Mode 0 keeps what the file says, 1 switches interpolation on for both emitters, and the
    // other values tried, 2 and -1, switch it off for both.
    const Case cases[] = {{0, true, false}, {1, true, true}, {2, false, false}, {-1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interpolation);
        NewSystem();
        // Both settings are made before the load, since emitters receive them while they are being
        // loaded.
        ps->SetInterpolationMode(c.interpolation);
        ps->SetLoopMode(MAGIC_LOOP);
        LoadTestFile();
        EXPECT_EQ(Magic_IsInterpolationMode(ps->GetPrototypes().at("burst")->GetHandle()), c.burstOn);
        EXPECT_EQ(Magic_IsInterpolationMode(ps->GetPrototypes().at("stepped")->GetHandle()), c.steppedOn);
    }
    // Loop mode 1 for all: "burst" fires again after its interval and never ends.
    auto burst = Create("burst");
    burst->Play();
    // This runs 40 steps of 0.05 s, 2 s in all, well past the 100 ms interval and the 1000 ms life
    // of the longest-lived particles. The system is the one left by the last case, with looping
    // set.
    for (int i = 0; i < 40; ++i) {
        burst->Update(0.05);
    }
    EXPECT_EQ(burst->GetPlayState(), ParticleEmitter::STATE_PLAYING);
}

TEST_F(ParticleTest, DestroyingTheSystemUnloadsThePrototypesButNotTheCopies) {
    LoadTestFile();
    auto copy = Create("burst");
    const HM_EMITTER prototype = ps->GetPrototypes().at("burst")->GetHandle();
    ps->ReleaseAtlases();
    delete ps;
    // Clears the fixture's pointer, which would dangle. TearDown looks the system up through
    // PeekInstance and so finds nothing left to delete.
    ps = nullptr;
    MAGIC_POSITION where{};
    EXPECT_EQ(Magic_GetEmitterPosition(prototype, &where), MAGIC_ERROR);
    EXPECT_EQ(Magic_GetEmitterPosition(copy->GetHandle(), &where), MAGIC_SUCCESS);
    // Drawn without a system, the copy has no atlases: nothing, and no crash.
    copy->Play();
    copy->Update(0.05);
    const Drawn d = DrawFrame(copy.get());
    // A count of 0 rather than the initial -1 shows that the draw ran and reported its result,
    // with every list skipped for want of an atlas.
    EXPECT_EQ(d.count, 0);
    EXPECT_TRUE(d.frame.Draws().empty());
}

}  // namespace
}  // namespace particletest
