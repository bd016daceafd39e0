/*
 * Tests loading samples, taking channels from them and playing those channels. The loading tests
 * change one thing at a time in a WAV built by LevelsWav and check the error code; several repeat
 * the same bytes through a MemoryFile, since samples and streams must accept the same files. The
 * BassTest cases watch channel states only, while the BassDiskTest cases call Finish and look for
 * known levels in the captured output. Levels are constant within a segment, so a run of equal
 * samples shows which part was heard and for how long.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "Tests/Platform/Bass/BassFixtures.h"

namespace basstest {
namespace {

TEST_F(BassTest, SampleLoadRejectsWhatItCannotUse) {
    std::vector<std::uint8_t> wav = LevelsWav({{20, 1000}});
    // A constant byte, so no known file tag appears anywhere in it.
    std::vector<std::uint8_t> junk(2000, 0x5A);
    auto size = static_cast<DWORD>(wav.size());
    // Each case departs from a working call in one respect, so the error can be traced to it. The
    // cut header ends after 20 bytes: 12 for the RIFF header and 8 for the fmt chunk's own header,
    // with none of its fields.
    struct Case {
        const char* name;
        BOOL mem;
        const void* file;
        DWORD length, max, flags;
        int error;
    } cases[] = {
        {"not audio", TRUE, junk.data(), static_cast<DWORD>(junk.size()), 1, 0, BASS_ERROR_FILEFORM},
        {"cut header", TRUE, wav.data(), 20, 1, 0, BASS_ERROR_FILEFORM},
        {"from a path", FALSE, "click.wav", 0, 1, 0, BASS_ERROR_NOTAVAIL},
        {"no memory", TRUE, nullptr, size, 1, 0, BASS_ERROR_ILLPARAM},
        {"no length", TRUE, wav.data(), 0, 1, 0, BASS_ERROR_ILLPARAM},
        {"max 0", TRUE, wav.data(), size, 0, 0, BASS_ERROR_ILLPARAM},
        {"max over 65535", TRUE, wav.data(), size, 65536, 0, BASS_ERROR_ILLPARAM},
        {"loop flag", TRUE, wav.data(), size, 1, 4, BASS_ERROR_NOTAVAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BASS_SampleLoad(c.mem, c.file, 0, c.length, c.max, c.flags), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), c.error);
    }
}

// Overwrites four bytes in place, low byte first, so the file must already reach at + 4.
// 0xFFFFFB70 at 40 is stored as 70 FB FF FF.
void Put32At(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A valid AIFF file, which SDL_mixer itself would play: 100 ms of stereo silence at 44100 Hz.
std::vector<std::uint8_t> Aiff() {
    std::vector<std::uint8_t> f;
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) f.push_back(static_cast<std::uint8_t>(t[i]));
    };
    // AIFF stores numbers with the high byte first, the opposite of WAV: be(18, 4) writes 00 00 00
    // 12.
    auto be = [&](std::uint32_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const std::uint32_t frames = 4410, data = frames * 4;
    tag("FORM");
    // The FORM size skips its own 8 bytes: 4 for the type, 26 for COMM with its header, 16 for the
    // SSND header and its two zero fields, then 17640 of samples, 17686 in all.
    be(4 + 26 + 16 + data, 4);
    tag("AIFF");
    tag("COMM");
    be(18, 4);
    be(2, 2);
    be(frames, 4);
    be(16, 2);
    const std::uint8_t rate[] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};  // 44100 as an 80-bit float
    for (std::uint8_t b : rate) f.push_back(b);
    tag("SSND");
    // The 8 covers the two zero fields that follow, which count as part of the chunk.
    be(8 + data, 4);
    be(0, 4);
    be(0, 4);
    f.resize(f.size() + data, 0);
    return f;
}

// Only OGG and WAV reach the decoders; other formats SDL_mixer knows are refused.
TEST_F(BassTest, OnlyOggAndWav) {
    // Only the opening looks like FLAC; the rest is filler, so the AIFF above is the case that a
    // decoder could really play.
    std::vector<std::uint8_t> flac = {'f', 'L', 'a', 'C', 0, 0, 0, 0x22};
    flac.resize(400, 0x24);
    for (const auto& file : {Aiff(), flac}) {
        EXPECT_EQ(Load(file), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
        MemoryFile stream(file);
        EXPECT_EQ(stream.Create(), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    }
}

// WAV headers that claim more than the file holds, or a format nothing can convert, fail as
// samples and as streams; an unpadded odd chunk at the very end is fine.
TEST_F(BassTest, DamagedWavHeaders) {
    // The offsets below follow MakeWav's layout: RIFF size at 4, fmt size at 16, channels at 22,
    // rate at 24, data size at 40. A change to that header would make these cases damage the wrong
    // fields.
    const std::vector<std::uint8_t> wav = LevelsWav({{20, 1000}});
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        bool loads;
    } cases[] = {
        {"data claims 4 GB", [](auto& f) { Put32At(f, 40, 0xFFFFFB70u); }, false},
        {"fmt claims past the end", [](auto& f) { Put32At(f, 16, static_cast<std::uint32_t>(f.size())); },
         false},
        {"no channels", [](auto& f) { f[22] = 0; }, false},
        {"256 channels",
         [](auto& f) {
             // The count is 16 bits, low byte first, so 0 and 1 make 256; a reader that kept only
             // the low byte would see 0.
             f[22] = 0;
             f[23] = 1;
         },
         false},
        {"rate 0", [](auto& f) { Put32At(f, 24, 0); }, false},
        {"rate 4.4 MHz", [](auto& f) { Put32At(f, 24, 4476749); }, false},
        {"no RIFF header, data claims 4 GB",
         [](auto& f) {
             // The size is patched before the erase, because removing 8 bytes moves that field
             // from 40 to 32.
             Put32At(f, 40, 0xFFFFFB70u);
             f.erase(f.begin(), f.begin() + 8);
         },
         false},
        {"unpadded odd chunk at the end",
         [](auto& f) {
             // The chunk has 3 data bytes and no padding byte, although RIFF pads odd chunks to an
             // even length.
             const std::uint8_t extra[] = {'j', 'u', 'n', 'k', 3, 0, 0, 0, 1, 2, 3};
             for (std::uint8_t b : extra) f.push_back(b);
             // The RIFF size has to grow with the file, here to 3572 + 11 - 8 = 3575, so that the
             // missing padding is the only oddity.
             Put32At(f, 4, static_cast<std::uint32_t>(f.size() - 8));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps the damage from adding up.
        std::vector<std::uint8_t> file = wav;
        c.damage(file);
        HSAMPLE sample = Load(file);
        EXPECT_EQ(sample != 0, c.loads);
        EXPECT_EQ(BASS_ErrorGetCode(), c.loads ? BASS_OK : BASS_ERROR_FILEFORM);
        MemoryFile stream(file);
        HSTREAM handle = stream.Create();
        EXPECT_EQ(handle != 0, c.loads);
        EXPECT_EQ(BASS_ErrorGetCode(), c.loads ? BASS_OK : BASS_ERROR_FILEFORM);
        // The stream points at the MemoryFile, which goes away at the end of this pass, so it must
        // be freed first.
        if (handle) BASS_StreamFree(handle);
    }
}

TEST_F(BassTest, SampleLoadHonoursTheOffset) {
    std::vector<std::uint8_t> wav = LevelsWav({{20, 1000}});
    std::vector<std::uint8_t> file(7 + wav.size(), 0xEE);
    std::copy(wav.begin(), wav.end(), file.begin() + 7);
    // The length counts from the offset, not from the start of the buffer.
    EXPECT_NE(BASS_SampleLoad(TRUE, file.data(), 7, static_cast<DWORD>(wav.size()), 1, 0), 0u);
    // Read from 0 the data opens with seven filler bytes, and the loader does not search past them
    // for a header.
    EXPECT_EQ(BASS_SampleLoad(TRUE, file.data(), 0, static_cast<DWORD>(file.size()), 1, 0), 0u);
}

TEST_F(BassTest, SampleLoadDecodesOgg) {
    std::vector<std::uint8_t> ogg = ToneOgg(200);
    // ToneOgg also answers empty when the encoder runs but fails, so that skips the test too.
    if (ogg.empty()) GTEST_SKIP() << "oggenc is not installed";
    HSAMPLE sample = Load(ogg);
    ASSERT_NE(sample, 0u) << BASS_ErrorGetCode();
    HCHANNEL channel = BASS_SampleGetChannel(sample, TRUE);
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING);
    EXPECT_TRUE(WaitFor([&] { return BASS_ChannelIsActive(channel) == BASS_ACTIVE_STOPPED; }));
}

TEST_F(BassTest, ChannelsAreLimitedByTheSamplesMax) {
    HSAMPLE sample = Load(LevelsWav({{20, 1000}}), 2);
    HCHANNEL a = BASS_SampleGetChannel(sample, TRUE), b = BASS_SampleGetChannel(sample, TRUE);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    // Neither channel has been played, so the limit counts channels handed out, not channels
    // sounding.
    EXPECT_EQ(BASS_SampleGetChannel(sample, TRUE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOCHAN);
    // This sample is loaded with the default limit of 65535, so the refusal comes from the FALSE
    // argument and not from a lack of channels.
    EXPECT_EQ(BASS_SampleGetChannel(Load(LevelsWav({{20, 1000}})), FALSE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
}

// More channels than the mixer starts with, all playing at once and each its own.
TEST_F(BassTest, ManyChannelsPlayTogether) {
    // The sound has to be long enough that the first channel is still playing once the fortieth
    // has started and all states are read.
    HSAMPLE sample = Load(LevelsWav({{400, 1000}}));
    std::vector<HCHANNEL> channels;
    for (int i = 0; i < 40; ++i) channels.push_back(BASS_SampleGetChannel(sample, TRUE));
    // The set drops duplicates, so 40 entries mean 40 different handles.
    EXPECT_EQ(std::set<HCHANNEL>(channels.begin(), channels.end()).size(), 40u);
    for (HCHANNEL c : channels) ASSERT_TRUE(BASS_ChannelPlay(c, TRUE)) << BASS_ErrorGetCode();
    for (HCHANNEL c : channels) EXPECT_EQ(BASS_ChannelIsActive(c), BASS_ACTIVE_PLAYING);
    EXPECT_TRUE(BASS_ChannelStop(channels[3]));
    EXPECT_EQ(BASS_ChannelIsActive(channels[3]), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ChannelIsActive(channels[4]), BASS_ACTIVE_PLAYING);
}

TEST_F(BassTest, SampleFreeTakesItsChannels) {
    HSAMPLE sample = Load(LevelsWav({{400, 1000}}));
    HCHANNEL channel = BASS_SampleGetChannel(sample, TRUE);
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    EXPECT_TRUE(BASS_SampleFree(sample));
    // Freeing a sample ends its channels even while they play, and their handles stop being valid.
    EXPECT_FALSE(BASS_ChannelPlay(channel, TRUE));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_FALSE(BASS_SampleFree(sample));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    // A new load of the same data is a new sample.
    EXPECT_NE(Load(LevelsWav({{400, 1000}})), sample);
}

TEST_F(BassTest, ChannelStates) {
    HCHANNEL channel = ChannelOf(LevelsWav({{150, 1000}}));
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING);
    EXPECT_TRUE(WaitFor([&] { return BASS_ChannelIsActive(channel) == BASS_ACTIVE_STOPPED; }));
    // A channel that ran to its end can be played again with the same handle.
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    EXPECT_TRUE(BASS_ChannelStop(channel));
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
    EXPECT_TRUE(BASS_ChannelStop(channel));  // stopping a stopped channel is fine
}

TEST_F(BassTest, PlayWithoutRestart) {
    HCHANNEL fresh = ChannelOf(LevelsWav({{300, 1000}}));
    EXPECT_TRUE(BASS_ChannelPlay(fresh, FALSE));  // never played: from the beginning
    EXPECT_EQ(BASS_ChannelIsActive(fresh), BASS_ACTIVE_PLAYING);
    EXPECT_TRUE(BASS_ChannelPlay(fresh, FALSE));  // playing: nothing happens
    EXPECT_EQ(BASS_ChannelIsActive(fresh), BASS_ACTIVE_PLAYING);
    BASS_ChannelStop(fresh);
    EXPECT_FALSE(BASS_ChannelPlay(fresh, FALSE));  // resuming where it stopped is not supported
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
}

TEST_F(BassTest, VolumeAttribute) {
    HCHANNEL channel = ChannelOf(LevelsWav({{20, 1000}}));
    EXPECT_TRUE(BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, 0.25f));
    // Setting and sliding must refuse the same input with the same code. NaN has its own case
    // because it compares false with both limits, so a plain range test would let it through.
    struct Case {
        DWORD attrib;
        float value;
        int error;
    } cases[] = {
        {1, 0.5f, BASS_ERROR_ILLTYPE},  // frequency
        {3, 0.5f, BASS_ERROR_ILLTYPE},  // pan
        {BASS_ATTRIB_VOL, -0.1f, BASS_ERROR_ILLPARAM},
        {BASS_ATTRIB_VOL, 1.5f, BASS_ERROR_ILLPARAM},
        {BASS_ATTRIB_VOL, std::nanf(""), BASS_ERROR_ILLPARAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_FALSE(BASS_ChannelSetAttribute(channel, c.attrib, c.value));
        EXPECT_EQ(BASS_ErrorGetCode(), c.error);
        EXPECT_FALSE(BASS_ChannelSlideAttribute(channel, c.attrib, c.value, 100));
        EXPECT_EQ(BASS_ErrorGetCode(), c.error);
    }
}

// The sample owns its decoded data: the file's memory is overwritten before it plays.
TEST_F(BassDiskTest, SamplePlaysAtItsVolumeAfterTheFileIsGone) {
    std::vector<std::uint8_t> wav = LevelsWav({{200, 16000}});
    HSAMPLE sample = Load(wav);
    ASSERT_NE(sample, 0u);
    // If the sample still read the caller's buffer, the level of 16000 would be missing from the
    // output.
    std::fill(wav.begin(), wav.end(), 0x11);
    HCHANNEL full = BASS_SampleGetChannel(sample, TRUE), half = BASS_SampleGetChannel(sample, TRUE);
    BASS_ChannelSetAttribute(half, BASS_ATTRIB_VOL, 0.5f);
    ASSERT_TRUE(BASS_ChannelPlay(full, TRUE));
    // The channels play one after the other, since together their levels would add up and neither
    // would be found.
    ASSERT_TRUE(WaitFor([&] { return BASS_ChannelIsActive(full) == BASS_ACTIVE_STOPPED; }));
    ASSERT_TRUE(BASS_ChannelPlay(half, TRUE));
    ASSERT_TRUE(WaitFor([&] { return BASS_ChannelIsActive(half) == BASS_ACTIVE_STOPPED; }));
    std::vector<std::int16_t> out = Finish();
    // Half volume turns 16000 into 8000. Runs shorter than 4410 frames, 100 ms, are ignored.
    auto full16 = Runs(out, 16000, 40, kRate / 10), half8 = Runs(out, 8000, 100, kRate / 10);
    ASSERT_EQ(full16.size(), 1u);
    ASSERT_EQ(half8.size(), 1u);
    // 200 ms is 8820 frames, and 441 frames, 10 ms, of difference is allowed.
    EXPECT_NEAR(static_cast<double>(full16[0].second), kRate / 5, kRate / 100);
    EXPECT_GT(half8[0].first, full16[0].first);
}

// A restart while playing begins the sound again: its opening level is heard twice.
TEST_F(BassDiskTest, RestartPlaysFromTheBeginning) {
    HCHANNEL channel = ChannelOf(LevelsWav({{60, 4000}, {400, 12000}}));
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    // The 200 ms wait goes past the 60 ms opening and into the 400 ms body, with ample time left
    // before the sound would end by itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    ASSERT_TRUE(WaitFor([&] { return BASS_ChannelIsActive(channel) == BASS_ACTIVE_STOPPED; }));
    std::vector<std::int16_t> out = Finish();
    // The shortest run accepted is 1764 frames, 40 ms, which is below the 2646 frames of the
    // opening, so both openings count even if a little is lost at an edge.
    auto openings = Runs(out, 4000, 40, kRate / 25);
    auto bodies = Runs(out, 12000, 40, kRate / 25);
    ASSERT_EQ(openings.size(), 2u);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_LT(bodies[0].second, static_cast<std::size_t>(kRate * 4 / 10));  // cut by the restart
    // The second body is played to its end: 17640 frames, give or take 441.
    EXPECT_NEAR(static_cast<double>(bodies[1].second), kRate * 4 / 10, kRate / 100);
}

}  // namespace
}  // namespace basstest
