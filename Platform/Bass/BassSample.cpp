/*
 * Loads sound files from memory into decoded chunks and hands out channels to play them on. A load
 * checks and decodes the file with no lock held, then registers the chunk under a new handle in
 * the shared Library. A channel request ties a new channel handle to a mixer channel of its own,
 * taken from a free list that grows on demand. Freeing a sample frees its channels first and the
 * chunk after them.
 */
#include <SDL2/SDL.h>

#include "Platform/Bass/BassLibrary.h"

using bass::Fail;
using bass::Library;
using bass::Ok;

HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD flags) {
    Library& lib = Library::Get();
    {
        std::lock_guard<std::mutex> guard(lib.mutex);
        if (!lib.initialised) return Fail(BASS_ERROR_INIT);
    }
    if (!mem) return Fail(BASS_ERROR_NOTAVAIL, "BASS_SampleLoad", "only samples from memory are supported");
    if (flags != 0) return Fail(BASS_ERROR_NOTAVAIL, "BASS_SampleLoad", "flags are not supported");
    if (!file || length == 0) return Fail(BASS_ERROR_ILLPARAM);
    if (max == 0 || max > 65535) return Fail(BASS_ERROR_ILLPARAM);
    if (length > Library::kMaxFileBytes)
        return Fail(BASS_ERROR_MEM, "BASS_SampleLoad", "sound file too large");

    // Decoded outside our lock: a long file must not hold up the slides. SDL_mixer copies what it
    // decodes, so the caller may free the memory as soon as this returns.
    const auto* start = static_cast<const std::uint8_t*>(file) + offset;
    if (const char* problem = bass::SoundFileProblem(start, length))
        return Fail(BASS_ERROR_FILEFORM, "BASS_SampleLoad", problem);
    // We close the reader ourselves: SDL_mixer 2.6 leaks it when a file that is neither WAV nor
    // AIFF/VOC fails to decode.
    SDL_RWops* rw = SDL_RWFromConstMem(start, static_cast<int>(length));
    // The 0 leaves the reader open for the close below; the size cap above keeps the length within
    // an int.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!chunk) return Fail(BASS_ERROR_FILEFORM, "BASS_SampleLoad", Mix_GetError());
    // SDL_mixer refuses to play a part frame: a damaged file keeps its whole frames. A file with
    // none is no sound.
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    // Bytes per frame in the mixer's output format, to which the chunk was converted: 2 channels
    // of 16 bits give 2 * 16 / 8 = 4, so a chunk of 4410 bytes is cut to 4408.
    Uint32 frame = static_cast<Uint32>(channels) * SDL_AUDIO_BITSIZE(format) / 8;
    if (frame) chunk->alen -= chunk->alen % frame;
    if (chunk->alen == 0) {
        Mix_FreeChunk(chunk);
        return Fail(BASS_ERROR_FILEFORM, "BASS_SampleLoad", "no sound in the file");
    }

    std::lock_guard<std::mutex> guard(lib.mutex);
    // The lock was free during the decoding, so the library may have been shut down since the
    // first check; the chunk belongs to nobody yet and is freed here.
    if (!lib.initialised) {
        Mix_FreeChunk(chunk);
        return Fail(BASS_ERROR_INIT);
    }
    HSAMPLE handle = lib.NewHandle();
    Library::Sample& sample = lib.samples[handle];
    sample.chunk = chunk;
    sample.max = max;
    Ok();
    return handle;
}

BOOL BASS_SampleFree(HSAMPLE handle) {
    Library& lib = Library::Get();
    std::lock_guard<std::mutex> guard(lib.mutex);
    if (!lib.initialised) return Fail(BASS_ERROR_INIT);
    auto it = lib.samples.find(handle);
    if (it == lib.samples.end()) return Fail(BASS_ERROR_HANDLE);
    // Ends are matched by generation, so they are collected before the halts below change it.
    lib.CollectEnds();
    for (HCHANNEL channel : it->second.channels) lib.FreeSampleChannel(channel);
    // The chunk goes last, because the channels play from its memory.
    Mix_FreeChunk(it->second.chunk);
    lib.samples.erase(it);
    return Ok();
}

HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, BOOL onlynew) {
    Library& lib = Library::Get();
    std::lock_guard<std::mutex> guard(lib.mutex);
    if (!lib.initialised) return Fail(BASS_ERROR_INIT);
    auto it = lib.samples.find(handle);
    if (it == lib.samples.end()) return Fail(BASS_ERROR_HANDLE);
    if (!onlynew)
        return Fail(BASS_ERROR_NOTAVAIL, "BASS_SampleGetChannel",
                    "reusing an existing channel is not supported");
    Library::Sample& sample = it->second;
    // The limit counts the channels listed for the sample, whether they are playing or not.
    if (sample.channels.size() >= sample.max) return Fail(BASS_ERROR_NOCHAN);
    if (lib.freeMixChannels.empty()) {
        // Grows by 16 up to the cap: from 4088 it asks for min(4104, 4096) = 4096, and at 4096 the
        // request equals the count, so there is no room left.
        int want = std::min(lib.mixChannelCount + 16, Library::kMaxMixChannels);
        if (want == lib.mixChannelCount)
            return Fail(BASS_ERROR_NOCHAN, "BASS_SampleGetChannel", "too many channels");
        int got = Mix_AllocateChannels(want);
        // Pushed from the highest number down, so the pop below takes the lowest: growing from 0
        // to 16 pushes 15 to 0 and hands out 0 first.
        for (int i = got - 1; i >= lib.mixChannelCount; --i) lib.freeMixChannels.push_back(i);
        lib.mixChannelCount = got;
        if (lib.freeMixChannels.empty()) return Fail(BASS_ERROR_MEM, "BASS_SampleGetChannel", Mix_GetError());
    }
    int mix = lib.freeMixChannels.back();
    lib.freeMixChannels.pop_back();
    HCHANNEL channelHandle = lib.NewHandle();
    Library::Channel& channel = lib.channels[channelHandle];
    channel.sample = handle;
    channel.mixChannel = mix;
    lib.mixOwner[mix] = channelHandle;
    // A new generation for the new owner: an end recorded under an earlier one no longer matches.
    ++lib.mixGen[mix];
    // A mixer channel keeps the volume its last owner set, while a new channel starts at full
    // volume.
    Mix_Volume(mix, MIX_MAX_VOLUME);
    sample.channels.push_back(channelHandle);
    Ok();
    return channelHandle;
}
