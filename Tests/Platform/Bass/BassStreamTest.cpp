/*
 * Drives streams made from a user file through creation, playback, end syncs, freeing and mixing.
 * A test wraps WAV or Ogg bytes in a MemoryFile, calls Create, and then checks the library's
 * answers against the counters its callbacks leave in that file. The file is passed to the library
 * by address and its close callback runs as late as the free, so it has to outlive the stream.
 * Error codes are read straight after the call they belong to. The mixing test uses a different
 * fixture and measures the sound collected by Finish.
 */
#include <gtest/gtest.h>

#include "Tests/Platform/Bass/BassFixtures.h"

namespace basstest {
namespace {

TEST_F(BassTest, StreamReadsTheWholeFileAndClosesItOnFree) {
    MemoryFile file(LevelsWav({{300, 1000}}));
    HSTREAM stream = file.Create();
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    // All bytes are read before Create returns, so pos is at the end although nothing has played
    // yet.
    EXPECT_EQ(file.pos, file.data.size());
    EXPECT_GE(file.lengths, 1);
    EXPECT_EQ(file.seeks, 1);  // back to the start first
    // Reading to the end does not close the file; that waits for the stream to be freed.
    EXPECT_EQ(file.closes, 0);
    // The file's bytes are copied: changing them does not reach the decoder.
    std::fill(file.data.begin(), file.data.end(), 0);
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
    EXPECT_TRUE(BASS_StreamFree(stream));
    EXPECT_EQ(file.closes, 1);
    // A freed handle reports the same state as a stream that has ended. The error code on the next
    // line is what tells the two apart.
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    // The second free must fail without running the close callback again, so the count below stays
    // at 1.
    EXPECT_FALSE(BASS_StreamFree(stream));
    EXPECT_EQ(file.closes, 1);
}

TEST_F(BassTest, StreamOfUnknownLengthReadsToTheEnd) {
    MemoryFile file(LevelsWav({{100, 1000}}));
    // A length of 0 means unknown here: reading has to go on until the file gives no more, which
    // the check on pos shows.
    file.reportedLength = 0;
    HSTREAM stream = file.Create();
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    EXPECT_EQ(file.pos, file.data.size());
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    EXPECT_TRUE(WaitFor([&] { return BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED; }));
    BASS_StreamFree(stream);
}

// Every failed creation closes the file once and leaves nothing behind.
TEST_F(BassTest, StreamCreationFailures) {
    std::vector<std::uint8_t> wav = LevelsWav({{50, 1000}});
    // One row per failure: system and flags go to Create, tweak changes the file beforehand, and
    // error is the code that must follow.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        DWORD system, flags;
        std::function<void(MemoryFile&)> tweak;
        int error;
    } cases[] = {
        {"unbuffered", wav, STREAMFILE_NOBUFFER, 0, nullptr, BASS_ERROR_NOTAVAIL},
        {"pushed", wav, STREAMFILE_BUFFERPUSH, 0, nullptr, BASS_ERROR_NOTAVAIL},
        {"flags", wav, STREAMFILE_BUFFER, 0x200000, nullptr, BASS_ERROR_NOTAVAIL},
        {"not audio", std::vector<std::uint8_t>(5000, 0x33), STREAMFILE_BUFFER, 0, nullptr,
         BASS_ERROR_FILEFORM},
        {"empty", {}, STREAMFILE_BUFFER, 0, nullptr, BASS_ERROR_FILEFORM},
        {"seek fails", wav, STREAMFILE_BUFFER, 0, [](MemoryFile& f) { f.failSeek = true; },
         BASS_ERROR_FILEOPEN},
        {"read overruns", wav, STREAMFILE_BUFFER, 0, [](MemoryFile& f) { f.overRead = true; },
         BASS_ERROR_FILEOPEN},
        {"huge length", wav, STREAMFILE_BUFFER, 0, [](MemoryFile& f) { f.reportedLength = QWORD(1) << 40; },
         BASS_ERROR_MEM},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh file for each row, so closes counts this creation alone.
        MemoryFile file(c.data);
        // Rows with nullptr hold an empty std::function; calling one would throw.
        if (c.tweak) c.tweak(file);
        EXPECT_EQ(file.Create(c.system, c.flags), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), c.error);
        EXPECT_EQ(file.closes, 1);
    }
    // The remaining failures lie in the callback table itself. A copy is changed, so the shared
    // kProcs keeps its read callback.
    BASS_FILEPROCS noRead = MemoryFile::kProcs;
    noRead.read = nullptr;
    MemoryFile file(wav);
    EXPECT_EQ(BASS_StreamCreateFileUser(STREAMFILE_BUFFER, 0, &noRead, &file), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    EXPECT_EQ(BASS_StreamCreateFileUser(STREAMFILE_BUFFER, 0, nullptr, &file), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
}

TEST_F(BassTest, OggStreamPlaysToItsEnd) {
    std::vector<std::uint8_t> ogg = ToneOgg(250);
    if (ogg.empty()) GTEST_SKIP() << "oggenc is not installed";
    MemoryFile file(ogg);
    HSTREAM stream = file.Create();
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    SyncRecorder ends;
    // Set before playing, so the first end cannot come before the sync exists.
    ASSERT_NE(BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, &SyncRecorder::Proc, &ends), 0u);
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
    EXPECT_EQ(PumpUntil(1), 1u);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    // Played again from its beginning, it ends again.
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    // No new sync is set: the first one stays on the stream after firing, which brings the total
    // to 2.
    EXPECT_EQ(PumpUntil(1), 1u);
    EXPECT_EQ(ends.Count(), 2u);
    BASS_StreamFree(stream);
}

TEST_F(BassTest, OneStreamPlaysAtATime) {
    MemoryFile fileA(LevelsWav({{150, 1000}})), fileB(LevelsWav({{150, 2000}}));
    HSTREAM a = fileA.Create(), b = fileB.Create();
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(a, TRUE));
    // Refused while the first plays, and the refusal must leave the first running.
    EXPECT_FALSE(BASS_ChannelPlay(b, TRUE));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
    EXPECT_EQ(BASS_ChannelIsActive(a), BASS_ACTIVE_PLAYING);
    // Once the first has ended, the second takes its place; the first can follow after a stop.
    ASSERT_TRUE(WaitFor([&] { return BASS_ChannelIsActive(a) == BASS_ACTIVE_STOPPED; }));
    ASSERT_TRUE(BASS_ChannelPlay(b, TRUE));
    EXPECT_EQ(BASS_ChannelIsActive(b), BASS_ACTIVE_PLAYING);
    EXPECT_EQ(BASS_ChannelIsActive(a), BASS_ACTIVE_STOPPED);
    BASS_ChannelStop(b);
    // The first stream has already run to its end, so it is restarted from the beginning.
    ASSERT_TRUE(BASS_ChannelPlay(a, TRUE));
    EXPECT_EQ(BASS_ChannelIsActive(a), BASS_ACTIVE_PLAYING);
    EXPECT_EQ(BASS_ChannelIsActive(b), BASS_ACTIVE_STOPPED);
    BASS_StreamFree(a);
    BASS_StreamFree(b);
}

TEST_F(BassTest, FreeClosesOpenStreams) {
    MemoryFile file(LevelsWav({{300, 1000}}));
    // The handle is not kept: closing the file is left entirely to BASS_Free.
    ASSERT_NE(file.Create(), 0u);
    EXPECT_TRUE(BASS_Free());
    EXPECT_EQ(file.closes, 1);
}

// A stream and a sample sound together, each at its own volume.
TEST_F(BassDiskTest, StreamMixesWithSamplesAtItsVolume) {
    MemoryFile file(LevelsWav({{300, 8000}}));
    HSTREAM stream = file.Create();
    ASSERT_NE(stream, 0u);
    // Half of 8000 is 4000; added to the sample's 2000 this gives the 6000 looked for below.
    BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL, 0.5f);
    HCHANNEL channel = ChannelOf(LevelsWav({{1000, 2000}}));
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    // Gives the sample about 100 ms alone. It lasts 1000 ms and the stream 300, so some 600 ms of
    // it remain afterwards.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    ASSERT_TRUE(WaitFor([&] { return BASS_ChannelIsActive(stream) == BASS_ACTIVE_STOPPED; }));
    ASSERT_TRUE(WaitFor([&] { return BASS_ChannelIsActive(channel) == BASS_ACTIVE_STOPPED; }));
    std::vector<std::int16_t> out = Finish();
    auto mixed = Runs(out, 4000 + 2000, 60, kRate / 10);
    ASSERT_EQ(mixed.size(), 1u);
    // The stream's 300 ms are kRate * 3 / 10 frames, and kRate / 50 allows 20 ms either way.
    EXPECT_NEAR(static_cast<double>(mixed[0].second), kRate * 3 / 10, kRate / 50);
    EXPECT_EQ(Runs(out, 2000, 40, kRate / 20).size(), 2u);  // the sample alone before and after
}

}  // namespace
}  // namespace basstest
