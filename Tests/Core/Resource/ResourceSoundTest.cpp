// Sound resources over the audio layer (dummy output): the extension order,
// failed reads and decodes, and the sample freed with the last handle.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "Core/File/FileManager.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceSound.h"
#include "Platform/Bass/Bass.h"
#include "Tests/Core/File/DataFolderFixture.h"

namespace {

using resource::ResourceSound;
using Handle = base::SharedRef<ResourceSound>;

// A mono 16-bit PCM WAV file of `count` samples of a square wave.
std::string Wav(int count) {
    std::string b;
    auto u32 = [&b](std::uint32_t v) {
        // The low byte goes first, as WAV requires: 44100 is 0xAC44 and becomes 44 AC 00 00.
        for (int i = 0; i < 4; ++i) b.push_back(char(v >> (8 * i)));
    };
    auto u16 = [&b](std::uint32_t v) {
        b.push_back(char(v));
        b.push_back(char(v >> 8));
    };
    b += "RIFF";
    // The RIFF size leaves out the 8 bytes up to and including itself: 36 bytes of remaining
    // header plus 2 per sample. For 4410 samples that is 8856, in a file of 8864 bytes.
    u32(36 + 2 * std::uint32_t(count));
    b += "WAVEfmt ";
    // The 16 bytes of format data are the PCM tag, one channel, the sample rate, bytes per second
    // (44100 * 2 = 88200), bytes per sample frame and bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    u32(88200);
    u16(2);
    u16(16);
    b += "data";
    u32(2 * std::uint32_t(count));
    // The sign flips every 20 samples, starting low: 0xE000 is -8192 and 0x2000 is 8192 as signed
    // 16-bit values. A full wave takes 40 samples, about 1100 Hz.
    for (int i = 0; i < count; ++i) u16((i / 20) % 2 ? 0x2000 : 0xE000);
    return b;
}

class Sounds : public testfile::DataFolder {
protected:
    void SetUp() override {
        testfile::DataFolder::SetUp();
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without an initialised audio layer.
        ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
    }
    void TearDown() override {
        // Handles local to a test body are gone by now, so they let go of their samples while the
        // audio layer was still up.
        BASS_Free();
        testfile::DataFolder::TearDown();
    }
    Handle Load(const base::WString& name, ZMResultEnum* result = nullptr) {
        Handle h = resource::ResourceManager::GetInstance()->Get<ResourceSound>(name);
        // A cached resource that is already loaded counts as a success. Calling Load on it again
        // would only log a warning.
        const ZMResultEnum r = h->IsLoaded() ? RESULT_OK : h->Load();
        if (result != nullptr) *result = r;
        // Letting go of the failed resource removes it from the cache, so the next call with this
        // name starts afresh.
        if (r != RESULT_OK) h.Reset();
        return h;
    }
};

TEST_F(Sounds, TheExtensionsAreTriedInOrderAndAFailedDecodeFails) {
    const std::string good = Wav(4410), bad = "not a sound at all";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char16_t* name;
        bool loads;
        // An empty text means that the log is not checked for this case.
        const char* logged;
    } cases[] = {
        // The audio layer tells formats by content, so a WAV body under ".ogg" decodes.
        {"the OGG name before the WAV",
         {{"snd/click.ogg", good}, {"snd/click.wav", bad}},
         u"snd/click",
         true,
         ""},
        {"no fallback to the WAV when the OGG cannot be decoded",
         {{"snd/click.ogg", bad}, {"snd/click.wav", good}},
         u"snd/click",
         false,
         "cannot be decoded"},
        {"only the WAV", {{"snd/click.wav", good}}, u"snd/click", true, ""},
        {"a name with its extension", {{"snd/click.wav", good}}, u"snd/click.wav", true, ""},
        {"an empty file", {{"snd/click.wav", ""}}, u"snd/click", false, "cannot be decoded"},
        {"no file", {}, u"snd/click", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files left by the case before would otherwise be found, for example its click.ogg ahead
        // of this case's click.wav.
        std::filesystem::remove_all("snd");
        for (const auto& [path, bytes] : c.files) Put(path, bytes);
        Log().clear();
        ZMResultEnum result = RESULT_OK;
        Handle h = Load(c.name, &result);
        EXPECT_EQ(result == RESULT_OK, c.loads);
        if (c.loads) {
            ASSERT_NE(h.Get(), nullptr);
            EXPECT_NE(h->GetSample(), 0u);
            // A nonzero sample handle does not show that the sound can be played, so a channel is
            // taken from it and started.
            const HCHANNEL channel = BASS_SampleGetChannel(h->GetSample(), TRUE);
            EXPECT_NE(channel, 0u);
            EXPECT_TRUE(BASS_ChannelPlay(channel, TRUE));
        }
        if (*c.logged != 0) {
            EXPECT_TRUE(LogMentions(c.logged));
        }
        // The handle would keep its entry in the cache and fail the check below. After a failed
        // load it is already empty.
        h.Reset();
        EXPECT_TRUE(resource::ResourceManager::GetInstance()->GetMap<ResourceSound>().empty());
    }
}

TEST_F(Sounds, AShortReadFailsTheLoad) {
    // The pack's directory is read while the file is whole; its body is cut afterwards.
    Put("data.dat", testfile::PackBytes({{u"click.wav", Wav(4410)}}));
    file::FileManager* fm = file::FileManager::GetInstance();
    fm->Mount(u"td/", u"data.dat");
    ASSERT_TRUE(fm->Exists(u"td/click.wav"));
    // The sound alone takes 8864 bytes, so at 200 bytes the pack can no longer hold the body that
    // its directory promises.
    ASSERT_EQ(truncate("data.dat", 200), 0);
    ZMResultEnum result = RESULT_OK;
    EXPECT_EQ(Load(u"td/click", &result).Get(), nullptr);
    EXPECT_EQ(result, RESULT_FAIL);
    EXPECT_TRUE(LogMentions("could not be read whole"));
}

TEST_F(Sounds, TheLastHandleFreesTheSampleOnce) {
    Put("click.wav", Wav(4410));
    Handle first = Load(u"click");
    Handle second = Load(u"click");
    ASSERT_NE(first.Get(), nullptr);
    EXPECT_EQ(first.Get(), second.Get());
    // Copied out now, because the resource that holds it is gone after the second Reset.
    const HSAMPLE sample = first->GetSample();
    first.Reset();
    EXPECT_NE(BASS_SampleGetChannel(sample, TRUE), 0u);  // still held by the second handle
    second.Reset();
    EXPECT_EQ(BASS_SampleGetChannel(sample, TRUE), 0u);
    // The error code belongs to the latest audio call, so it is read directly after the lookup
    // that failed.
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    // The freed name can be loaded again: the file is decoded anew into a working sample.
    Handle again = Load(u"click");
    ASSERT_NE(again.Get(), nullptr);
    EXPECT_NE(again->GetSample(), 0u);
    EXPECT_NE(BASS_SampleGetChannel(again->GetSample(), TRUE), 0u);
}

}  // namespace
