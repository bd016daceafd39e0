#include "Core/Render/ImageFileCheck.h"

#include <IL/il.h>

#include <cstring>
#include <string>

#include "Core/Render/ImageData.h"
#include "Core/Render/ImageDecodeLog.h"

namespace render {

namespace {

std::uint32_t U16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0]) | (p[1] << 8); }
std::uint32_t U16BE(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0]) << 8 | p[1]; }
std::uint32_t U32(const std::uint8_t* p) { return U16(p) | U16(p + 2) << 16; }
std::uint32_t U32BE(const std::uint8_t* p) { return U16BE(p) << 16 | U16BE(p + 2); }

bool SizeFits(std::uint32_t width, std::uint32_t height) {
    const std::uint32_t limit = static_cast<std::uint32_t>(ImageData::kMaxDimension);
    return width <= limit && height <= limit;
}

bool Refuse(const char16_t* why) {
    LogImageError(base::WString(u"Image: ") + why);
    return false;
}

base::WString Number(std::uint64_t value) { return base::ToWide(base::ENCODING_UTF8, std::to_string(value)); }

// What one image may decode to: at most kMaxPixels, and no more than its own
// bytes can describe. leastBytes is the smallest file that could hold an
// image of that size in that kind: a claim above what the file has is a
// forged or cut header (a decoding bomb), refused before the library
// allocates for it.
bool WithinBudget(std::uint64_t width, std::uint64_t height, std::uint64_t leastBytes, std::uint32_t size) {
    const base::WString image = Number(width) + u"x" + Number(height);
    if (width * height > static_cast<std::uint64_t>(ImageData::kMaxPixels)) {
        return Refuse((u"an image of " + image + u" pixels is larger than any texture may be (" +
                       Number(static_cast<std::uint64_t>(ImageData::kMaxPixels)) + u" pixels)")
                          .c_str());
    }
    if (leastBytes > size) {
        return Refuse((u"an image of " + image + u" pixels needs at least " + Number(leastBytes) +
                       u" bytes, the file has " + Number(size))
                          .c_str());
    }
    return true;
}

// The most a compressed byte may expand to, by the limits of each coding:
// deflate (zlib) stops near 1032 to 1; GIF's LZW with 12-bit codes and a full
// table emits at most its longest string (under 4096 bytes) per code; a
// Huffman-coded JPEG spends at least one bit on every 8x8 block of a
// component; run-length packets of BMP and TGA give at most 255 and 128 pixels.
constexpr std::uint64_t kDeflateRatio = 1032;
constexpr std::uint64_t kLzwRatio = 2730;
constexpr std::uint64_t kJpegPixelsPerByte = 512;
constexpr std::uint64_t kBmpRlePixelsPerByte = 128;
constexpr std::uint64_t kTgaRlePixelsPerByte = 64;

bool CheckPng(const std::uint8_t* data, std::uint32_t size) {
    // Signature, then IHDR: length, type, width, height (big-endian), depth, colour type.
    if (size < 26 || std::memcmp(data + 12, "IHDR", 4) != 0) return Refuse(u"not a PNG file");
    const std::uint32_t width = U32BE(data + 16);
    const std::uint32_t height = U32BE(data + 20);
    if (!SizeFits(width, height)) return Refuse(u"image size out of range");
    const std::uint32_t depth = data[24];
    std::uint32_t samples = 0;
    switch (data[25]) {
        case 0:
            samples = (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16) ? 1 : 0;
            break;
        case 3:
            samples = (depth == 1 || depth == 2 || depth == 4 || depth == 8) ? 1 : 0;
            break;
        case 2:
        case 4:
        case 6:
            samples = (depth == 8 || depth == 16) ? (data[25] == 2 ? 3 : data[25] == 4 ? 2 : 4) : 0;
            break;
        default:
            break;
    }
    if (samples == 0) return Refuse(u"broken PNG header");
    // Whole chunks up to the end chunk: a chunk that claims more than the file
    // holds would have the library read on past the end, one error at a time.
    bool pixels = false;
    for (std::uint32_t at = 8;;) {
        if (size - at < 12) return Refuse(u"PNG cut short");
        const std::uint32_t length = U32BE(data + at);
        if (length > size - at - 12) return Refuse(u"PNG cut short");
        const std::uint8_t* type = data + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0) pixels = true;
        at += 12 + length;
        if (std::memcmp(type, "IEND", 4) == 0) break;
    }
    if (!pixels) return Refuse(u"PNG without pixel data");
    // The rows as deflate carries them: a filter byte, then the samples.
    const std::uint64_t rowBytes = 1 + (std::uint64_t(width) * samples * depth + 7) / 8;
    return WithinBudget(width, height, rowBytes * height / kDeflateRatio, size);
}

bool CheckBmp(const std::uint8_t* data, std::uint32_t size) {
    if (size < 26 || data[0] != 'B' || data[1] != 'M') return Refuse(u"not a BMP file");
    const std::uint32_t dataOffset = U32(data + 10);
    const std::uint32_t headerSize = U32(data + 14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        return Refuse(u"unsupported BMP header");
    if (size - 14 < headerSize) return Refuse(u"BMP cut short");
    std::uint32_t width, height, bits, compression = 0, colours = 0;
    if (headerSize == 12) {
        width = U16(data + 18);
        height = U16(data + 20);
        bits = U16(data + 24);
    } else {
        const std::int32_t w = static_cast<std::int32_t>(U32(data + 18));
        const std::int32_t h = static_cast<std::int32_t>(U32(data + 22));
        // Negative heights are top-down rows; INT_MIN has no magnitude.
        if (w < 0 || h == INT32_MIN) return Refuse(u"image size out of range");
        width = static_cast<std::uint32_t>(w);
        height = static_cast<std::uint32_t>(h < 0 ? -h : h);
        bits = U16(data + 28);
        compression = U32(data + 30);
        colours = U32(data + 46);
    }
    if (!SizeFits(width, height)) return Refuse(u"image size out of range");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Refuse(u"broken BMP header");
    if (compression > 3) return Refuse(u"unsupported BMP compression");
    // The library allocates the colour table by the count the header gives,
    // and reads the channel masks and the table after the header: all of it
    // must be there, and the pixels must start after it.
    const std::uint32_t most = bits <= 8 ? 1u << bits : 256u;
    if (colours > most) return Refuse(u"broken BMP colour table");
    const std::uint64_t entries = colours != 0 ? colours : bits <= 8 ? most : 0;
    const std::uint64_t masks = headerSize == 40 && compression == 3 ? 12 : 0;
    const std::uint64_t tables = 14ull + headerSize + masks + entries * (headerSize == 12 ? 3 : 4);
    if (tables > size) return Refuse(u"BMP cut short");
    if (dataOffset < 14ull + headerSize + masks || dataOffset > size)
        return Refuse(u"broken BMP pixel offset");
    const std::uint64_t pixels = std::uint64_t(width) * height;
    if (compression == 1 || compression == 2)
        return WithinBudget(width, height, dataOffset + pixels / kBmpRlePixelsPerByte, size);
    // Plain rows (with channel masks for 3), padded to four bytes.
    return WithinBudget(width, height, dataOffset + (std::uint64_t(width) * bits + 31) / 32 * 4 * height,
                        size);
}

bool CheckTga(const std::uint8_t* data, std::uint32_t size) {
    if (size < 18) return Refuse(u"not a TGA file");
    const std::uint32_t width = U16(data + 12), height = U16(data + 14);
    if (!SizeFits(width, height)) return Refuse(u"image size out of range");
    const std::uint8_t type = data[2];
    if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11)
        return Refuse(u"unsupported TGA type");
    // The library reads a colour map for a colour-mapped image type whatever
    // the map-type byte says.
    if (data[1] != 0 || data[2] == 1 || data[2] == 9) {
        // It takes the colour map's length as a signed 16-bit value and
        // allocates from it: a length of 0x8000 or more asks for gigabytes.
        const std::uint32_t length = U16(data + 5);
        const std::uint32_t entryBits = data[7];
        if (length > 0x7FFF || (entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32)) {
            return Refuse(u"broken TGA colour map");
        }
        const std::uint32_t rest = size - 18 >= data[0] ? size - 18 - data[0] : 0;
        if (length * ((entryBits + 7) / 8) > rest) return Refuse(u"TGA cut short");
    }
    const std::uint64_t pixels = std::uint64_t(width) * height;
    if (type >= 9) return WithinBudget(width, height, pixels / kTgaRlePixelsPerByte, size);
    const std::uint64_t pixelBytes = (data[16] + 7u) / 8u;
    return WithinBudget(width, height, 18 + pixels * (pixelBytes > 0 ? pixelBytes : 1), size);
}

bool IsFrameMarker(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The whole marker structure up to the end marker, scans included: the
// library's reader skips a segment that runs past the end of the file one
// fruitless refill at a time, without end.
bool CheckJpeg(const std::uint8_t* data, std::uint32_t size) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return Refuse(u"not a JPEG file");
    std::uint32_t width = 0, height = 0;
    bool frame = false;
    std::uint32_t at = 2;
    for (;;) {
        if (at >= size) return Refuse(u"JPEG cut short");
        if (data[at] != 0xFF) return Refuse(u"broken JPEG segments");
        while (at < size && data[at] == 0xFF) ++at;  // fill bytes
        if (at >= size) return Refuse(u"JPEG cut short");
        const std::uint8_t marker = data[at++];
        if (marker == 0xD9) break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // markers without a length
        if (marker == 0x00 || marker == 0xD8) return Refuse(u"broken JPEG segments");
        if (size - at < 2) return Refuse(u"JPEG cut short");
        const std::uint32_t length = U16BE(data + at);
        if (length < 2) return Refuse(u"broken JPEG segments");
        if (length > size - at) return Refuse(u"JPEG cut short");
        if (IsFrameMarker(marker) && !frame) {
            if (length < 7) return Refuse(u"broken JPEG segments");
            height = U16BE(data + at + 3);
            width = U16BE(data + at + 5);
            if (!SizeFits(width, height)) return Refuse(u"image size out of range");
            frame = true;
        }
        at += length;
        if (marker == 0xDA) {
            // Coded data up to the next marker (a 0xFF before 0x00 or a restart is data).
            while (at + 1 < size && !(data[at] == 0xFF && data[at + 1] != 0x00 &&
                                      (data[at + 1] < 0xD0 || data[at + 1] > 0xD7)))
                ++at;
            if (at + 1 >= size) return Refuse(u"JPEG cut short");
        }
    }
    if (!frame) return Refuse(u"JPEG without a frame header");
    return WithinBudget(width, height, std::uint64_t(width) * height / kJpegPixelsPerByte, size);
}

// Skips sub-blocks (a size byte, that many bytes, until a zero size).
bool SkipSubBlocks(const std::uint8_t* data, std::uint32_t size, std::uint32_t* at) {
    while (*at < size) {
        const std::uint32_t n = data[(*at)++];
        if (n == 0) return true;
        if (n > size - *at) return false;
        *at += n;
    }
    return false;
}

bool CheckGif(const std::uint8_t* data, std::uint32_t size) {
    if (size < 13 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0)) {
        return Refuse(u"not a GIF file");
    }
    const std::uint32_t screenWidth = U16(data + 6);
    const std::uint32_t screenHeight = U16(data + 8);
    if (screenWidth == 0 || screenHeight == 0 || !SizeFits(screenWidth, screenHeight)) {
        return Refuse(u"image size out of range");
    }
    // The library makes an image of the whole screen, whatever the frames cover.
    if (!WithinBudget(screenWidth, screenHeight, std::uint64_t(screenWidth) * screenHeight / kLzwRatio, size))
        return false;
    std::uint32_t at = 13;
    if (data[10] & 0x80) at += 3u << ((data[10] & 7) + 1);
    if (at > size) return Refuse(u"GIF cut short");
    bool frames = false;
    while (at < size) {
        const std::uint8_t kind = data[at++];
        if (kind == 0x3B) return frames ? true : Refuse(u"GIF without a frame");
        if (kind == 0x21) {
            if (at >= size) return Refuse(u"GIF cut short");
            ++at;  // the extension's label
            if (!SkipSubBlocks(data, size, &at)) return Refuse(u"GIF cut short");
            continue;
        }
        if (kind != 0x2C) return Refuse(u"broken GIF blocks");
        if (size - at < 10) return Refuse(u"GIF cut short");
        const std::uint32_t left = U16(data + at), top = U16(data + at + 2);
        const std::uint32_t width = U16(data + at + 4), height = U16(data + at + 6);
        const std::uint8_t flags = data[at + 8];
        at += 9;
        if (width == 0 || height == 0 || left + width > screenWidth || top + height > screenHeight) {
            return Refuse(u"GIF frame outside the screen");
        }
        if (flags & 0x80) at += 3u << ((flags & 7) + 1);
        if (at >= size) return Refuse(u"GIF cut short");
        const std::uint8_t codeSize = data[at++];
        if (codeSize < 2 || codeSize > 8) return Refuse(u"broken GIF data");
        if (!SkipSubBlocks(data, size, &at)) return Refuse(u"GIF cut short");
        frames = true;
    }
    // No trailer after whole frames is fine.
    return frames ? true : Refuse(u"GIF cut short");
}

bool CheckDds(const std::uint8_t* data, std::uint32_t size) {
    if (size < 128 || std::memcmp(data, "DDS ", 4) != 0) return Refuse(u"not a DDS file");
    if (!SizeFits(U32(data + 16), U32(data + 12))) return Refuse(u"image size out of range");
    return true;
}

}  // namespace

bool CheckImageFile(std::uint32_t type, const std::uint8_t* data, std::uint32_t size) {
    if (data == nullptr) return false;
    switch (type) {
        case IL_PNG:
            return CheckPng(data, size);
        case IL_BMP:
            return CheckBmp(data, size);
        case IL_TGA:
            return CheckTga(data, size);
        case IL_JPG:
            return CheckJpeg(data, size);
        case IL_GIF:
            return CheckGif(data, size);
        case IL_DDS:
            return CheckDds(data, size);
        default:
            return Refuse(u"no reader for the file");
    }
}

}  // namespace render
