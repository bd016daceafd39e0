#pragma once
// Our stand-in for the BASS audio library, over SDL2_mixer. Only the functions, types and constants
// the engine and the game call, with the meaning they rely on. What is not supported fails with an
// error code (BASS_ErrorGetCode) and a log line, never silently. README.md beside this header says
// how notifications (syncs) reach the caller: they are queued and delivered by BASS_DeliverSyncs on
// the thread that calls it, never while the mixer's lock or ours is held.
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using QWORD = std::uint64_t;
using BOOL = int;
struct HWND__;
using HWND = HWND__*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

using HSAMPLE = DWORD;   // a decoded sound held by the library
using HCHANNEL = DWORD;  // a playback channel of a sample
using HSTREAM = DWORD;   // a channel decoded from a user file while it plays
using HSYNC = DWORD;     // a notification set on a channel

// Error codes (BASS_ErrorGetCode). Values are the library's.
constexpr int BASS_OK = 0;
constexpr int BASS_ERROR_MEM = 1;
constexpr int BASS_ERROR_FILEOPEN = 2;
constexpr int BASS_ERROR_DRIVER = 3;
constexpr int BASS_ERROR_HANDLE = 5;
constexpr int BASS_ERROR_INIT = 8;
constexpr int BASS_ERROR_ALREADY = 14;
constexpr int BASS_ERROR_NOCHAN = 18;
constexpr int BASS_ERROR_ILLTYPE = 19;
constexpr int BASS_ERROR_ILLPARAM = 20;
constexpr int BASS_ERROR_DEVICE = 23;
constexpr int BASS_ERROR_NOTAVAIL = 37;
constexpr int BASS_ERROR_FILEFORM = 41;
constexpr int BASS_ERROR_UNKNOWN = -1;

// BASS_SetConfig options. The iOS audio-session option is accepted and has no effect here.
constexpr DWORD BASS_CONFIG_IOS_MIXAUDIO = 34;

// Channel attributes.
constexpr DWORD BASS_ATTRIB_VOL = 2;

// BASS_ChannelIsActive answers.
constexpr DWORD BASS_ACTIVE_STOPPED = 0;
constexpr DWORD BASS_ACTIVE_PLAYING = 1;
constexpr DWORD BASS_ACTIVE_PAUSED_DEVICE = 4;  // playing, but the output is paused (BASS_Pause)

// Sync types. MIXTIME is accepted; the sync is still delivered through BASS_DeliverSyncs.
constexpr DWORD BASS_SYNC_END = 2;
constexpr DWORD BASS_SYNC_SLIDE = 5;
constexpr DWORD BASS_SYNC_MIXTIME = 0x40000000;

// User file systems of BASS_StreamCreateFileUser.
constexpr DWORD STREAMFILE_NOBUFFER = 0;
constexpr DWORD STREAMFILE_BUFFER = 1;
constexpr DWORD STREAMFILE_BUFFERPUSH = 2;

// User file callbacks, all given the user pointer passed at creation.
using FILECLOSEPROC = void(void* user);
using FILELENPROC = QWORD(void* user);                               // the file's size, 0 when unknown
using FILEREADPROC = DWORD(void* buffer, DWORD length, void* user);  // bytes read, 0 or -1 at the end
using FILESEEKPROC = BOOL(QWORD offset, void* user);                 // offset from the start

struct BASS_FILEPROCS {
    FILECLOSEPROC* close;
    FILELENPROC* length;
    FILEREADPROC* read;
    FILESEEKPROC* seek;
};

// data: 0 for BASS_SYNC_END, the attribute for BASS_SYNC_SLIDE.
using SYNCPROC = void(HSYNC handle, DWORD channel, DWORD data, void* user);

// The last error of the calling thread; every call sets it (BASS_OK on success).
int BASS_ErrorGetCode();

// device -1 (or 1) is the default output; freq is the output rate; flags must be 0; win and clsid
// are ignored. Fails with BASS_ERROR_ALREADY when already initialised, BASS_ERROR_DEVICE or
// BASS_ERROR_DRIVER when no output can be opened.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND win, const void* clsid);
// Stops and frees every sample, channel, stream and sync (closing user files) and closes the output.
// Undelivered syncs are dropped.
BOOL BASS_Free();
BOOL BASS_SetConfig(DWORD option, DWORD value);

// Pause and resume the whole output. Slides do not advance while paused; a channel started while
// paused starts when the output resumes.
BOOL BASS_Pause();
BOOL BASS_Start();

// Decodes a whole WAV or OGG file from memory (mem must be TRUE; the memory is not used after the
// call). max (1 to 65535) limits the channels that BASS_SampleGetChannel makes of it; flags must be 0.
// Data that cannot be decoded, holds no sound, or is a WAV file whose header claims more than the
// file holds (or a format that cannot be converted) gives 0 with BASS_ERROR_FILEFORM.
HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD flags);
// Stops and frees the sample's channels with it.
BOOL BASS_SampleFree(HSAMPLE handle);
// onlynew must be TRUE: a new channel, at volume 1, or 0 with BASS_ERROR_NOCHAN beyond the limit.
HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, BOOL onlynew);

// Reads the file through the callbacks before returning (system must be STREAMFILE_BUFFER, flags 0)
// and decodes it while it plays. close is called once: by BASS_StreamFree, or before a failed
// creation returns. Only one stream plays at a time: playing a second one while another plays
// fails with BASS_ERROR_NOTAVAIL.
HSTREAM BASS_StreamCreateFileUser(DWORD system, DWORD flags, const BASS_FILEPROCS* procs, void* user);
BOOL BASS_StreamFree(HSTREAM handle);

// The channel functions take sample channels and streams.
// restart TRUE plays from the beginning (also when playing); FALSE is only supported on a channel
// that is playing (nothing happens) or has never played.
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelStop(DWORD handle);
DWORD BASS_ChannelIsActive(DWORD handle);
// Volume only, 0 to 1. Setting it ends a slide of it; the slide's syncs then fire.
BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value);
// Slides the volume to value (0 to 1) over time milliseconds of output, replacing a running slide.
BOOL BASS_ChannelSlideAttribute(DWORD handle, DWORD attrib, float value, DWORD time);
// type: BASS_SYNC_END (the channel played to its end; not on BASS_ChannelStop) or BASS_SYNC_SLIDE,
// either optionally with BASS_SYNC_MIXTIME. param is unused. The sync lives until its channel is freed.
HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC* proc, void* user);

// Ours, not the library's: calls the procs of the syncs that have fired since the last call, in the
// order they fired, on the calling thread, with no lock held (a proc may call any function here,
// freeing its own channel included). A sync whose channel was freed before its turn is dropped.
// Syncs that fire during the call wait for the next call. Returns how many procs were called.
// The game calls it once a frame on its main thread.
DWORD BASS_DeliverSyncs();
