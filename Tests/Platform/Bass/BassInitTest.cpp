/*
 * Checks what the library accepts before, during and after initialisation, and which error code
 * each refusal leaves. The plain TEST cases start with the library closed and must leave it
 * closed, because its state is shared by the whole process; the last test uses BassTest, which
 * opens it first. A failure is checked in two steps, the zero result and then BASS_ErrorGetCode,
 * which has to be read before another call replaces the code.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Tests/Platform/Bass/BassFixtures.h"

namespace basstest {
namespace {

TEST(BassInit, InitFreeAndInitAgain) {
    ASSERT_TRUE(BASS_Init(-1, kRate, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
    // The refused second call leaves the first initialisation in force, which the successful
    // BASS_Free below shows.
    EXPECT_FALSE(BASS_Init(-1, kRate, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    EXPECT_TRUE(BASS_Free());
    EXPECT_FALSE(BASS_Free());
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    // The first real output can be named by number as well as by -1, and a freed library can be
    // opened again.
    ASSERT_TRUE(BASS_Init(1, kRate, 0, nullptr, nullptr));
    EXPECT_TRUE(BASS_Free());
}

TEST(BassInit, RejectedArgumentsLeaveItUninitialised) {
    struct Case {
        int device;
        DWORD freq, flags;
        int error;
    } cases[] = {
        {0, kRate, 0, BASS_ERROR_DEVICE},  // "no sound" device
        {2, kRate, 0, BASS_ERROR_DEVICE},  // a second output
        {-1, kRate, 4, BASS_ERROR_NOTAVAIL},
        {-1, 0, 0, BASS_ERROR_ILLPARAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_FALSE(BASS_Init(c.device, c.freq, c.flags, nullptr, nullptr));
        EXPECT_EQ(BASS_ErrorGetCode(), c.error);
        // BASS_Pause serves as a probe: it fails with BASS_ERROR_INIT only if the rejected
        // BASS_Init left nothing open.
        EXPECT_FALSE(BASS_Pause());
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    }
}

TEST(BassInit, ConfigAcceptsOnlyTheMobileOption) {
    EXPECT_TRUE(BASS_SetConfig(BASS_CONFIG_IOS_MIXAUDIO, 4));  // also before BASS_Init
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
    EXPECT_FALSE(BASS_SetConfig(0, 500));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);
}

TEST(BassInit, EveryCallFailsBeforeInit) {
    std::vector<std::uint8_t> wav = LevelsWav({{20, 1000}});
    // Each call is wrapped to return a DWORD so that flags, handles and counts can all be compared
    // with 0. Handle 1 was never given out, yet the expected error is BASS_ERROR_INIT, so the
    // initialisation check has to come before the handle lookup.
    std::vector<std::pair<const char*, std::function<DWORD()>>> calls = {
        {"SampleLoad",
         [&] { return BASS_SampleLoad(TRUE, wav.data(), 0, static_cast<DWORD>(wav.size()), 1, 0); }},
        {"SampleFree", [] { return static_cast<DWORD>(BASS_SampleFree(1)); }},
        {"SampleGetChannel", [] { return BASS_SampleGetChannel(1, TRUE); }},
        {"ChannelPlay", [] { return static_cast<DWORD>(BASS_ChannelPlay(1, TRUE)); }},
        {"ChannelStop", [] { return static_cast<DWORD>(BASS_ChannelStop(1)); }},
        {"ChannelIsActive", [] { return BASS_ChannelIsActive(1); }},
        {"ChannelSetAttribute",
         [] { return static_cast<DWORD>(BASS_ChannelSetAttribute(1, BASS_ATTRIB_VOL, 1)); }},
        {"ChannelSlideAttribute",
         [] { return static_cast<DWORD>(BASS_ChannelSlideAttribute(1, BASS_ATTRIB_VOL, 0, 10)); }},
        {"ChannelSetSync",
         [] { return BASS_ChannelSetSync(1, BASS_SYNC_END, 0, &SyncRecorder::Proc, nullptr); }},
        {"StreamFree", [] { return static_cast<DWORD>(BASS_StreamFree(1)); }},
        {"Start", [] { return static_cast<DWORD>(BASS_Start()); }},
        {"DeliverSyncs", [] { return BASS_DeliverSyncs(); }},
    };
    for (auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), 0u);
        // The code matters here because 0 alone is ambiguous: BASS_DeliverSyncs also answers 0
        // when nothing is due, and BASS_ChannelIsActive when a channel is stopped.
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    }
    MemoryFile file(wav);
    EXPECT_EQ(file.Create(), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    // A failed creation still closes the user file, exactly once, so the caller must not close it
    // again.
    EXPECT_EQ(file.closes, 1);
}

TEST_F(BassTest, UnknownHandlesFail) {
    HSAMPLE sample = Load(LevelsWav({{20, 1000}}));
    // A live channel and sample are needed for the wrong-kind cases: those handles exist but
    // belong to the other type, while 999999 and 0 name nothing at all.
    HCHANNEL channel = BASS_SampleGetChannel(sample, TRUE);
    ASSERT_NE(channel, 0u);
    std::vector<std::pair<const char*, std::function<DWORD()>>> calls = {
        {"ChannelPlay on a sample", [&] { return static_cast<DWORD>(BASS_ChannelPlay(sample, TRUE)); }},
        {"ChannelStop", [] { return static_cast<DWORD>(BASS_ChannelStop(999999)); }},
        {"ChannelIsActive", [] { return BASS_ChannelIsActive(999999); }},
        {"ChannelSetAttribute",
         [] { return static_cast<DWORD>(BASS_ChannelSetAttribute(0, BASS_ATTRIB_VOL, 1)); }},
        {"ChannelSlideAttribute",
         [] { return static_cast<DWORD>(BASS_ChannelSlideAttribute(999999, BASS_ATTRIB_VOL, 0, 10)); }},
        {"ChannelSetSync on a sample",
         [&] { return BASS_ChannelSetSync(sample, BASS_SYNC_END, 0, &SyncRecorder::Proc, nullptr); }},
        {"StreamFree on a sample channel", [&] { return static_cast<DWORD>(BASS_StreamFree(channel)); }},
        {"SampleFree on a channel", [&] { return static_cast<DWORD>(BASS_SampleFree(channel)); }},
        {"SampleGetChannel on a channel", [&] { return BASS_SampleGetChannel(channel, TRUE); }},
    };
    for (auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    }
}

}  // namespace
}  // namespace basstest
