/*
 * Registers callbacks for a channel's end or slide and runs those that are due. A sync is stored
 * in the shared Library and listed on its channel; BASS_DeliverSyncs collects ends, then takes
 * queued notifications from the front and calls their procs on its caller's thread, without the
 * lock.
 */
#include "Platform/Bass/BassLibrary.h"

using bass::Fail;
using bass::Library;
using bass::Ok;

HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD, SYNCPROC* proc, void* user) {
    Library& lib = Library::Get();
    std::lock_guard<std::mutex> guard(lib.mutex);
    if (!lib.initialised) return Fail(BASS_ERROR_INIT);
    Library::Channel* channel = lib.FindChannel(handle);
    if (!channel) return Fail(BASS_ERROR_HANDLE);
    DWORD base = type & ~BASS_SYNC_MIXTIME;
    if (base != BASS_SYNC_END && base != BASS_SYNC_SLIDE)
        return Fail(BASS_ERROR_ILLTYPE, "BASS_ChannelSetSync",
                    "sync type " + std::to_string(type) + " is not supported");
    if (!proc) return Fail(BASS_ERROR_ILLPARAM);
    lib.CollectEnds();  // an end that came before the sync was set is not its
    HSYNC sync = lib.NewHandle();
    lib.syncs[sync] = {handle, base, proc, user};
    channel->syncs.push_back(sync);
    Ok();
    return sync;
}

DWORD BASS_DeliverSyncs() {
    Library& lib = Library::Get();
    std::uint64_t until = 0;
    {
        std::lock_guard<std::mutex> guard(lib.mutex);
        if (!lib.initialised) return Fail(BASS_ERROR_INIT);
        lib.CollectEnds();
        // Notifications queued from here on wait for the next call, so a proc that keeps causing
        // new ones cannot hold the loop forever.
        until = lib.nextSeq;
    }
    DWORD delivered = 0;
    for (;;) {
        Library::Pending next;
        SYNCPROC* proc = nullptr;
        void* user = nullptr;
        {
            std::lock_guard<std::mutex> guard(lib.mutex);
            // Tested again each round, because the procs run unlocked and may change the queue or
            // shut the library down.
            if (!lib.initialised || lib.pending.empty() || lib.pending.front().seq >= until) break;
            next = lib.pending.front();
            lib.pending.erase(lib.pending.begin());
            auto it = lib.syncs.find(next.sync);
            // The sync was removed after this notification was queued.
            if (it == lib.syncs.end()) continue;
            proc = it->second.proc;
            user = it->second.user;
        }
        proc(next.sync, next.channel, next.data, user);
        ++delivered;
    }
    bass::SetError(BASS_OK);
    return delivered;
}
