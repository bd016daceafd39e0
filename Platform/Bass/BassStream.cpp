/*
 * Creates and frees streams whose sound comes through the caller's file callbacks. Creation reads
 * the whole file into memory, checks it, opens it as SDL_mixer music over that memory and moves
 * both into a channel of the shared Library. A failed creation closes the user's file at once; a
 * successful one stores the close callback, which BASS_StreamFree calls after the stream is gone.
 */
#include <SDL2/SDL.h>

#include <algorithm>

#include "Platform/Bass/BassLibrary.h"

using bass::Fail;
using bass::Library;
using bass::Ok;

namespace {

// Reads the whole user file. The callbacks run on the caller's thread with no lock held; the
// decoder later reads our copy, so the game's file is never touched from the audio thread.
int ReadWholeFile(const BASS_FILEPROCS& procs, void* user, std::vector<std::uint8_t>& out) {
    // The seek callback is optional; without it, reading starts wherever the file stands.
    if (procs.seek && !procs.seek(0, user)) {
        Fail(BASS_ERROR_FILEOPEN, "BASS_StreamCreateFileUser", "cannot seek to the start");
        return BASS_ERROR_FILEOPEN;
    }
    QWORD size = procs.length(user);
    if (size > Library::kMaxFileBytes) {
        Fail(BASS_ERROR_MEM, "BASS_StreamCreateFileUser", "sound file too large");
        return BASS_ERROR_MEM;
    }
    // A length of 0 is taken as unknown and reading may go on up to the cap; a known length is not
    // read past.
    std::size_t limit = size ? static_cast<std::size_t>(size) : Library::kMaxFileBytes;
    constexpr std::size_t kChunk = 64 * 1024;
    out.clear();
    // Each pass grows the buffer by up to 64 KiB and then trims it to what came: 100000 bytes are
    // asked for as 65536 and 34464.
    while (out.size() < limit) {
        std::size_t want = std::min(kChunk, limit - out.size());
        std::size_t at = out.size();
        out.resize(at + want);
        DWORD got = procs.read(out.data() + at, static_cast<DWORD>(want), user);
        // Both answers end the reading and keep what came before, so a file shorter than its
        // stated length is not refused here.
        if (got == 0 || got == static_cast<DWORD>(-1)) {
            out.resize(at);
            break;
        }
        // Taking such a count at its word would add bytes to the sound that were never read.
        if (got > want) {
            Fail(BASS_ERROR_FILEOPEN, "BASS_StreamCreateFileUser", "read answered more than was asked");
            return BASS_ERROR_FILEOPEN;
        }
        out.resize(at + got);
    }
    // With an unknown length, a full buffer cannot tell a file of exactly the cap from a longer
    // one, so both are refused.
    if (size == 0 && out.size() == limit) {
        Fail(BASS_ERROR_MEM, "BASS_StreamCreateFileUser", "sound file too large");
        return BASS_ERROR_MEM;
    }
    if (out.empty()) {
        Fail(BASS_ERROR_FILEFORM, "BASS_StreamCreateFileUser", "empty file");
        return BASS_ERROR_FILEFORM;
    }
    return BASS_OK;
}

// Closes first and sets the code afterwards, since the callback may itself change the thread's
// error code.
HSTREAM FailClosing(int code, FILECLOSEPROC* close, void* user) {
    close(user);
    bass::SetError(code);
    return 0;
}

}  // namespace

HSTREAM BASS_StreamCreateFileUser(DWORD system, DWORD flags, const BASS_FILEPROCS* procs, void* user) {
    // An incomplete callback table is refused without closing anything; each later failure goes
    // through FailClosing.
    if (!procs || !procs->close || !procs->length || !procs->read) return Fail(BASS_ERROR_ILLPARAM);
    Library& lib = Library::Get();
    {
        std::lock_guard<std::mutex> guard(lib.mutex);
        if (!lib.initialised) return FailClosing(BASS_ERROR_INIT, procs->close, user);
    }
    if (system != STREAMFILE_BUFFER) {
        Fail(BASS_ERROR_NOTAVAIL, "BASS_StreamCreateFileUser", "only STREAMFILE_BUFFER is supported");
        return FailClosing(BASS_ERROR_NOTAVAIL, procs->close, user);
    }
    if (flags != 0) {
        Fail(BASS_ERROR_NOTAVAIL, "BASS_StreamCreateFileUser", "flags are not supported");
        return FailClosing(BASS_ERROR_NOTAVAIL, procs->close, user);
    }
    std::vector<std::uint8_t> data;
    if (int code = ReadWholeFile(*procs, user, data); code != BASS_OK)
        return FailClosing(code, procs->close, user);

    if (const char* problem = bass::SoundFileProblem(data.data(), data.size())) {
        Fail(BASS_ERROR_FILEFORM, "BASS_StreamCreateFileUser", problem);
        return FailClosing(BASS_ERROR_FILEFORM, procs->close, user);
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    // The 1 hands the reader to SDL_mixer, but the bytes stay in data, which has to outlive the
    // music.
    Mix_Music* music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!music) {
        Fail(BASS_ERROR_FILEFORM, "BASS_StreamCreateFileUser", Mix_GetError());
        return FailClosing(BASS_ERROR_FILEFORM, procs->close, user);
    }

    std::unique_lock<std::mutex> lock(lib.mutex);
    if (!lib.initialised) {
        Mix_FreeMusic(music);
        // Unlocked by hand before the callback: it may call a BASS function, which would lock the
        // same non-recursive mutex again.
        lock.unlock();
        return FailClosing(BASS_ERROR_INIT, procs->close, user);
    }
    HSTREAM handle = lib.NewHandle();
    Library::Channel& channel = lib.channels[handle];
    channel.isStream = true;
    channel.data = std::move(data);  // the buffer moves with its address: the decoder's view stays valid
    channel.music = music;
    channel.close = procs->close;
    channel.user = user;
    Ok();
    return handle;
}

BOOL BASS_StreamFree(HSTREAM handle) {
    Library& lib = Library::Get();
    FILECLOSEPROC* close = nullptr;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> guard(lib.mutex);
        if (!lib.initialised) return Fail(BASS_ERROR_INIT);
        Library::Channel* channel = lib.FindChannel(handle);
        if (!channel || !channel->isStream) return Fail(BASS_ERROR_HANDLE);
        lib.CollectEnds();
        lib.HaltPhysical(handle, *channel);
        // Another stream may hold the music slot, so it is cleared only when it is this one's.
        if (lib.musicOwner == handle) lib.musicOwner = 0;
        lib.DropSyncs(handle, *channel);
        // Freed before the erase, which destroys the file data the music decodes from.
        Mix_FreeMusic(channel->music);
        close = channel->close;
        user = channel->user;
        lib.channels.erase(handle);
    }
    close(user);
    // Set after the callback, so an error code left by it does not outlast a successful call.
    return Ok();
}
