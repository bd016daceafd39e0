// The music state machine against a recording audio layer: what the sound
// system asks of the library, in order, for each road through fades,
// playlists, end notifications and missing files; the stream's file
// callbacks; the seek answer and the file closed after a refused stream.
#include <dirent.h>

#include <functional>
#include <string>
#include <vector>

#include "Core/Base/MemoryStream.h"
#include "Source/TD/Sound.h"
#include "Source/TD/SoundSystem.h"
#include "Tests/Core/File/DataFolderFixture.h"
#include "Tests/TD/TDTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the real SoundSystem over a recording layer. Each request to the library becomes a line of
// text, and the tests move time along by hand by ending tracks and slides and delivering the
// notifications.
class SoundSystemTest : public testfile::DataFolder {
protected:
    void SetUp() override {
        testfile::DataFolder::SetUp();
        // Installed before the SoundSystem is built, because its constructor already calls the
        // library.
        SoundSystem::useAudioLayer(&audio);
        system = std::make_unique<SoundSystem>();
        // Throws away the constructor's calls, so that a test's log starts empty.
        audio.take();
    }
    void TearDown() override {
        // The destructor may still stop and free music, so it has to run while the recording layer
        // is in place.
        system.reset();
        SoundSystem::useAudioLayer(nullptr);
        testfile::DataFolder::TearDown();
    }

    // Each music file holds its own name, which the recording layer reads back.
    void writeMusic(const std::vector<std::string>& names) {
        for (const std::string& name : names) Put(name, name);
    }

    // Steps: "play NAME" ("play" alone stops), "end NAME" (the track plays to
    // its end), "fade-end NAME" (its slide ends), "deliver", "volume V".
    // Each step is written into the log before what it caused.
    Lines run(const Lines& steps) {
        // The result mixes the steps with the calls they caused, so a comparison checks what was
        // asked, in which order and by which step.
        Lines out;
        for (const std::string& step : steps) {
            out.push_back("> " + step);
            const std::string verb = step.substr(0, step.find(' '));
            // Without the check for a missing blank, npos + 1 would wrap to 0, and "play" alone
            // would ask for a track named play instead of stopping.
            const std::string arg =
                step.find(' ') == std::string::npos ? "" : step.substr(step.find(' ') + 1);
            if (verb == "play") system->playMusic(arg);
            if (verb == "end") audio.endTrack(arg);
            if (verb == "fade-end") audio.endSlide(arg);
            if (verb == "deliver") system->deliverSyncs();
            if (verb == "volume") system->setMusicVolume(std::stof(arg));
            // Emptied after each step, so a call is listed under the step that made it.
            for (const std::string& call : audio.take()) out.push_back(call);
        }
        return out;
    }

    // Declared before the system, so it is also destroyed after it, should TearDown not have done
    // its work.
    tdtest::RecordingAudioLayer audio;
    std::unique_ptr<SoundSystem> system;
};

TEST_F(SoundSystemTest, OpensTheDefaultOutput) {
    // SetUp has thrown away the first constructor's calls, so a second system is built to see
    // them. The old one has no music, and the log shows that its destructor asks for nothing.
    system.reset();
    system = std::make_unique<SoundSystem>();
    EXPECT_EQ(audio.take(), (Lines{"init -1 44100", "config 34 4"}));
    EXPECT_EQ(system->getMusicVolume(), 1.0f);
    EXPECT_EQ(system->getSoundVolume(), 1.0f);
}

// One road through the state machine. The empty defaults let a row name just the fields it needs.
// Lines of expected that begin with "> " are steps, and those after them are the calls they
// caused; current and next describe the state at the end.
struct MusicCase {
    const char* name = "";
    Lines playlist = {};
    Lines steps = {};
    Lines expected = {};
    std::string current = {};
    std::string next = {};
};

// clang-format off
const MusicCase kMusicCases[] = {
    {.name = "a track from silence plays once without a playlist",
     .steps = {"play menu", "end menu", "deliver"},
     .expected = {"> play menu", "open menu", "volume menu 1", "play menu",
                  "> end menu", "> deliver"},
     .current = "menu"},
    {.name = "the track already playing goes on",
     .steps = {"play menu", "play menu"},
     .expected = {"> play menu", "open menu", "volume menu 1", "play menu", "> play menu"},
     .current = "menu"},
    {.name = "a track that stopped starts again from its beginning",
     .steps = {"play menu", "end menu", "play menu"},
     .expected = {"> play menu", "open menu", "volume menu 1", "play menu", "> end menu",
                  "> play menu", "play menu"},
     .current = "menu"},
    {.name = "a one-entry playlist loops the track",
     .playlist = {"menu"},
     .steps = {"play menu", "end menu", "deliver"},
     .expected = {"> play menu", "open menu", "volume menu 1", "play menu", "sync menu end",
                  "> end menu", "> deliver", "deliver menu end", "stop menu", "free menu",
                  "open menu", "volume menu 1", "play menu", "sync menu end"},
     .current = "menu", .next = "menu"},
    {.name = "a playlist goes on with the entry after the track, then wraps",
     .playlist = {"a", "b", "c"},
     .steps = {"play b", "end b", "deliver", "end c", "deliver"},
     .expected = {"> play b", "open b", "volume b 1", "play b", "sync b end",
                  "> end b", "> deliver", "deliver b end", "stop b", "free b",
                  "open c", "volume c 1", "play c", "sync c end",
                  "> end c", "> deliver", "deliver c end", "stop c", "free c",
                  "open a", "volume a 1", "play a", "sync a end"},
     .current = "a", .next = "b"},
    {.name = "a switch fades the playing track out first, then the new one starts at full volume",
     .steps = {"play menu", "play level", "fade-end menu", "deliver"},
     .expected = {"> play menu", "open menu", "volume menu 1", "play menu",
                  "> play level", "slide menu 0 1000", "sync menu slide",
                  "> fade-end menu", "> deliver", "deliver menu slide", "stop menu", "free menu",
                  "open level", "volume level 1", "play level"},
     .current = "level"},
    {.name = "switching again during the fade only changes the track that follows",
     .steps = {"play menu", "play level", "play shop", "fade-end menu", "deliver"},
     .expected = {"> play menu", "open menu", "volume menu 1", "play menu",
                  "> play level", "slide menu 0 1000", "sync menu slide", "> play shop",
                  "> fade-end menu", "> deliver", "deliver menu slide", "stop menu", "free menu",
                  "open shop", "volume shop 1", "play shop"},
     .current = "shop"},
    {.name = "asking for the fading track again cancels the fade: menu, level, menu keeps the menu",
     .playlist = {"menu"},
     .steps = {"play menu", "play level", "play menu", "deliver", "end menu", "deliver"},
     .expected = {"> play menu", "open menu", "volume menu 1", "play menu", "sync menu end",
                  "> play level", "slide menu 0 1000", "sync menu slide",
                  "> play menu", "volume menu 1",
                  "> deliver", "deliver menu slide",
                  "> end menu", "> deliver", "deliver menu end", "stop menu", "free menu",
                  "open menu", "volume menu 1", "play menu", "sync menu end"},
     .current = "menu", .next = "menu"},
    {.name = "an end during the fade starts the track asked for",
     .playlist = {"menu"},
     .steps = {"play menu", "play level", "end menu", "deliver"},
     .expected = {"> play menu", "open menu", "volume menu 1", "play menu", "sync menu end",
                  "> play level", "slide menu 0 1000", "sync menu slide",
                  "> end menu", "> deliver", "deliver menu end", "stop menu", "free menu",
                  "open level", "volume level 1", "play level", "sync level end"},
     .current = "level", .next = "menu"},
    {.name = "an empty name stops at once, without a fade",
     .steps = {"play menu", "play"},
     .expected = {"> play menu", "open menu", "volume menu 1", "play menu", "> play", "stop menu",
                  "free menu"},
     .current = ""},
    {.name = "a missing file asked for while a track plays fades it out into silence",
     .steps = {"play menu", "play missing", "fade-end menu", "deliver"},
     .expected = {"> play menu", "open menu", "volume menu 1", "play menu",
                  "> play missing", "slide menu 0 1000", "sync menu slide",
                  "> fade-end menu", "> deliver", "deliver menu slide", "stop menu", "free menu"},
     .current = ""},
    {.name = "after a missing file the stopped track can be asked for again",
     .steps = {"play menu", "end menu", "play missing", "play menu"},
     .expected = {"> play menu", "open menu", "volume menu 1", "play menu", "> end menu",
                  "> play missing", "stop menu", "free menu",
                  "> play menu", "open menu", "volume menu 1", "play menu"},
     .current = "menu"},
    {.name = "the volume set during a fade leaves the fade running and applies to the next track",
     .steps = {"play menu", "play level", "volume 0.25", "fade-end menu", "deliver", "volume 0.5"},
     .expected = {"> play menu", "open menu", "volume menu 1", "play menu",
                  "> play level", "slide menu 0 1000", "sync menu slide", "> volume 0.25",
                  "> fade-end menu", "> deliver", "deliver menu slide", "stop menu", "free menu",
                  "open level", "volume level 0.25", "play level", "> volume 0.5", "volume level 0.5"},
     .current = "level"},
    {.name = "a stale notification of a replaced track is ignored",
     .playlist = {"menu"},
     .steps = {"play menu", "end menu", "play", "deliver"},
     .expected = {"> play menu", "open menu", "volume menu 1", "play menu", "sync menu end",
                  "> end menu", "> play", "stop menu", "free menu", "> deliver"},
     .current = "", .next = "menu"},
};
// clang-format on

class MusicRoads : public SoundSystemTest, public testing::WithParamInterface<MusicCase> {};

// An end notification is asked for only when there is a playlist, so without one a finished track
// stays current in silence. A switch slides the old track to 0 over 1000 ms and waits for the
// slide's notification before it frees that track and opens the next. Going back to the fading
// track sets its volume again, and the slide's late notification is delivered but changes nothing.
TEST_P(MusicRoads, AsksTheLibraryInThisOrder) {
    const MusicCase& c = GetParam();
    // The name "missing" is left out on purpose: its rows need a file that is not there.
    writeMusic({"menu", "level", "shop", "a", "b", "c"});
    // Set before the first step, because the playlist decides whether a track asks for its end
    // notification when it starts.
    system->setPlaylist(c.playlist);
    EXPECT_EQ(run(c.steps), c.expected);
    EXPECT_EQ(system->getCurrentMusic(), c.current);
    // Rows without a playlist make no claim about the next track. With a, b, c and a start at b,
    // two ends lead through c to a, which leaves b as next.
    if (!c.playlist.empty()) {
        EXPECT_EQ(system->getNextMusic(), c.next);
    }
    // A channel exists exactly when a track is current. A track that has played to its end still
    // counts.
    EXPECT_EQ(system->getMusicChannel() != 0, !c.current.empty());
}

INSTANTIATE_TEST_SUITE_P(SoundSystem, MusicRoads, testing::ValuesIn(kMusicCases),
                         [](const testing::TestParamInfo<MusicCase>& info) {
                             // Test names may not hold blanks or punctuation, so the rows'
                             // sentences cannot serve. The number is the row's place in the table,
                             // and a row put in the middle renumbers those after it.
                             return "case" + std::to_string(info.index);
                         });

// Without a fade there is no notification to wait for, so the switch has to happen inside
// playMusic itself. Both ways of losing the fade are tried in turn.
TEST_F(SoundSystemTest, AFadeTheLibraryRefusesSwitchesAtOnce) {
    writeMusic({"menu", "level"});
    system->playMusic("menu");
    // Drops the calls that started the menu, since run would otherwise list them under its first
    // step.
    audio.take();
    audio.failSlide = true;
    EXPECT_EQ(run({"play level"}), (Lines{"> play level", "slide menu 0 1000 refused", "stop menu",
                                          "free menu", "open level", "volume level 1", "play level"}));
    audio.failSlide = false;
    // Here the slide is accepted but its notification is not. Waiting would leave the old track
    // current at volume 0 for good, so it is stopped and the next one started at once.
    audio.failSetSync = true;
    EXPECT_EQ(run({"play menu"}),
              (Lines{"> play menu", "slide level 0 1000", "sync level slide refused", "stop level",
                     "free level", "open menu", "volume menu 1", "play menu"}));
    EXPECT_FALSE(system->isFading());
}

// Counts the entries of the process's descriptor folder. The two dot entries and the folder's own
// descriptor are counted as well, so a number means something only beside another one taken in the
// same way.
int OpenFileCount() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir) != nullptr) ++count;
        // Left open, the folder would itself raise the next count by one.
        closedir(dir);
    }
    return count;
}

// The music file is opened before the library is asked for a stream, so a refusal must close it
// again. The descriptor count shows that nothing stays open.
TEST_F(SoundSystemTest, ARefusedStreamClosesItsFileAndKeepsSilence) {
    writeMusic({"menu"});
    audio.failCreate = true;
    const int before = OpenFileCount();
    EXPECT_EQ(run({"play menu"}), (Lines{"> play menu", "open menu refused"}));
    EXPECT_EQ(OpenFileCount(), before);
    // The refused track must not be left as current, or the next request would take it for one
    // already known and open nothing.
    EXPECT_EQ(system->getCurrentMusic(), "");
    EXPECT_TRUE(LogMentions("cannot be played"));
    // Once the library takes it, the same track can be asked for again.
    audio.failCreate = false;
    EXPECT_EQ(run({"play menu"}), (Lines{"> play menu", "open menu", "volume menu 1", "play menu"}));
}

// A playing track is stopped and freed once, in that order, with no fade: nobody would be left to
// receive its notification.
TEST_F(SoundSystemTest, TheDestructorStopsAndFreesTheMusic) {
    writeMusic({"menu"});
    system->playMusic("menu");
    audio.take();
    system.reset();
    EXPECT_EQ(audio.take(), (Lines{"stop menu", "free menu"}));
}

// Both calls go to the output as a whole and work with no music playing.
TEST_F(SoundSystemTest, PauseAndResumeTheWholeOutput) {
    system->pause();
    system->resume();
    EXPECT_EQ(audio.take(), (Lines{"pause", "start"}));
}

TEST_F(SoundSystemTest, ASampleThatCannotLoadGivesASilentSound) {
    // The caller owns the sound that createSound returns.
    std::unique_ptr<Sound> sound(system->createSound("td/data/sound/none"));
    ASSERT_NE(sound, nullptr);
    // The failure shows as channel 0 and not as a null sound, so a caller can still use the
    // object: play answers false and asks nothing of the library.
    EXPECT_EQ(sound->getChannel(), 0u);
    EXPECT_FALSE(sound->play(1.0f));
    EXPECT_TRUE(audio.take().empty());
    EXPECT_TRUE(LogMentions("td/data/sound/none"));
}

// The file callbacks of a music stream over a 10-byte stream.
TEST(SoundSystemFileProcs, SeekSucceedsWhereverTheStreamCanBe) {
    // The callbacks take the stream as their user pointer, so they can be tried without a sound
    // system or a library.
    base::MemoryStream stream;
    const char bytes[] = "0123456789";
    stream.Write(bytes, 10);
    const AudioLayer::FileProcs& procs = SoundSystem::kMusicFileProcs;
    // Offsets 0 to 10 are valid, as the end itself is a place to stand, and 11 is past it. The two
    // huge ones must be refused at their full 64 bits: cut to 32 bits, 0x100000000 would become 0
    // and pass.
    struct SeekCase {
        std::uint64_t offset;
        int answer;
    };
    // clang-format off
    const SeekCase cases[] = {{0, 1}, {5, 1}, {9, 1}, {10, 1}, {11, 0},
                              {0x100000000ull, 0}, {~0ull, 0}};
    // clang-format on
    for (const SeekCase& c : cases) EXPECT_EQ(procs.seek(c.offset, &stream), c.answer) << c.offset;
    EXPECT_EQ(procs.length(&stream), 10u);
    // The seeks above have moved the position, so it is set afresh before reading.
    ASSERT_EQ(procs.seek(4, &stream), 1);
    char buffer[8] = {};
    // From 4 there are 6 bytes left of 10, so a request for 8 gives a short count and no error.
    EXPECT_EQ(procs.read(buffer, 8, &stream), 6u);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    procs.close(&stream);  // the sound system deletes the stream itself
    // The stream can still be used after close, which shows that the callback did not delete it.
    EXPECT_EQ(stream.GetSize(), 10u);
}

}  // namespace
