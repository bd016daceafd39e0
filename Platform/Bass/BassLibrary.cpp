/*
 * Keeps the library's shared state and drives SDL_mixer with it. Mixer hooks put raw ends in
 * rawEnds under eventMutex; CollectEnds, called with the main mutex held, turns those still
 * current into pending syncs. A worker thread moves volume slides along in output time, which
 * stands still while paused. BASS_Init opens the output and starts the worker, and BASS_Free
 * undoes both. The hooks must not take the main mutex: its holders call into SDL_mixer and wait
 * for the audio lock, so the two threads would deadlock.
 */
#include "Platform/Bass/BassLibrary.h"

#include <SDL2/SDL.h>

#include <cmath>

namespace bass {

namespace {

// One per thread, so a failure on one thread does not disturb the code another is about to read.
thread_local int tError = BASS_OK;

// SDL_mixer's hooks run with its audio lock held: they only note the end for CollectEnds.
void SDLCALL OnChannelFinished(int channel) {
    Library& lib = Library::Get();
    if (channel < 0 || channel >= Library::kMaxMixChannels) return;
    std::lock_guard<std::mutex> guard(lib.eventMutex);
    // The generation tells a natural end from a halt. If a halt reports its end at generation 7,
    // the caller then raises it to 8 and CollectEnds drops the entry.
    lib.rawEnds.emplace_back(channel, lib.mixGen[channel].load());
}

void SDLCALL OnMusicFinished() {
    Library& lib = Library::Get();
    std::lock_guard<std::mutex> guard(lib.eventMutex);
    lib.rawEnds.emplace_back(Library::kMusic, lib.musicGen.load());
}

}  // namespace

// Never destroyed: the game's singletons may still stop channels while the process exits.
Library& Library::Get() {
    static Library* library = new Library;
    return *library;
}

void SetError(int code) { tError = code; }

BOOL Ok() {
    tError = BASS_OK;
    return TRUE;
}

// Returns 0 so that callers can pass it on as FALSE or as a null handle. Without a function name
// nothing is logged.
int Fail(int code, const char* function, const std::string& why) {
    tError = code;
    if (function) SDL_LogError(SDL_LOG_CATEGORY_AUDIO, "%s: %s", function, why.c_str());
    return 0;
}

int MixVolume(float volume) {
    // Rounds to SDL_mixer's 0 to 128 scale: 0.5 gives 64 and 0.3 gives 38.
    long v = std::lround(static_cast<double>(volume) * MIX_MAX_VOLUME);
    return static_cast<int>(v < 0 ? 0 : (v > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : v));
}

// Samples, channels and syncs share one number range. The counter may wrap, so 0 and handles still
// in use are skipped.
DWORD Library::NewHandle() {
    for (;;) {
        DWORD h = nextHandle++;
        if (h != 0 && !samples.count(h) && !channels.count(h) && !syncs.count(h)) return h;
    }
}

double Library::WallMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - mEpoch).count();
}

// Wall time less all pauses. Paused at 1000 ms and resumed at 1400, it stays at 1000 meanwhile and
// reads 1100 at wall time 1500.
double Library::OutputMs() const { return (paused ? pausedAtMs : WallMs()) - pausedTotalMs; }

Library::Channel* Library::FindChannel(DWORD handle) {
    auto it = channels.find(handle);
    return it == channels.end() ? nullptr : &it->second;
}

DWORD Library::ActiveState(DWORD handle, const Channel& channel) {
    if (channel.pendingStart) return BASS_ACTIVE_PAUSED_DEVICE;
    // SDL_mixer reports a paused channel as playing too, so the library's own flag decides between
    // the two answers below.
    bool playing = channel.isStream ? (musicOwner == handle && Mix_PlayingMusic() != 0)
                                    : Mix_Playing(channel.mixChannel) != 0;
    if (!playing) return BASS_ACTIVE_STOPPED;
    return paused ? BASS_ACTIVE_PAUSED_DEVICE : BASS_ACTIVE_PLAYING;
}

void Library::CollectEnds() {
    std::vector<std::pair<int, std::uint32_t>> ends;
    {
        // Held only for the swap, so a hook on the audio thread is not kept waiting while syncs
        // are queued.
        std::lock_guard<std::mutex> guard(eventMutex);
        ends.swap(rawEnds);
    }
    for (auto [mix, gen] : ends) {
        DWORD handle = 0;
        if (mix == kMusic) {
            if (gen == musicGen.load()) handle = musicOwner;
        } else if (gen == mixGen[mix].load()) {
            handle = mixOwner[mix];
        }
        if (Channel* channel = handle ? FindChannel(handle) : nullptr)
            QueueSyncs(handle, *channel, BASS_SYNC_END, 0);
    }
}

void Library::QueueSyncs(DWORD handle, const Channel& channel, DWORD type, DWORD data) {
    for (HSYNC s : channel.syncs) {
        auto it = syncs.find(s);
        if (it != syncs.end() && it->second.type == type) pending.push_back({nextSeq++, s, handle, data});
    }
}

// A stream that does not own the music only stores its volume; StartPhysical applies it when the
// stream plays.
void Library::ApplyVolume(DWORD handle, Channel& channel, float volume) {
    channel.volume = volume;
    if (!channel.isStream)
        Mix_Volume(channel.mixChannel, MixVolume(volume));
    else if (musicOwner == handle)
        Mix_VolumeMusic(MixVolume(volume));
}

void Library::FinishSlide(DWORD handle, Channel& channel, float volume) {
    channel.slide.active = false;
    ApplyVolume(handle, channel, volume);
    QueueSyncs(handle, channel, BASS_SYNC_SLIDE, BASS_ATTRIB_VOL);
}

void Library::AdvanceSlides() {
    double now = OutputMs();
    for (auto& [handle, channel] : channels) {
        Slide& s = channel.slide;
        if (!s.active) continue;
        // Fraction of the slide done: from 1 to 0 over 200 ms, 50 ms in, t is 0.25 and the volume
        // 0.75. A zero duration counts as finished.
        double t = s.durationMs > 0.0 ? (now - s.startMs) / s.durationMs : 1.0;
        if (t >= 1.0)
            FinishSlide(handle, channel, s.to);
        else
            ApplyVolume(handle, channel, s.from + (s.to - s.from) * static_cast<float>(t < 0.0 ? 0.0 : t));
    }
}

bool Library::AnySlide() const {
    for (const auto& entry : channels)
        if (entry.second.slide.active) return true;
    return false;
}

bool Library::StartPhysical(DWORD handle, Channel& channel) {
    channel.pendingStart = false;
    if (channel.isStream) {
        Mix_HaltMusic();
        // Raised after the halt, so the end that the halt reports carries the old number and fires
        // no sync.
        ++musicGen;
        musicOwner = handle;
        Mix_VolumeMusic(MixVolume(channel.volume));
        if (Mix_PlayMusic(channel.music, 1) < 0) {
            Fail(BASS_ERROR_UNKNOWN, "BASS_ChannelPlay", Mix_GetError());
            return false;
        }
        Mix_VolumeMusic(MixVolume(channel.volume));
        return true;
    }
    int mix = channel.mixChannel;
    if (Mix_Playing(mix)) Mix_HaltChannel(mix);
    ++mixGen[mix];
    // Set before playing, so the sound does not begin at the volume the mix channel had before.
    Mix_Volume(mix, MixVolume(channel.volume));
    if (Mix_PlayChannel(mix, samples[channel.sample].chunk, 0) < 0) {
        Fail(BASS_ERROR_UNKNOWN, "BASS_ChannelPlay", Mix_GetError());
        return false;
    }
    return true;
}

void Library::HaltPhysical(DWORD handle, Channel& channel) {
    channel.pendingStart = false;
    if (channel.isStream) {
        // The music belongs to another stream, which must keep playing.
        if (musicOwner != handle) return;
        Mix_HaltMusic();
        ++musicGen;
    } else {
        if (Mix_Playing(channel.mixChannel)) Mix_HaltChannel(channel.mixChannel);
        ++mixGen[channel.mixChannel];
    }
}

void Library::DropSyncs(DWORD handle, Channel& channel) {
    for (HSYNC s : channel.syncs) syncs.erase(s);
    channel.syncs.clear();
    // Notifications already queued go as well, so none reaches a proc after its channel is freed.
    std::erase_if(pending, [handle](const Pending& p) { return p.channel == handle; });
}

void Library::FreeSampleChannel(HCHANNEL handle) {
    Channel* channel = FindChannel(handle);
    if (!channel) return;
    // Halting comes first: it raises the generation, so a late end of this sound is not credited
    // to the mix channel's next owner. The map entry goes last because the steps before it use the
    // channel.
    HaltPhysical(handle, *channel);
    DropSyncs(handle, *channel);
    mixOwner[channel->mixChannel] = 0;
    freeMixChannels.push_back(channel->mixChannel);
    channels.erase(handle);
}

void Library::RunWorker() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopWorker) {
        // Steps every 5 ms while something slides, otherwise sleeps until notified. Both waits
        // release the mutex, and the loop rechecks its state after any wakeup.
        if (!paused && AnySlide()) {
            AdvanceSlides();
            wake.wait_for(lock, std::chrono::milliseconds(5));
        } else {
            wake.wait(lock);
        }
    }
}

}  // namespace bass

using bass::Fail;
using bass::Library;
using bass::Ok;

int BASS_ErrorGetCode() { return bass::tError; }

BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND, const void*) {
    Library& lib = Library::Get();
    std::lock_guard<std::mutex> guard(lib.mutex);
    if (lib.initialised) return Fail(BASS_ERROR_ALREADY);
    if (device != -1 && device != 1)
        return Fail(BASS_ERROR_DEVICE, "BASS_Init", "only the default output (-1 or 1) is supported");
    if (flags != 0) return Fail(BASS_ERROR_NOTAVAIL, "BASS_Init", "flags are not supported");
    if (freq == 0 || freq > 384000) return Fail(BASS_ERROR_ILLPARAM, "BASS_Init", "bad output rate");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return Fail(BASS_ERROR_DEVICE, "BASS_Init", SDL_GetError());
    // Only a warning, since WAV sounds can still be decoded.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "BASS_Init: no OGG decoder: %s", Mix_GetError());
    if (Mix_OpenAudio(static_cast<int>(freq), AUDIO_S16SYS, 2, 1024) < 0) {
        // Copied before the shutdown calls, which may replace the error text.
        std::string why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Fail(BASS_ERROR_DRIVER, "BASS_Init", why);
    }
    lib.mixChannelCount = Mix_AllocateChannels(16);
    lib.freeMixChannels.clear();
    for (int i = lib.mixChannelCount - 1; i >= 0; --i) lib.freeMixChannels.push_back(i);
    lib.mixOwner.assign(Library::kMaxMixChannels, 0);
    lib.musicOwner = 0;
    lib.paused = false;
    lib.pausedTotalMs = 0.0;
    lib.rawEnds.clear();
    Mix_ChannelFinished(&bass::OnChannelFinished);
    Mix_HookMusicFinished(&bass::OnMusicFinished);
    lib.stopWorker = false;
    // The worker blocks on the mutex until this function returns, so it first sees the finished
    // setup.
    lib.worker = std::thread([&lib] { lib.RunWorker(); });
    lib.initialised = true;
    return Ok();
}

BOOL BASS_Free() {
    Library& lib = Library::Get();
    std::vector<std::pair<FILECLOSEPROC*, void*>> closes;
    {
        std::lock_guard<std::mutex> guard(lib.mutex);
        if (!lib.initialised) return Fail(BASS_ERROR_INIT);
        // Hooks come off before the halts, so these record no ends.
        Mix_ChannelFinished(nullptr);
        Mix_HookMusicFinished(nullptr);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [handle, channel] : lib.channels) {
            if (!channel.isStream) continue;
            Mix_FreeMusic(channel.music);
            closes.emplace_back(channel.close, channel.user);
        }
        for (auto& entry : lib.samples) Mix_FreeChunk(entry.second.chunk);
        lib.channels.clear();
        lib.samples.clear();
        lib.syncs.clear();
        lib.pending.clear();
        lib.initialised = false;
        lib.stopWorker = true;
    }
    lib.wake.notify_all();
    // Joined with the mutex released, because the worker needs it to wake and see stopWorker.
    lib.worker.join();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    {
        std::lock_guard<std::mutex> guard(lib.eventMutex);
        lib.rawEnds.clear();
    }
    // Runs with no lock held, so a close callback may call the library without deadlocking.
    for (auto [close, user] : closes) close(user);
    return Ok();
}

BOOL BASS_SetConfig(DWORD option, DWORD) {
    if (option == BASS_CONFIG_IOS_MIXAUDIO) return Ok();
    return Fail(BASS_ERROR_ILLTYPE, "BASS_SetConfig",
                "option " + std::to_string(option) + " is not supported");
}

BOOL BASS_Pause() {
    Library& lib = Library::Get();
    std::lock_guard<std::mutex> guard(lib.mutex);
    if (!lib.initialised) return Fail(BASS_ERROR_INIT);
    if (!lib.paused) {
        // Brings volumes up to the moment of the pause, before output time freezes.
        lib.AdvanceSlides();
        lib.pausedAtMs = lib.WallMs();
        lib.paused = true;
        // SDL_mixer marks a paused channel with the tick count, and a count of 0 reads as "not
        // paused": right after the output opens (or at the 49-day wrap) the pause would be lost.
        while (SDL_GetTicks() == 0) SDL_Delay(1);
        Mix_Pause(-1);
        Mix_PauseMusic();
    }
    return Ok();
}

BOOL BASS_Start() {
    Library& lib = Library::Get();
    std::unique_lock<std::mutex> lock(lib.mutex);
    if (!lib.initialised) return Fail(BASS_ERROR_INIT);
    if (!lib.paused) return Ok();
    lib.pausedTotalMs += lib.WallMs() - lib.pausedAtMs;
    lib.paused = false;
    // Must come before the pending starts, which raise the generations and would make earlier ends
    // stale.
    lib.CollectEnds();
    Mix_Resume(-1);
    Mix_ResumeMusic();
    bool ok = true;
    // One failed start does not hold back the others; its error code is kept by returning plain
    // FALSE.
    for (auto& [handle, channel] : lib.channels)
        if (channel.pendingStart && !lib.StartPhysical(handle, channel)) ok = false;
    lock.unlock();
    // The worker sleeps without a timeout while paused, so unfinished slides need this wakeup.
    lib.wake.notify_all();
    return ok ? Ok() : FALSE;
}
