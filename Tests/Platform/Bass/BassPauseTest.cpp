#include <gtest/gtest.h>

#include "Tests/Platform/Bass/BassFixtures.h"

namespace basstest {
namespace {

// Also right after the output opens, when SDL's tick count is still 0.
TEST_F(BassTest, PausedOutputHoldsItsChannels) {
    HCHANNEL channel = ChannelOf(LevelsWav({{250, 1000}}));
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    ASSERT_TRUE(BASS_Pause());
    ASSERT_TRUE(BASS_Pause());
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PAUSED_DEVICE);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PAUSED_DEVICE);  // it does not run out
    ASSERT_TRUE(BASS_Start());
    ASSERT_TRUE(BASS_Start());
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING);
    EXPECT_TRUE(WaitFor([&] { return BASS_ChannelIsActive(channel) == BASS_ACTIVE_STOPPED; }));
}

TEST_F(BassTest, ChannelsStartedWhilePausedStartOnResume) {
    HCHANNEL channel = ChannelOf(LevelsWav({{100, 1000}}));
    MemoryFile file(LevelsWav({{100, 1000}}));
    HSTREAM stream = file.Create();
    SyncRecorder ends;
    BASS_ChannelSetSync(channel, BASS_SYNC_END, 0, &SyncRecorder::Proc, &ends);
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, &SyncRecorder::Proc, &ends);
    ASSERT_TRUE(BASS_Pause());
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PAUSED_DEVICE);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PAUSED_DEVICE);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(BASS_DeliverSyncs(), 0u);
    ASSERT_TRUE(BASS_Start());
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
    EXPECT_EQ(PumpUntil(2), 2u);
    BASS_StreamFree(stream);
}

TEST_F(BassTest, StoppedWhilePausedStaysStopped) {
    HCHANNEL channel = ChannelOf(LevelsWav({{100, 1000}}));
    ASSERT_TRUE(BASS_Pause());
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    ASSERT_TRUE(BASS_ChannelStop(channel));
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
    ASSERT_TRUE(BASS_Start());
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
}

TEST_F(BassTest, SlidesWaitWhilePaused) {
    HCHANNEL channel = ChannelOf(LevelsWav({{100, 1000}}));
    SyncRecorder slides;
    BASS_ChannelSetSync(channel, BASS_SYNC_SLIDE, 0, &SyncRecorder::Proc, &slides);
    ASSERT_TRUE(BASS_ChannelSlideAttribute(channel, BASS_ATTRIB_VOL, 0.0f, 200));
    ASSERT_TRUE(BASS_Pause());
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(BASS_DeliverSyncs(), 0u);
    ASSERT_TRUE(BASS_Start());
    EXPECT_EQ(PumpUntil(1), 1u);
}

// Nothing is heard while paused; the sound goes on where it was, and one started while paused
// is heard from its very beginning.
TEST_F(BassDiskTest, PauseIsSilentAndLosesNothing) {
    HCHANNEL held = ChannelOf(LevelsWav({{500, 12000}}));
    ASSERT_TRUE(BASS_ChannelPlay(held, TRUE));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_TRUE(BASS_Pause());
    // The pause lasts as long as it really took: a loaded machine oversleeps.
    const auto pausedAt = std::chrono::steady_clock::now();
    HCHANNEL later = ChannelOf(LevelsWav({{60, 4000}, {100, 6000}}));
    ASSERT_TRUE(BASS_ChannelPlay(later, TRUE));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto resumedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(BASS_Start());
    const double pauseMs = std::chrono::duration<double, std::milli>(resumedAt - pausedAt).count();
    ASSERT_TRUE(WaitFor([&] {
        return BASS_ChannelIsActive(held) == BASS_ACTIVE_STOPPED &&
               BASS_ChannelIsActive(later) == BASS_ACTIVE_STOPPED;
    }));
    std::vector<std::int16_t> out = Finish();
    std::size_t ms = kRate / 1000;
    auto alone = Runs(out, 12000, 40, 30 * ms);
    auto gaps = Runs(out, 0, 0, 250 * ms);
    ASSERT_GE(alone.size(), 1u);
    // The held sound stops for the pause: a silent gap of about the pause's length follows it.
    auto gap = std::find_if(gaps.begin(), gaps.end(), [&](auto g) { return g.first > alone[0].first; });
    ASSERT_NE(gap, gaps.end());
    EXPECT_EQ(gap->first, alone[0].first + alone[0].second);
    EXPECT_NEAR(static_cast<double>(gap->second), pauseMs * ms, 60.0 * ms);
    // After the gap both sound together, the later one from its opening level.
    std::size_t resumed = gap->first + gap->second;
    EXPECT_NEAR(Level(out, resumed + 5 * ms, 40 * ms), 16000.0, 200.0);
    EXPECT_NEAR(Level(out, resumed + 75 * ms, 60 * ms), 18000.0, 200.0);
    std::size_t heard = 0;
    for (auto r : Runs(out, 12000, 40, 1)) heard += r.second;
    for (auto r : Runs(out, 16000, 40, 1)) heard += r.second;
    for (auto r : Runs(out, 18000, 40, 1)) heard += r.second;
    EXPECT_NEAR(static_cast<double>(heard), 500.0 * ms, 5.0 * ms);  // all of the held sound
}

}  // namespace
}  // namespace basstest
