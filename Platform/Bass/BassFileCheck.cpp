#include <cstring>

#include "Platform/Bass/BassLibrary.h"

namespace bass {

namespace {

std::uint32_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
}
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }

}  // namespace

// SDL allocates a WAV chunk at the size its header claims before reading it, and its converter
// divides by a channel count it keeps in a byte and sizes buffers from the rate: a short file that
// claims gigabytes, 0 or 256 channels or an absurd rate would exhaust memory or crash. Only WAV
// files whose chunks fit in the file and whose format SDL can convert are handed on.
bool WavFitsLimits(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0)
        at = 12;
    else if (size >= 4 && std::memcmp(data, "WAVE", 4) == 0)
        at = 4;  // SDL also reads a WAVE form without its RIFF header
    else
        return true;
    while (size - at >= 8) {
        const std::uint8_t* chunk = data + at;
        std::uint32_t length = Le32(chunk + 4);
        at += 8;
        if (length > size - at) return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16) {
            std::uint32_t channels = Le16(chunk + 10), rate = Le32(chunk + 12), align = Le16(chunk + 20);
            if (channels < 1 || channels > 8 || rate < 1 || rate > 384000 || align == 0) return false;
        }
        at += length;
        if ((length & 1) && at < size) ++at;  // the pad byte may be missing at the very end
    }
    return true;
}

}  // namespace bass
