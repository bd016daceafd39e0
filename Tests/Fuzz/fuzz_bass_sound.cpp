// Any bytes given as a sound file, as a sample from memory or as a stream read through user file
// callbacks (reading in odd-sized pieces), load or fail cleanly, and free cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Platform/Bass/Bass.h"

namespace {

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

const BASS_FILEPROCS kProcs = {
    [](void*) {},
    [](void* user) -> QWORD { return static_cast<Input*>(user)->size; },
    [](void* buffer, DWORD length, void* user) -> DWORD {
        auto* in = static_cast<Input*>(user);
        std::size_t n = length < 777 ? length : 777;
        if (n > in->size - in->pos) n = in->size - in->pos;
        if (n) std::memcpy(buffer, in->data + in->pos, n);
        in->pos += n;
        return static_cast<DWORD>(n);
    },
    [](QWORD offset, void* user) -> BOOL {
        auto* in = static_cast<Input*>(user);
        if (offset > in->size) return FALSE;
        in->pos = static_cast<std::size_t>(offset);
        return TRUE;
    },
};

}  // namespace

// SDL's resampler asks for impossible sizes on absurd rates; such an allocation must fail as it
// does without the sanitizer (SDL then reports the failure), not stop the run.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    HSAMPLE sample = BASS_SampleLoad(TRUE, data, 0, static_cast<DWORD>(size), 1, 0);
    if (sample) {
        HCHANNEL channel = BASS_SampleGetChannel(sample, TRUE);
        if (!channel || !BASS_ChannelPlay(channel, TRUE)) std::abort();
        BASS_SampleFree(sample);
    }
    Input in{data, size, 0};
    HSTREAM stream = BASS_StreamCreateFileUser(STREAMFILE_BUFFER, 0, &kProcs, &in);
    if (stream) {
        BASS_ChannelPlay(stream, TRUE);
        if (!BASS_StreamFree(stream)) std::abort();
    }
    BASS_DeliverSyncs();
    return 0;
}
