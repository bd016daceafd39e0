#include <gtest/gtest.h>

#include <atomic>

#include "Tests/Platform/Bass/BassFixtures.h"

namespace basstest {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

TEST_F(BassTest, EndSyncReachesOnlyThePumpingThread) {
    HCHANNEL channel = ChannelOf(LevelsWav({{80, 1000}}));
    SyncRecorder ends;
    HSYNC sync = BASS_ChannelSetSync(channel, BASS_SYNC_END, 0, &SyncRecorder::Proc, &ends);
    ASSERT_NE(sync, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    ASSERT_TRUE(WaitFor([&] { return BASS_ChannelIsActive(channel) == BASS_ACTIVE_STOPPED; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ends.Count(), 0u);  // nothing is called behind the caller's back
    EXPECT_EQ(PumpUntil(1), 1u);
    ASSERT_EQ(ends.Count(), 1u);
    EXPECT_EQ(ends.events[0].sync, sync);
    EXPECT_EQ(ends.events[0].channel, channel);
    EXPECT_EQ(ends.events[0].data, 0u);
    EXPECT_EQ(ends.events[0].thread, std::this_thread::get_id());
    EXPECT_EQ(BASS_DeliverSyncs(), 0u);  // once only
}

TEST_F(BassTest, StopAndEarlierEndsDoNotFireEndSyncs) {
    HCHANNEL channel = ChannelOf(LevelsWav({{60, 1000}}));
    // An end that came before the sync was set is not the sync's.
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    ASSERT_TRUE(WaitFor([&] { return BASS_ChannelIsActive(channel) == BASS_ACTIVE_STOPPED; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    SyncRecorder ends;
    ASSERT_NE(BASS_ChannelSetSync(channel, BASS_SYNC_END, 0, &SyncRecorder::Proc, &ends), 0u);
    EXPECT_EQ(BASS_DeliverSyncs(), 0u);
    // Stopped and restarted before it ends: only the last run's end fires.
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    ASSERT_TRUE(BASS_ChannelStop(channel));
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    EXPECT_EQ(PumpUntil(1), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(BASS_DeliverSyncs(), 0u);
    EXPECT_EQ(ends.Count(), 1u);
}

// The channel ends while the main thread is busy elsewhere: the end is seen by others at once,
// but the proc waits for the main thread's next pump and then runs there, once.
TEST_F(BassTest, NotificationArrivingWhileTheMainThreadIsBusy) {
    MemoryFile file(LevelsWav({{120, 1000}}));
    HSTREAM stream = file.Create();
    ASSERT_NE(stream, 0u);
    SyncRecorder ends;
    ASSERT_NE(BASS_ChannelSetSync(stream, BASS_SYNC_END | BASS_SYNC_MIXTIME, 0, &SyncRecorder::Proc, &ends),
              0u);
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));

    std::atomic<bool> endSeen{false}, calledMeanwhile{false};
    std::thread watcher([&] {
        endSeen = WaitFor([&] { return BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED; }, 3000);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        calledMeanwhile = ends.Count() != 0;
    });
    // Busy: no pump for a while.
    auto busyUntil = Clock::now() + std::chrono::milliseconds(600);
    volatile std::uint64_t work = 0;
    while (Clock::now() < busyUntil || !endSeen) work = work + 1;
    watcher.join();
    EXPECT_TRUE(endSeen);
    EXPECT_FALSE(calledMeanwhile);
    EXPECT_EQ(BASS_DeliverSyncs(), 1u);
    ASSERT_EQ(ends.Count(), 1u);
    EXPECT_EQ(ends.events[0].thread, std::this_thread::get_id());
    EXPECT_EQ(ends.events[0].channel, stream);
    BASS_StreamFree(stream);
}

TEST_F(BassTest, SlideEndsWithItsSync) {
    HCHANNEL channel = ChannelOf(LevelsWav({{2000, 1000}}));
    SyncRecorder slides;
    ASSERT_NE(
        BASS_ChannelSetSync(channel, BASS_SYNC_SLIDE | BASS_SYNC_MIXTIME, 0, &SyncRecorder::Proc, &slides),
        0u);
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    auto start = Clock::now();
    ASSERT_TRUE(BASS_ChannelSlideAttribute(channel, BASS_ATTRIB_VOL, 0.0f, 300));
    EXPECT_EQ(PumpUntil(1), 1u);
    EXPECT_GE(MsSince(start), 295.0);  // never before its time
    ASSERT_EQ(slides.Count(), 1u);
    EXPECT_EQ(slides.events[0].data, BASS_ATTRIB_VOL);
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING);  // a slide does not stop the channel
}

TEST_F(BassTest, NewSlideReplacesTheRunningOne) {
    HCHANNEL channel = ChannelOf(LevelsWav({{2000, 1000}}));
    SyncRecorder slides;
    ASSERT_NE(BASS_ChannelSetSync(channel, BASS_SYNC_SLIDE, 0, &SyncRecorder::Proc, &slides), 0u);
    auto start = Clock::now();
    // The first slide is far longer than any stall of a loaded machine, so it is
    // still running when the second one comes; only the second one's end counts.
    ASSERT_TRUE(BASS_ChannelSlideAttribute(channel, BASS_ATTRIB_VOL, 0.0f, 60000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(BASS_ChannelSlideAttribute(channel, BASS_ATTRIB_VOL, 0.0f, 300));
    EXPECT_EQ(PumpUntil(1), 1u);
    EXPECT_GE(MsSince(start), 395.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(BASS_DeliverSyncs(), 0u);
}

TEST_F(BassTest, SettingTheVolumeEndsASlide) {
    HCHANNEL channel = ChannelOf(LevelsWav({{100, 1000}}));
    SyncRecorder slides;
    ASSERT_NE(BASS_ChannelSetSync(channel, BASS_SYNC_SLIDE, 0, &SyncRecorder::Proc, &slides), 0u);
    ASSERT_TRUE(BASS_ChannelSlideAttribute(channel, BASS_ATTRIB_VOL, 0.0f, 60000));
    ASSERT_TRUE(BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, 0.3f));
    EXPECT_EQ(BASS_DeliverSyncs(), 1u);
    ASSERT_TRUE(BASS_ChannelSlideAttribute(channel, BASS_ATTRIB_VOL, 1.0f, 0));  // no time: at once
    EXPECT_EQ(BASS_DeliverSyncs(), 1u);
}

// What the game's music switch does from its sync: free the finished channel, start the next one.
TEST_F(BassTest, ProcMayFreeItsChannelAndStartAnother) {
    MemoryFile fileA(LevelsWav({{80, 1000}})), fileB(LevelsWav({{2000, 1000}}));
    HSTREAM a = fileA.Create(), b = 0;
    ASSERT_NE(a, 0u);
    SyncRecorder ends;
    ends.onSync = [&](HSYNC, DWORD channel) {
        EXPECT_TRUE(BASS_StreamFree(channel));
        b = fileB.Create();
        EXPECT_TRUE(BASS_ChannelPlay(b, TRUE));
    };
    // Two syncs fire at the same end; the second is dropped with the channel the first freed.
    ASSERT_NE(BASS_ChannelSetSync(a, BASS_SYNC_END, 0, &SyncRecorder::Proc, &ends), 0u);
    ASSERT_NE(BASS_ChannelSetSync(a, BASS_SYNC_END, 0, &SyncRecorder::Proc, &ends), 0u);
    ASSERT_TRUE(BASS_ChannelPlay(a, TRUE));
    ASSERT_TRUE(WaitFor([&] { return BASS_ChannelIsActive(a) == BASS_ACTIVE_STOPPED; }));
    EXPECT_EQ(PumpUntil(1), 1u);
    EXPECT_EQ(BASS_DeliverSyncs(), 0u);
    EXPECT_EQ(ends.Count(), 1u);
    EXPECT_EQ(fileA.closes, 1);
    EXPECT_EQ(BASS_ChannelIsActive(b), BASS_ACTIVE_PLAYING);
    BASS_StreamFree(b);
}

// The game's music switch: the playing track fades out, a second switch during the fade sets
// another slide and sync, and when the fade ends one proc frees the old track and starts the next.
TEST_F(BassTest, FadeToTheNextTrack) {
    MemoryFile fileA(LevelsWav({{3000, 1000}})), fileB(LevelsWav({{3000, 1000}}));
    HSTREAM a = fileA.Create(), b = 0;
    ASSERT_NE(a, 0u);
    SyncRecorder syncs;
    syncs.onSync = [&](HSYNC, DWORD channel) {
        BASS_ChannelStop(channel);
        BASS_StreamFree(channel);
        b = fileB.Create();
        BASS_ChannelPlay(b, TRUE);
    };
    ASSERT_NE(BASS_ChannelSetSync(a, BASS_SYNC_END, 0, &SyncRecorder::Proc, &syncs), 0u);
    ASSERT_TRUE(BASS_ChannelPlay(a, TRUE));
    auto start = Clock::now();
    auto fade = [&](DWORD ms) {
        ASSERT_TRUE(BASS_ChannelSlideAttribute(a, BASS_ATTRIB_VOL, 0.0f, ms));
        ASSERT_NE(BASS_ChannelSetSync(a, BASS_SYNC_SLIDE | BASS_SYNC_MIXTIME, 0, &SyncRecorder::Proc, &syncs),
                  0u);
        EXPECT_EQ(BASS_DeliverSyncs(), 0u);
    };
    // The first fade is far longer than any stall of a loaded machine, so the
    // second switch always comes during it; an early end of either would show
    // as a proc before the second fade's time.
    fade(60000);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(BASS_DeliverSyncs(), 0u);
    fade(200);
    EXPECT_EQ(PumpUntil(1), 1u);
    EXPECT_GE(MsSince(start), 295.0);
    ASSERT_EQ(syncs.Count(), 1u);
    EXPECT_EQ(syncs.events[0].data, BASS_ATTRIB_VOL);
    EXPECT_EQ(BASS_ChannelIsActive(b), BASS_ACTIVE_PLAYING);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(BASS_DeliverSyncs(), 0u);
    BASS_StreamFree(b);
}

TEST_F(BassTest, SyncsOfAFreedChannelAreDropped) {
    HSAMPLE sample = Load(LevelsWav({{50, 1000}}));
    HCHANNEL channel = BASS_SampleGetChannel(sample, TRUE);
    MemoryFile file(LevelsWav({{50, 1000}}));
    HSTREAM stream = file.Create();
    SyncRecorder ends;
    ASSERT_NE(BASS_ChannelSetSync(channel, BASS_SYNC_END, 0, &SyncRecorder::Proc, &ends), 0u);
    ASSERT_NE(BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, &SyncRecorder::Proc, &ends), 0u);
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    ASSERT_TRUE(WaitFor([&] {
        return BASS_ChannelIsActive(channel) == BASS_ACTIVE_STOPPED &&
               BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(BASS_SampleFree(sample));
    EXPECT_TRUE(BASS_StreamFree(stream));
    EXPECT_EQ(BASS_DeliverSyncs(), 0u);
    EXPECT_EQ(ends.Count(), 0u);
}

TEST_F(BassTest, SetSyncRejectsWhatItCannotDeliver) {
    HCHANNEL channel = ChannelOf(LevelsWav({{50, 1000}}));
    SyncRecorder r;
    struct Case {
        DWORD type;
        SYNCPROC* proc;
        int error;
    } cases[] = {
        {0, &SyncRecorder::Proc, BASS_ERROR_ILLTYPE},                            // position
        {3, &SyncRecorder::Proc, BASS_ERROR_ILLTYPE},                            // meta
        {BASS_SYNC_END | 0x80000000u, &SyncRecorder::Proc, BASS_ERROR_ILLTYPE},  // one-time
        {BASS_SYNC_END, nullptr, BASS_ERROR_ILLPARAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(BASS_ChannelSetSync(channel, c.type, 0, c.proc, &r), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), c.error);
    }
}

// The fade is heard, on a sample channel and on a stream: full at first, about half way through
// the slide, silent after it.
TEST_F(BassDiskTest, SlideIsHeard) {
    std::vector<std::uint8_t> wav = LevelsWav({{1500, 16000}});
    MemoryFile file(wav);
    HCHANNEL channel = ChannelOf(wav);
    HSTREAM stream = file.Create();
    ASSERT_NE(stream, 0u);
    for (DWORD handle : {channel, stream}) {
        ASSERT_TRUE(BASS_ChannelPlay(handle, TRUE));
        ASSERT_TRUE(BASS_ChannelSlideAttribute(handle, BASS_ATTRIB_VOL, 0.0f, 600));
        ASSERT_TRUE(WaitFor([&] { return BASS_ChannelIsActive(handle) == BASS_ACTIVE_STOPPED; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a silent gap between the two
    }
    std::vector<std::int16_t> out = Finish();
    std::size_t ms = kRate / 1000, at = 0;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        std::size_t start =
            at + FirstSound(std::vector<std::int16_t>(out.begin() + static_cast<long>(at * 2), out.end()));
        ASSERT_LT(start + 1500 * ms, out.size() / 2);
        EXPECT_GT(Level(out, start, 20 * ms), 12000.0);
        double middle = Level(out, start + 290 * ms, 20 * ms);
        EXPECT_GT(middle, 4000.0);
        EXPECT_LT(middle, 12000.0);
        EXPECT_LT(Level(out, start + 750 * ms, 600 * ms), 50.0);
        at = start + 1500 * ms;
    }
}

}  // namespace
}  // namespace basstest
