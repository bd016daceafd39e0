#pragma once
// The state behind the BASS functions: one instance, alive for the whole process.
//
// Locks, always taken in this order: `mutex` (ours, held by every BASS function and the slide
// thread), then SDL's audio lock (taken inside each Mix_* call and held while SDL_mixer mixes and
// calls its finished hooks), then `eventMutex` (a leaf: the hooks only append to `rawEnds` under
// it). No user callback (file or sync proc) is ever called while any of them is held, and the hooks
// never call SDL_mixer.
//
// Ends are told apart from our own halts by generations: a mixer channel's generation (and the
// music's) changes on every start and every halt we make, and a hook records the generation it saw.
// An end counts when its generation is still the current one when it is collected; ends are
// collected before every change, so none is attributed to a later run or another channel.
#include <SDL2/SDL_mixer.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Bass/Bass.h"

namespace bass {

class Library {
public:
    static constexpr int kMaxMixChannels = 4096;
    static constexpr std::size_t kMaxFileBytes = 256u << 20;  // a bigger sound file is not ours
    static constexpr int kMusic = -1;                         // rawEnds entry of the music slot

    struct Slide {
        bool active = false;
        float from = 0.0f;
        float to = 0.0f;
        double startMs = 0.0;  // output time
        double durationMs = 0.0;
    };

    struct Sample {
        Mix_Chunk* chunk = nullptr;
        DWORD max = 0;
        std::vector<HCHANNEL> channels;
    };

    // A sample channel (a dedicated mixer channel) or a stream (SDL_mixer's one music slot while
    // it plays).
    struct Channel {
        bool isStream = false;
        HSAMPLE sample = 0;
        int mixChannel = -1;
        float volume = 1.0f;
        bool everPlayed = false;
        bool pendingStart = false;  // played while the output is paused
        Slide slide;
        std::vector<HSYNC> syncs;
        // streams
        std::vector<std::uint8_t> data;  // the whole file; the decoder reads it while playing
        Mix_Music* music = nullptr;
        FILECLOSEPROC* close = nullptr;
        void* user = nullptr;
    };

    struct Sync {
        DWORD channel = 0;
        DWORD type = 0;  // without BASS_SYNC_MIXTIME
        SYNCPROC* proc = nullptr;
        void* user = nullptr;
    };

    struct Pending {
        std::uint64_t seq = 0;
        HSYNC sync = 0;
        DWORD channel = 0;
        DWORD data = 0;
    };

    static Library& Get();

    std::mutex mutex;
    bool initialised = false;
    std::unordered_map<DWORD, Sample> samples;
    std::unordered_map<DWORD, Channel> channels;
    std::unordered_map<DWORD, Sync> syncs;
    std::deque<Pending> pending;
    std::uint64_t nextSeq = 1;
    DWORD nextHandle = 1;

    int mixChannelCount = 0;
    std::vector<int> freeMixChannels;
    std::vector<HCHANNEL> mixOwner;  // mixer channel -> our channel, 0 when free
    HSTREAM musicOwner = 0;          // the stream in SDL_mixer's music slot

    bool paused = false;
    double pausedTotalMs = 0.0;
    double pausedAtMs = 0.0;  // wall time the pause began

    std::thread worker;
    std::condition_variable wake;
    bool stopWorker = false;

    std::mutex eventMutex;
    std::vector<std::pair<int, std::uint32_t>> rawEnds;  // (mixer channel or kMusic, generation)
    std::array<std::atomic<std::uint32_t>, kMaxMixChannels> mixGen{};
    std::atomic<std::uint32_t> musicGen{0};

    // All below: with `mutex` held.
    DWORD NewHandle();
    double WallMs() const;
    double OutputMs() const;  // wall time minus paused time
    Channel* FindChannel(DWORD handle);
    DWORD ActiveState(DWORD handle, const Channel& channel);
    void CollectEnds();
    void QueueSyncs(DWORD handle, const Channel& channel, DWORD type, DWORD data);
    void ApplyVolume(DWORD handle, Channel& channel, float volume);
    // Ends a running slide at the given volume; its syncs fire.
    void FinishSlide(DWORD handle, Channel& channel, float volume);
    void AdvanceSlides();
    bool AnySlide() const;
    // Starts the channel from its beginning on the mixer; false with the error set when it fails.
    bool StartPhysical(DWORD handle, Channel& channel);
    void HaltPhysical(DWORD handle, Channel& channel);
    // Forgets the channel's syncs and undelivered notifications; frees nothing else.
    void DropSyncs(DWORD handle, Channel& channel);
    // Halts and forgets a sample channel, giving its mixer channel back.
    void FreeSampleChannel(HCHANNEL handle);

    // The slide thread's loop, from BASS_Init to BASS_Free; takes `mutex` itself.
    void RunWorker();

private:
    Library() = default;
    std::chrono::steady_clock::time_point mEpoch = std::chrono::steady_clock::now();
};

// Sets the calling thread's error code; Fail logs the reason when one is given.
void SetError(int code);
BOOL Ok();
int Fail(int code, const char* function = nullptr, const std::string& why = {});

int MixVolume(float volume);

// Why a sound file is not handed to SDL_mixer, or null: it must be OGG or WAV, and a WAV file's
// chunks must fit in the file and its format be one SDL can convert (1 to 8 channels, a rate of
// 1 to 384000).
const char* SoundFileProblem(const std::uint8_t* data, std::size_t size);

}  // namespace bass
