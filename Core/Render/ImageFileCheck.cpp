#include "Core/Render/ImageFileCheck.h"

#include <IL/il.h>

#include <cstring>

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

bool CheckPng(const std::uint8_t* data, std::uint32_t size) {
    // Signature, then IHDR: length, type, width, height (big-endian).
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return Refuse(u"not a PNG file");
    if (!SizeFits(U32BE(data + 16), U32BE(data + 20))) return Refuse(u"image size out of range");
    return true;
}

bool CheckBmp(const std::uint8_t* data, std::uint32_t size) {
    if (size < 26 || data[0] != 'B' || data[1] != 'M') return Refuse(u"not a BMP file");
    const std::uint32_t headerSize = U32(data + 14);
    std::uint32_t width, height;
    if (headerSize == 12) {
        width = U16(data + 18);
        height = U16(data + 20);
    } else {
        const std::int32_t w = static_cast<std::int32_t>(U32(data + 18));
        const std::int32_t h = static_cast<std::int32_t>(U32(data + 22));
        // Negative heights are top-down rows; INT_MIN has no magnitude.
        if (w < 0 || h == INT32_MIN) return Refuse(u"image size out of range");
        width = static_cast<std::uint32_t>(w);
        height = static_cast<std::uint32_t>(h < 0 ? -h : h);
    }
    if (!SizeFits(width, height)) return Refuse(u"image size out of range");
    return true;
}

bool CheckTga(const std::uint8_t* data, std::uint32_t size) {
    if (size < 18) return Refuse(u"not a TGA file");
    if (!SizeFits(U16(data + 12), U16(data + 14))) return Refuse(u"image size out of range");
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
    return true;
}

bool CheckJpeg(const std::uint8_t* data, std::uint32_t size) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return Refuse(u"not a JPEG file");
    // Segments up to the first frame header, which holds the size.
    std::uint32_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return Refuse(u"broken JPEG segments");
        const std::uint8_t marker = data[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;  // markers without a length
            continue;
        }
        const std::uint32_t length = U16BE(data + at + 2);
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > size) break;
            if (!SizeFits(U16BE(data + at + 7), U16BE(data + at + 5)))
                return Refuse(u"image size out of range");
            return true;
        }
        if (length < 2) return Refuse(u"broken JPEG segments");
        at += 2 + length;
    }
    return Refuse(u"JPEG without a frame header");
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
