// The music state machine over the real audio layer under SDL's dummy
// driver: fades take their time while the game's frames deliver the
// notifications, playlists loop, and asking for the fading track keeps it.
#include <chrono>
#include <functional>
#include <thread>

#include "Source/TD/SoundSystem.h"
#include "Tests/Core/File/DataFolderFixture.h"
#include "Tests/Platform/Bass/BassFixtures.h"

namespace {

class SoundSystemDriverTest : public testfile::DataFolder {
protected:
    void SetUp() override {
        testfile::DataFolder::SetUp();
        SoundSystem::useAudioLayer(nullptr);
        system = std::make_unique<SoundSystem>();
        writeTrack("long.wav", 4000, 6000);
        writeTrack("other.wav", 4000, 3000);
        writeTrack("short.wav", 120, 6000);
    }
    void TearDown() override {
        system.reset();
        testfile::DataFolder::TearDown();
    }
    void writeTrack(const std::string& name, int ms, std::int16_t level) {
        const std::vector<std::uint8_t> wav = basstest::LevelsWav({{ms, level}});
        Put(name, std::string(wav.begin(), wav.end()));
    }
    // Frames of the game: the notifications delivered every 10 ms until the
    // condition holds (or the timeout passes); whether it held.
    bool framesUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            system->deliverSyncs();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }
    std::unique_ptr<SoundSystem> system;
};

TEST_F(SoundSystemDriverTest, ASwitchFadesTheOldTrackOutBeforeTheNextStarts) {
    system->playMusic("long.wav");
    ASSERT_NE(system->getMusicChannel(), 0u);
    system->playMusic("other.wav");
    EXPECT_TRUE(system->isFading());
    EXPECT_EQ(system->getCurrentMusic(), "long.wav");
    EXPECT_EQ(system->getNextMusic(), "other.wav");
    // Still the old track a few frames into the fade.
    EXPECT_FALSE(framesUntil([&] { return system->getCurrentMusic() != "long.wav"; }, 200));
    ASSERT_TRUE(framesUntil([&] { return system->getCurrentMusic() == "other.wav"; }));
    EXPECT_FALSE(system->isFading());
    EXPECT_NE(system->getMusicChannel(), 0u);
}

TEST_F(SoundSystemDriverTest, AOneEntryPlaylistLoopsItsTrack) {
    system->setPlaylist({"short.wav"});
    system->playMusic("short.wav");
    const std::uint32_t first = system->getMusicChannel();
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(
        framesUntil([&] { return system->getMusicChannel() != first && system->getMusicChannel() != 0; }));
    EXPECT_EQ(system->getCurrentMusic(), "short.wav");
}

TEST_F(SoundSystemDriverTest, WithoutAPlaylistATrackPlaysOnce) {
    system->playMusic("short.wav");
    const std::uint32_t channel = system->getMusicChannel();
    ASSERT_NE(channel, 0u);
    // It ends by itself; nothing follows, and it can be asked for again.
    EXPECT_FALSE(framesUntil([&] { return system->getMusicChannel() != channel; }, 600));
    system->playMusic("short.wav");
    EXPECT_EQ(system->getMusicChannel(), channel);
}

TEST_F(SoundSystemDriverTest, AskingForTheFadingTrackKeepsItAndTheOtherNeverStarts) {
    system->setPlaylist({"long.wav"});
    system->playMusic("long.wav");
    const std::uint32_t channel = system->getMusicChannel();
    system->playMusic("other.wav");
    system->playMusic("long.wav");
    EXPECT_FALSE(system->isFading());
    EXPECT_FALSE(framesUntil([&] { return system->getCurrentMusic() != "long.wav"; }, 1500));
    EXPECT_EQ(system->getMusicChannel(), channel);
}

}  // namespace
