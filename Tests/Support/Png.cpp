/*
 * Packs ARGB words into PNG bytes in memory: EncodePng writes the signature, then has Chunk add
 * the header, the zlib-packed rows and the end mark.
 */
#include "Tests/Support/Png.h"

#include <zlib.h>

namespace testsupport {

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutU32BE(Bytes& b, std::uint32_t v) {
    b.insert(b.end(), {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
}

void Chunk(Bytes& out, const char* type, const Bytes& data) {
    PutU32BE(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers type and data but not the length, hence the joined body.
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutU32BE(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

}  // namespace

Bytes EncodePng(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& pixels) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    PutU32BE(ihdr, width);
    PutU32BE(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    Chunk(out, "IHDR", ihdr);
    Bytes raw;
    raw.reserve((std::size_t(width) * 4 + 1) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        // Every row starts with its filter type, 0 for unfiltered.
        raw.push_back(0);
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t w = pixels.empty() ? 0 : pixels[std::size_t(y) * width + x];
            // The word 0x8000FF00 becomes 00 FF 00 80: alpha moves from first to last.
            raw.insert(raw.end(),
                       {std::uint8_t(w >> 16), std::uint8_t(w >> 8), std::uint8_t(w), std::uint8_t(w >> 24)});
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    // compress has put the real size into packedSize; the buffer was sized for the worst case.
    packed.resize(packedSize);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}

}  // namespace testsupport
