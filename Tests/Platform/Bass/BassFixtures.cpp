/*
 * Builds sounds in memory, feeds them to the audio layer as samples or user streams, and measures
 * what reached the output. LevelsWav and ToneOgg both pass their samples through MakeWav, which
 * writes the header by hand. DiskCapture works through environment variables, so it has to exist
 * before BASS_Init opens the output; BassDiskTest holds it as a member, and members are built
 * before SetUp runs. Its file is read after BASS_Free and then searched with Level, Runs and
 * FirstSound, which look at the left channel only.
 */
#include "Tests/Platform/Bass/BassFixtures.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

extern char** environ;

namespace basstest {

namespace {

// Low byte first, as WAV needs on any host; bits above the lower 16 are dropped, so 0x1234 becomes
// 34 12.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The process id keeps test binaries running side by side from sharing a file; within one process
// the same name gives the same path.
std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "bass_" + std::to_string(getpid()) + "_" + name;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& samples, int channels, int rate) {
    std::vector<std::uint8_t> out;
    auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data header make 36. 20 ms of stereo is 3528 data bytes, so 3564 is written and the file is
    // 3572 bytes long.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<std::uint32_t>(channels));
    Put32(out, static_cast<std::uint32_t>(rate));
    Put32(out, static_cast<std::uint32_t>(rate * channels * 2));
    Put16(out, static_cast<std::uint32_t>(channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

std::vector<std::uint8_t> LevelsWav(const std::vector<std::pair<int, std::int16_t>>& segments) {
    std::vector<std::int16_t> samples;
    // The division comes before the doubling, so the count is even and no frame is split: 20 ms
    // gives 882 frames, 1764 samples.
    for (auto [ms, level] : segments)
        samples.insert(samples.end(), static_cast<std::size_t>(kRate) * ms / 1000 * 2, level);
    return MakeWav(samples, 2, kRate);
}

std::vector<std::uint8_t> ToneOgg(int milliseconds) {
    std::vector<std::int16_t> samples;
    int frames = kRate * milliseconds / 1000;
    for (int i = 0; i < frames; ++i) {
        auto v = static_cast<std::int16_t>(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / kRate));
        samples.push_back(v);
        samples.push_back(v);
    }
    std::string wavPath = TempPath("tone.wav"), oggPath = TempPath("tone.ogg");
    {
        // The temporary stream closes at the end of its statement, so the whole file is on disk
        // before oggenc reads it.
        std::vector<std::uint8_t> wav = MakeWav(samples, 2, kRate);
        std::ofstream(wavPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    }
    const char* argv[] = {"oggenc", "-Q", "-o", oggPath.c_str(), wavPath.c_str(), nullptr};
    pid_t pid = 0;
    std::vector<std::uint8_t> ogg;
    // A missing program shows up either as a nonzero result here or as a failed exit status below;
    // both leave ogg empty.
    if (posix_spawnp(&pid, "oggenc", nullptr, nullptr, const_cast<char**>(argv), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ogg = ReadFile(oggPath);
    }
    std::remove(wavPath.c_str());
    std::remove(oggPath.c_str());
    return ogg;
}

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of 0. It may run many times, and PumpUntil relies on that to add up its deliveries.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The total can pass count when one delivery runs several procs, so a caller comparing for
// equality also catches extra calls.
DWORD PumpUntil(DWORD count, int timeoutMs) {
    DWORD total = 0;
    WaitFor(
        [&] {
            total += BASS_DeliverSyncs();
            return total >= count;
        },
        timeoutMs);
    return total;
}

MemoryFile::MemoryFile(std::vector<std::uint8_t> bytes)
    : data(std::move(bytes)), reportedLength(data.size()) {}

// The order follows the struct's fields: close, length, read, seek. The lambdas capture nothing,
// so they convert to plain function pointers and find their object through user.
const BASS_FILEPROCS MemoryFile::kProcs = {
    [](void* user) { ++static_cast<MemoryFile*>(user)->closes; },
    [](void* user) -> QWORD {
        auto* f = static_cast<MemoryFile*>(user);
        ++f->lengths;
        return f->reportedLength;
    },
    [](void* buffer, DWORD length, void* user) -> DWORD {
        auto* f = static_cast<MemoryFile*>(user);
        ++f->reads;
        if (f->overRead) return length + 1;
        // Seek refuses offsets past the end and read stops there, so pos stays within data and the
        // subtraction cannot wrap. At the end n is 0.
        std::size_t n = std::min<std::size_t>(length, f->data.size() - f->pos);
        if (n) std::memcpy(buffer, f->data.data() + f->pos, n);
        f->pos += n;
        return static_cast<DWORD>(n);
    },
    [](QWORD offset, void* user) -> BOOL {
        auto* f = static_cast<MemoryFile*>(user);
        ++f->seeks;
        if (f->failSeek || offset > f->data.size()) return FALSE;
        f->pos = static_cast<std::size_t>(offset);
        return TRUE;
    },
};

// The library gets a raw pointer to this object, so it must stay in place until the stream is
// freed.
HSTREAM MemoryFile::Create(DWORD system, DWORD flags) {
    return BASS_StreamCreateFileUser(system, flags, &kProcs, this);
}

void SyncRecorder::Proc(HSYNC sync, DWORD channel, DWORD data, void* user) {
    auto* r = static_cast<SyncRecorder*>(user);
    std::function<void(HSYNC, DWORD)> hook;
    {
        std::lock_guard<std::mutex> guard(r->mutex);
        r->events.push_back(
            {sync, channel, data, std::this_thread::get_id(), std::chrono::steady_clock::now()});
        // The hook is copied under the lock but called after it is released, so it may call Count
        // or trigger another Proc without deadlocking on the mutex.
        hook = r->onSync;
    }
    if (hook) hook(sync, channel);
}

std::size_t SyncRecorder::Count() {
    std::lock_guard<std::mutex> guard(mutex);
    return events.size();
}

// The path uses the running test's name, so this can only be built while a test is current.
DiskCapture::DiskCapture()
    : path_(TempPath(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".raw") {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
}

DiskCapture::~DiskCapture() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    std::remove(path_.c_str());
}

std::vector<std::int16_t> DiskCapture::Read() const {
    std::vector<std::uint8_t> bytes = ReadFile(path_);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// Frames past the end are left out of the mean instead of counting as silence; an empty range
// gives 0.
double Level(const std::vector<std::int16_t>& stereo, std::size_t from, std::size_t count) {
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t f = from; f < from + count && f * 2 < stereo.size(); ++f, ++n)
        sum += std::abs(stereo[f * 2]);
    return n ? sum / static_cast<double>(n) : 0.0;
}

std::vector<std::pair<std::size_t, std::size_t>> Runs(const std::vector<std::int16_t>& stereo, int level,
                                                      int tolerance, std::size_t minFrames) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    std::size_t frames = stereo.size() / 2, start = 0;
    bool in = false;
    // The extra step at f == frames never matches, which closes a run that lasts to the end. Left
    // levels 0, 5, 5 with level 5 and minFrames 2 give {1, 2}, added at f = 3.
    for (std::size_t f = 0; f <= frames; ++f) {
        bool match = f < frames && std::abs(stereo[f * 2] - level) <= tolerance;
        if (match && !in) start = f;
        if (!match && in && f - start >= minFrames) runs.emplace_back(start, f - start);
        in = match;
    }
    return runs;
}

std::size_t FirstSound(const std::vector<std::int16_t>& stereo) {
    for (std::size_t f = 0; f * 2 < stereo.size(); ++f)
        if (stereo[f * 2] != 0) return f;
    return stereo.size() / 2;
}

void BassTest::SetUp() { ASSERT_TRUE(BASS_Init(-1, kRate, 0, nullptr, nullptr)) << BASS_ErrorGetCode(); }

// The result is ignored because BassDiskTest::Finish may have freed the library already, and a
// second BASS_Free fails.
void BassTest::TearDown() { BASS_Free(); }

HSAMPLE BassTest::Load(const std::vector<std::uint8_t>& file, DWORD max) {
    return BASS_SampleLoad(TRUE, file.data(), 0, static_cast<DWORD>(file.size()), max, 0);
}

HCHANNEL BassTest::ChannelOf(const std::vector<std::uint8_t>& file) {
    HSAMPLE sample = Load(file);
    // EXPECT is used because ASSERT macros cannot return from a function with a value.
    EXPECT_NE(sample, 0u) << BASS_ErrorGetCode();
    return BASS_SampleGetChannel(sample, TRUE);
}

}  // namespace basstest
