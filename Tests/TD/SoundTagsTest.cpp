// The sound sheet's lines as tags, tags played through a recording audio
// layer at the profile's volume (samples decoded by the audio library under
// SDL's dummy driver), music at the profile's music volume, and the
// singletons that must outlive the tags at exit.
#include <algorithm>

#include "Core/Base/SingletoneBase.h"
#include "Core/Resource/ResourceManager.h"
#include "Platform/Bass/Bass.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/Sound.h"
#include "Source/TD/SoundSystem.h"
#include "Source/TD/SoundTags.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Tests/Core/File/DataFolderFixture.h"
#include "Tests/Platform/Bass/BassFixtures.h"
#include "Tests/TD/ProfileTestSupport.h"
#include "Tests/TD/TDTestSupport.h"

namespace tq {
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SoundSheetLine. The bars make stray blanks and empty fields visible when a comparison fails.
void PrintTo(const SoundSheetLine& l, std::ostream* out) {
    *out << "{" << l.name << "|" << l.file << "|" << l.volume << "|" << l.group << "}";
}
}  // namespace tq

namespace {

using Lines = std::vector<std::string>;

// One row of the parser table: a sheet's text and the lines expected from it, in file order.
struct SheetCase {
    const char* name = "";
    std::string text = {};
    std::vector<tq::SoundSheetLine> lines = {};
};

// clang-format off
const SheetCase kSheetCases[] = {
    {.name = "all five fields", .text = "simple;click.ogg;0.5;2;9\n",
     .lines = {{"simple", "click.ogg", 0.5f, 2}}},
    {.name = "a comment defines nothing whatever its fields",
     .text = "#simple;click.ogg;1;1;1\n# ;x\nbuy;coin\n", .lines = {{"buy", "coin", 0.0f, 0}}},
    {.name = "spaces go before the split, blanks and tabs at the ends of fields",
     .text = "  build Tower ; build .ogg\t;\t0.25 ; 3 \n", .lines = {{"buildTower", "build.ogg", 0.25f, 3}}},
    {.name = "empty lines are skipped and Windows line ends read the same",
     .text = "\n\r\nwin;fanfare\r\n\n  \t\nlose;sad;1\r\n",
     .lines = {{"win", "fanfare", 0.0f, 0}, {"lose", "sad", 1.0f, 0}}},
    {.name = "fewer fields and empty ones",
     .text = "solo\nsilent;\nodd;;;7\n",
     .lines = {{"solo", "", 0.0f, 0}, {"silent", "", 0.0f, 0}, {"odd", "", 0.0f, 7}}},
    {.name = "unreadable numbers read 0, a decimal comma ends the number",
     .text = "a;f;loud;many\nb;f;0,5;2x\n", .lines = {{"a", "f", 0.0f, 0}, {"b", "f", 0.0f, 2}}},
    {.name = "the same name twice is kept twice, in file order",
     .text = "simple;;1\nsimple;click\n", .lines = {{"simple", "", 1.0f, 0}, {"simple", "click", 0.0f, 0}}},
    {.name = "no text, no tags", .text = "", .lines = {}},
};
// clang-format on

TEST(SoundSheet, LinesBecomeTags) {
    // Whole vectors are compared, so a missing, extra or reordered line fails just as a wrong
    // field does.
    for (const SheetCase& c : kSheetCases) EXPECT_EQ(tq::ParseSoundSheet(c.text), c.lines) << c.name;
}

class SoundTagsTest : public testfile::DataFolder {
protected:
    // Run once for the suite, ahead of the first SetUp, because a sheet loaded in a test decodes
    // its samples straight away.
    static void SetUpTestSuite() {
        // The samples are decoded by the library itself, which needs its output.
        BASS_Init(-1, 44100, 0, nullptr, nullptr);
    }

    // Order matters: the base fixture comes before the first Put, the fresh user folder before the
    // profiles are loaded, and the recording layer before a test loads a sheet, since loading
    // already creates channels.
    void SetUp() override {
        testfile::DataFolder::SetUp();
        userFolder = tdtest::UseFreshUserFolder("tags");
        gFeatureFlags = TDFeatureFlags();
        file::Profiles::GetInstance()->Load();
        progress = std::make_unique<ProfileProgress>(&host);
        SoundSystem::useAudioLayer(&audio);
        const std::vector<std::uint8_t> wav = basstest::LevelsWav({{50, 1000}});
        const std::string bytes(wav.begin(), wav.end());
        Put("td/data/sound/click.wav", bytes);
        Put("td/data/sound/build.ogg", std::string());  // holds no sound
        Put("td/data/sound/coin", bytes);
        // The music files hold plain words rather than sound. The same words name the tracks in
        // the recorded lines.
        Put("music/menu", "menu");
        Put("music/level", "level");
    }
    void TearDown() override {
        // The tags go before the sound system, the same order the last test demands at exit.
        // Deleting null does nothing, so a test that never created one of them is fine. The layer
        // is taken away last, because it is a member of this fixture and must not stay registered
        // once the fixture is destroyed.
        delete tq::SoundTags::PeekInstance();
        delete SoundSystem::PeekInstance();
        SoundSystem::useAudioLayer(nullptr);
        gFeatureFlags = TDFeatureFlags();
        testfile::DataFolder::TearDown();
    }

    // Writes the sheet to disk and reads it back through the singleton. The result is owned by the
    // singleton and deleted in TearDown, so a test must not delete it.
    tq::SoundTags* load(const std::string& sheet) {
        Put("td/sounds_sheet.csv", sheet);
        tq::SoundTags* tags = tq::SoundTags::GetInstance();
        EXPECT_TRUE(tags->Load(u"td/sounds_sheet.csv"));
        return tags;
    }
    // The recorder's name for a tag's channel, used to build the expected lines. A tag without a
    // sound object and one whose channel is 0 both give "none"; an index out of range throws.
    std::string channelOf(tq::SoundTags* tags, std::size_t index) {
        const Sound* sound = tags->getTags().at(index)->sound.get();
        return sound != nullptr && sound->getChannel() != 0 ? audio.nameOf(sound->getChannel()) : "none";
    }

    std::filesystem::path userFolder;
    // Declared ahead of progress, which is given its address: members are destroyed in reverse
    // order, so the host outlives it.
    tdtest::FakeHost host;
    std::unique_ptr<ProfileProgress> progress;
    tdtest::RecordingAudioLayer audio;
};

TEST_F(SoundTagsTest, ATagPlaysTheFirstLineWithAFileAndRestartsInsteadOfLayering) {
    // The comment line makes no tag, which leaves index 0 for the "simple" without a file, 1 for
    // the one with click, 2 for build and 3 for coin.
    tq::SoundTags* tags =
        load("#simple;coin\nsimple;;1\nsimple;click ;0.5;3\nbuildTower;build\nbuySpot;coin\n");
    ASSERT_EQ(tags->getTags().size(), 4u);
    const std::string click = channelOf(tags, 1);
    EXPECT_EQ(channelOf(tags, 0), "none");
    EXPECT_EQ(channelOf(tags, 2), "none");  // a file that holds no sound
    EXPECT_NE(channelOf(tags, 3), "none");  // found without an extension
    // The sheet's volume is kept on the tag but isn't what gets played: the lines expected below
    // say 1, the volume used while no profile progress is set.
    EXPECT_EQ(tags->getTags()[1]->volume, 0.5f);
    EXPECT_EQ(tags->getTags()[1]->group, 3);
    // Taking the record empties it, so what loading did doesn't mix with what Play does.
    audio.take();

    EXPECT_TRUE(tags->Play(u"simple"));
    EXPECT_TRUE(tags->Play(u"simple"));
    // Both starts name the same channel. Layered playback would show a second one.
    EXPECT_EQ(audio.take(),
              (Lines{"volume " + click + " 1", "play " + click, "volume " + click + " 1", "play " + click}));
}

TEST_F(SoundTagsTest, PlayAnswersWhetherSomethingStarted) {
    // One tag that plays and three that can't: a file without sound, no file at all, and a file
    // that doesn't exist. The cases add a name not in the sheet and one that differs in its
    // capital, as names are matched by case.
    tq::SoundTags* tags = load("simple;click\nbuildTower;build\nsilent;\nsellTower;missing\n");
    audio.take();
    struct Case {
        const char16_t* tag;
        bool started;
    };
    // clang-format off
    const Case cases[] = {{u"simple", true}, {u"buildTower", false}, {u"silent", false},
                          {u"sellTower", false}, {u"nothing", false}, {u"Simple", false}};
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(tags->Play(c.tag), c.started) << testfile::N(c.tag);
    // Two lines for six calls also shows that a failed Play sends nothing to the audio layer.
    EXPECT_EQ(audio.take().size(), 2u);  // the volume and the start of "simple"
    EXPECT_TRUE(LogMentions("td/data/sound/build"));
}

TEST_F(SoundTagsTest, TagsPlayAtTheProfilesVolumeFromTheNextSoundOn) {
    tq::SoundTags* tags = load("simple;click\n");
    tags->setProgress(progress.get());
    const std::string click = channelOf(tags, 0);
    progress->setSoundVolume(0.25f);
    audio.take();
    tags->Play(u"simple");
    progress->setSoundVolume(0.75f);
    tags->Play(u"simple");
    // The volume is read from the progress at each Play. Changing it sends nothing by itself, so
    // no volume line stands between the first play and the second sound's own.
    EXPECT_EQ(audio.take(), (Lines{"volume " + click + " 0.25", "play " + click, "volume " + click + " 0.75",
                                   "play " + click}));
}

TEST_F(SoundTagsTest, MusicLoopsAtTheProfilesMusicVolume) {
    // An empty sheet still loads successfully, and music needs no tag.
    tq::SoundTags* tags = load("");
    tags->setProgress(progress.get());
    progress->setMusicVolume(0.5f);
    audio.take();
    tags->PlayMusic(u"music/menu");
    EXPECT_EQ(SoundSystem::GetInstance()->getPlaylist(), Lines{"music/menu"});
    EXPECT_EQ(audio.take(), (Lines{"open menu", "volume menu 0.5", "play menu", "sync menu end"}));
    // The same track again goes on; another one fades the first out.
    tags->PlayMusic(u"music/menu");
    tags->PlayMusic(u"music/level");
    // The repeated track leaves just a volume line, with no new open or play. The other adds a
    // volume line, a slide to 0 over 1000 ms and a sync for the slide's end; "level" isn't opened
    // yet.
    EXPECT_EQ(audio.take(),
              (Lines{"volume menu 0.5", "volume menu 0.5", "slide menu 0 1000", "sync menu slide"}));
    // The recorder ends the fade by hand, and deliverSyncs passes that on to the sound system,
    // which then moves to the waiting track.
    audio.endSlide("menu");
    SoundSystem::GetInstance()->deliverSyncs();
    EXPECT_EQ(SoundSystem::GetInstance()->getCurrentMusic(), "music/level");
}

TEST_F(SoundTagsTest, ClearAndReloadStopEveryChannel) {
    tq::SoundTags* tags = load("simple;click\nbuySpot;coin\n");
    // Built before the reload, since the channels can't be looked up once the tags are gone.
    const Lines stops = {"stop " + channelOf(tags, 0), "stop " + channelOf(tags, 1)};
    audio.take();
    // No such sheet was written, and the old tags are dropped all the same. Their channels stop in
    // tag order.
    tags->Load(u"td/none.csv");
    EXPECT_TRUE(tags->getTags().empty());
    EXPECT_EQ(audio.take(), stops);
}

// Every singleton goes before what it holds: the tags before the sound system
// and the samples' resource manager, the sound system before the manager.
TEST_F(SoundTagsTest, TeardownOrderPutsTheTagsFirst) {
    // Loading a sheet with a real sample brings the tags, the sound system and the resource
    // manager into being, so all three can be looked up.
    load("simple;click\n");
    base::SingletoneBase::SortByDependencies();
    const auto& order = base::SingletoneBase::GetRegistry();
    // Place in the sorted registry, where a lower one is torn down earlier. Something not
    // registered gets the registry's size, beyond all real places.
    auto at = [&order](base::SingletoneBase* s) {
        return std::find(order.begin(), order.end(), s) - order.begin();
    };
    EXPECT_LT(at(tq::SoundTags::PeekInstance()), at(SoundSystem::PeekInstance()));
    EXPECT_LT(at(SoundSystem::PeekInstance()), at(resource::ResourceManager::PeekInstance()));
    EXPECT_LT(at(tq::SoundTags::PeekInstance()), at(resource::ResourceManager::PeekInstance()));
}

}  // namespace
