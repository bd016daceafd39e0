#pragma once
// Sound fixtures built from code, a user file over memory, the disk driver's capture, and a sync
// recorder for the audio layer's tests.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Bass/Bass.h"

namespace basstest {

constexpr int kRate = 44100;

// A 16-bit PCM WAV file of interleaved samples.
std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& samples, int channels, int rate);
// Stereo 44100 Hz WAV of constant levels: {milliseconds, level} one after another.
std::vector<std::uint8_t> LevelsWav(const std::vector<std::pair<int, std::int16_t>>& segments);
// Stereo 44100 Hz sine tone encoded to OGG Vorbis with oggenc; empty when oggenc is missing.
std::vector<std::uint8_t> ToneOgg(int milliseconds);

// Polls until the condition holds or the timeout passes; answers the condition.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
// Pumps BASS_DeliverSyncs on this thread until at least count procs ran in total; answers the total.
DWORD PumpUntil(DWORD count, int timeoutMs = 5000);

// A user file over memory, counting the callbacks.
struct MemoryFile {
    std::vector<std::uint8_t> data;
    std::size_t pos = 0;
    QWORD reportedLength = 0;  // what length answers
    bool failSeek = false;
    bool overRead = false;  // read answers more than was asked
    int closes = 0, lengths = 0, reads = 0, seeks = 0;

    explicit MemoryFile(std::vector<std::uint8_t> bytes);
    static const BASS_FILEPROCS kProcs;
    HSTREAM Create(DWORD system = STREAMFILE_BUFFER, DWORD flags = 0);
};

struct SyncEvent {
    HSYNC sync;
    DWORD channel;
    DWORD data;
    std::thread::id thread;
    std::chrono::steady_clock::time_point when;
};

// Records every proc call; a hook may act from inside the proc.
struct SyncRecorder {
    std::mutex mutex;
    std::vector<SyncEvent> events;
    std::function<void(HSYNC, DWORD)> onSync;

    static void Proc(HSYNC sync, DWORD channel, DWORD data, void* user);
    std::size_t Count();
};

// Routes the output to the disk driver for one test; the samples are read after BASS_Free.
class DiskCapture {
public:
    DiskCapture();
    ~DiskCapture();
    std::vector<std::int16_t> Read() const;  // interleaved stereo

private:
    std::string path_;
};

// Mean absolute left-channel level of frames [from, from + count).
double Level(const std::vector<std::int16_t>& stereo, std::size_t from, std::size_t count);
// Runs of frames whose left level is within tolerance of level; each run at least minFrames long.
std::vector<std::pair<std::size_t, std::size_t>> Runs(const std::vector<std::int16_t>& stereo, int level,
                                                      int tolerance, std::size_t minFrames);
std::size_t FirstSound(const std::vector<std::int16_t>& stereo);  // frame index, or size when silent

// Initialises the library for each test and frees it after.
class BassTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    HSAMPLE Load(const std::vector<std::uint8_t>& file, DWORD max = 0xFFFF);
    HCHANNEL ChannelOf(const std::vector<std::uint8_t>& file);
};

// Plays through the disk driver; Finish frees the library and answers what was played.
class BassDiskTest : public BassTest {
protected:
    DiskCapture capture;
    std::vector<std::int16_t> Finish() {
        BASS_Free();
        return capture.Read();
    }
};

}  // namespace basstest
