#include <cstring>

#include "Platform/Bass/BassLibrary.h"

namespace bass {

namespace {

std::uint32_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
}
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }

}  // namespace

// Only OGG and WAV are ours: SDL_mixer's other decoders (FLAC, MP3, MOD, MIDI, AIFF, VOC) are
// never reached, which keeps their faults (a FLAC header leaks, for one) out of the game.
// SDL allocates a WAV chunk at the size its header claims before reading it, and its converter
// divides by a channel count it keeps in a byte and sizes buffers from the rate: a short file that
// claims gigabytes, 0 or 256 channels or an absurd rate would exhaust memory or crash. Only WAV
// files whose chunks fit in the file and whose format SDL can convert are handed on.
const char* SoundFileProblem(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0)
        return nullptr;
    else if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0)
        at = 12;
    else if (size >= 4 && std::memcmp(data, "WAVE", 4) == 0)
        at = 4;  // SDL also reads a WAVE form without its RIFF header
    else
        return "not an OGG or WAV file";
    while (size - at >= 8) {
        const std::uint8_t* chunk = data + at;
        std::uint32_t length = Le32(chunk + 4);
        at += 8;
        if (length > size - at) return "a WAV chunk is larger than the file";
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16) {
            std::uint32_t channels = Le16(chunk + 10), rate = Le32(chunk + 12), align = Le16(chunk + 20);
            if (channels < 1 || channels > 8 || rate < 1 || rate > 384000 || align == 0)
                return "a WAV format that cannot be played";
        }
        at += length;
        if ((length & 1) && at < size) ++at;  // the pad byte may be missing at the very end
    }
    return nullptr;
}

}  // namespace bass
