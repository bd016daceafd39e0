/*
 * Starts, stops and queries single channels and changes their volume, for sample channels and
 * streams alike. Each function locks the library mutex, refuses when the library is not
 * initialised or the handle is unknown, and leaves the mixer work to Library. Ends noted by the
 * mixer hooks must be collected before a channel is halted or restarted, because both change its
 * generation and older ends then no longer count.
 */
#include <cmath>

#include "Platform/Bass/BassLibrary.h"

using bass::Fail;
using bass::Library;
using bass::Ok;

namespace {

bool VolumeInRange(float value) { return !std::isnan(value) && value >= 0.0f && value <= 1.0f; }

}  // namespace

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
    Library& lib = Library::Get();
    std::lock_guard<std::mutex> guard(lib.mutex);
    if (!lib.initialised) return Fail(BASS_ERROR_INIT);
    Library::Channel* channel = lib.FindChannel(handle);
    if (!channel) return Fail(BASS_ERROR_HANDLE);
    // Queues the end syncs of a playback that has already finished; the restart below would make
    // that end stale and its sync would be lost.
    lib.CollectEnds();
    bool active = lib.ActiveState(handle, *channel) != BASS_ACTIVE_STOPPED;
    if (!restart) {
        if (active) return Ok();
        if (channel->everPlayed)
            return Fail(BASS_ERROR_NOTAVAIL, "BASS_ChannelPlay",
                        "resuming a stopped channel is not supported");
    }
    if (channel->isStream && lib.musicOwner != 0 && lib.musicOwner != handle) {
        Library::Channel* other = lib.FindChannel(lib.musicOwner);
        // A stream waiting for the output to resume counts as active too, so it keeps its claim on
        // the music.
        if (other && lib.ActiveState(lib.musicOwner, *other) != BASS_ACTIVE_STOPPED)
            return Fail(BASS_ERROR_NOTAVAIL, "BASS_ChannelPlay",
                        "another stream is playing; one plays at a time");
        if (other) lib.HaltPhysical(lib.musicOwner, *other);
        lib.musicOwner = 0;
    }
    // Set only after the refusals above, so a stream turned away here can still be started later
    // with restart FALSE.
    channel->everPlayed = true;
    if (lib.paused) {
        // Starts when the output resumes: nothing of it may be heard before.
        lib.HaltPhysical(handle, *channel);
        // Must follow HaltPhysical, which clears the flag.
        channel->pendingStart = true;
        if (channel->isStream) lib.musicOwner = handle;
        return Ok();
    }
    // StartPhysical has already set the error code, so plain FALSE keeps it.
    return lib.StartPhysical(handle, *channel) ? Ok() : FALSE;
}

BOOL BASS_ChannelStop(DWORD handle) {
    Library& lib = Library::Get();
    std::lock_guard<std::mutex> guard(lib.mutex);
    if (!lib.initialised) return Fail(BASS_ERROR_INIT);
    Library::Channel* channel = lib.FindChannel(handle);
    if (!channel) return Fail(BASS_ERROR_HANDLE);
    // An end reached before this call still fires its sync; the halt itself fires none.
    lib.CollectEnds();
    lib.HaltPhysical(handle, *channel);
    return Ok();
}

DWORD BASS_ChannelIsActive(DWORD handle) {
    Library& lib = Library::Get();
    std::lock_guard<std::mutex> guard(lib.mutex);
    if (!lib.initialised) return Fail(BASS_ERROR_INIT);
    Library::Channel* channel = lib.FindChannel(handle);
    if (!channel) return Fail(BASS_ERROR_HANDLE);
    DWORD state = lib.ActiveState(handle, *channel);
    // Failure also returns 0, the value of BASS_ACTIVE_STOPPED; only the error code tells them
    // apart.
    Ok();
    return state;
}

BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value) {
    Library& lib = Library::Get();
    std::lock_guard<std::mutex> guard(lib.mutex);
    if (!lib.initialised) return Fail(BASS_ERROR_INIT);
    Library::Channel* channel = lib.FindChannel(handle);
    if (!channel) return Fail(BASS_ERROR_HANDLE);
    if (attrib != BASS_ATTRIB_VOL)
        return Fail(BASS_ERROR_ILLTYPE, "BASS_ChannelSetAttribute", "only the volume is supported");
    if (!VolumeInRange(value)) return Fail(BASS_ERROR_ILLPARAM);
    if (channel->slide.active)
        lib.FinishSlide(handle, *channel, value);
    else
        lib.ApplyVolume(handle, *channel, value);
    return Ok();
}

BOOL BASS_ChannelSlideAttribute(DWORD handle, DWORD attrib, float value, DWORD time) {
    Library& lib = Library::Get();
    std::unique_lock<std::mutex> lock(lib.mutex);
    if (!lib.initialised) return Fail(BASS_ERROR_INIT);
    Library::Channel* channel = lib.FindChannel(handle);
    if (!channel) return Fail(BASS_ERROR_HANDLE);
    if (attrib != BASS_ATTRIB_VOL)
        return Fail(BASS_ERROR_ILLTYPE, "BASS_ChannelSlideAttribute", "only the volume is supported");
    if (!VolumeInRange(value)) return Fail(BASS_ERROR_ILLPARAM);
    // Jumps straight to the value and fires the slide syncs, even when no slide was running.
    if (time == 0) {
        lib.FinishSlide(handle, *channel, value);
        return Ok();
    }
    // A running slide is replaced from the volume it has reached; its syncs wait for the new end.
    lib.AdvanceSlides();
    // Starts from the volume just reached: a slide from 1 to 0 over 1000 ms, replaced after 400
    // ms, hands over at 0.6.
    channel->slide = {true, channel->volume, value, lib.OutputMs(), static_cast<double>(time)};
    lock.unlock();
    lib.wake.notify_all();
    return Ok();
}
