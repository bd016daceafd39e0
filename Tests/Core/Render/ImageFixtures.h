#pragma once
// Image files built in memory for the decoder tests, and one call that runs a
// decoder the way a texture does (open, lock-sized destination, decode).
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/ImageInfo.h"
#include "Core/Base/MemoryStream.h"
#include "Core/Render/HitMask.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ImageLoader.h"
#include "Tests/Support/Png.h"

namespace fixture {

using Bytes = std::vector<std::uint8_t>;

inline void PutU16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutU32(Bytes& b, std::uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}
inline void PutU32BE(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// Components of a 0xAARRGGBB word.
inline std::uint8_t A(std::uint32_t w) { return static_cast<std::uint8_t>(w >> 24); }
inline std::uint8_t R(std::uint32_t w) { return static_cast<std::uint8_t>(w >> 16); }
inline std::uint8_t G(std::uint32_t w) { return static_cast<std::uint8_t>(w >> 8); }
inline std::uint8_t B(std::uint32_t w) { return static_cast<std::uint8_t>(w); }

// A DDS file: the 128-byte header, then data. fourCc null: no four-character
// code flag (32-bit ARGB).
inline Bytes MakeDds(std::uint32_t width, std::uint32_t height, std::uint32_t mipCount, const char* fourCc,
                     const Bytes& data) {
    Bytes b = {'D', 'D', 'S', ' '};
    PutU32(b, 124);
    PutU32(b, 0x1007);
    PutU32(b, height);
    PutU32(b, width);
    PutU32(b, 0);
    PutU32(b, 0);
    PutU32(b, mipCount);
    for (int i = 0; i < 11; ++i) PutU32(b, 0);
    PutU32(b, 32);
    PutU32(b, fourCc != nullptr ? 0x4 : 0x41);
    if (fourCc != nullptr) {
        b.insert(b.end(), fourCc, fourCc + 4);
    } else {
        PutU32(b, 0);
    }
    PutU32(b, fourCc != nullptr ? 0 : 32);
    PutU32(b, 0x00FF0000);
    PutU32(b, 0x0000FF00);
    PutU32(b, 0x000000FF);
    PutU32(b, 0xFF000000);
    PutU32(b, 0x1000);
    for (int i = 0; i < 4; ++i) PutU32(b, 0);
    Append(b, data);
    return b;
}

// 32-bit words as the little-endian bytes a DDS or a raw layer stores.
inline Bytes WordBytes(const std::vector<std::uint32_t>& words) {
    Bytes b;
    for (std::uint32_t w : words) PutU32(b, w);
    return b;
}

// A PNG of 8-bit RGBA pixels given as 0xAARRGGBB words, rows from the top.
inline Bytes MakePng(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& pixels) {
    return testsupport::EncodePng(width, height, pixels);
}

// A 24-bit BMP (alpha dropped), bottom-up unless topDown.
inline Bytes MakeBmp(std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& pixels,
                     bool topDown) {
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t imageSize = rowBytes * static_cast<std::uint32_t>(height);
    Bytes b = {'B', 'M'};
    PutU32(b, 54 + imageSize);
    PutU32(b, 0);
    PutU32(b, 54);
    PutU32(b, 40);
    PutU32(b, static_cast<std::uint32_t>(width));
    PutU32(b, static_cast<std::uint32_t>(topDown ? -height : height));
    PutU16(b, 1);
    PutU16(b, 24);
    PutU32(b, 0);
    PutU32(b, imageSize);
    PutU32(b, 2835);
    PutU32(b, 2835);
    PutU32(b, 0);
    PutU32(b, 0);
    for (std::int32_t i = 0; i < height; ++i) {
        const std::int32_t y = topDown ? i : height - 1 - i;
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t w = pixels[y * width + x];
            b.insert(b.end(), {B(w), G(w), R(w)});
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < rowBytes; ++pad) b.push_back(0);
    }
    return b;
}

// An uncompressed 32-bit TGA with 8 alpha bits, bottom-up unless topDown.
inline Bytes MakeTga(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& pixels,
                     bool topDown) {
    Bytes b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutU16(b, width);
    PutU16(b, height);
    b.push_back(32);
    b.push_back(static_cast<std::uint8_t>(8 | (topDown ? 0x20 : 0)));
    for (std::uint32_t i = 0; i < height; ++i) {
        const std::uint32_t y = topDown ? i : height - 1 - i;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t w = pixels[y * width + x];
            b.insert(b.end(), {B(w), G(w), R(w), A(w)});
        }
    }
    return b;
}

// A GIF with a 4-entry palette (0xRRGGBB) and one frame of palette indices.
// The LZW stream sends a clear code before every two literals, so its codes
// stay 3 bits wide and no string table is needed to write it.
inline Bytes MakeGif(std::uint16_t width, std::uint16_t height, const std::uint32_t palette[4],
                     const std::vector<std::uint8_t>& indices) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    PutU16(b, width);
    PutU16(b, height);
    b.insert(b.end(), {0x81, 0, 0});
    for (int i = 0; i < 4; ++i) {
        b.insert(b.end(), {R(palette[i]), G(palette[i]), B(palette[i])});
    }
    b.push_back(0x2C);
    PutU16(b, 0);
    PutU16(b, 0);
    PutU16(b, width);
    PutU16(b, height);
    b.push_back(0);
    b.push_back(2);  // minimum code size: clear 4, end 5
    std::vector<unsigned> codes;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i % 2 == 0) codes.push_back(4);
        codes.push_back(indices[i]);
    }
    codes.push_back(5);
    Bytes packed;
    std::uint32_t acc = 0;
    int bits = 0;
    for (unsigned c : codes) {
        acc |= c << bits;
        bits += 3;
        while (bits >= 8) {
            packed.push_back(static_cast<std::uint8_t>(acc));
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0) packed.push_back(static_cast<std::uint8_t>(acc));
    for (std::size_t at = 0; at < packed.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, packed.size() - at);
        b.push_back(static_cast<std::uint8_t>(n));
        b.insert(b.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                 packed.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    b.push_back(0);
    b.push_back(0x3B);
    return b;
}

// A baseline JPEG of the RGB part of the words, quality 95.
inline Bytes MakeJpeg(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& pixels) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    Bytes row(width * 3);
    while (info.next_scanline < height) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t w = pixels[info.next_scanline * width + x];
            row[3 * x] = R(w);
            row[3 * x + 1] = G(w);
            row[3 * x + 2] = B(w);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    Bytes result(out, out + outSize);
    jpeg_destroy_compress(&info);
    std::free(out);
    return result;
}

// What a texture load gets: the decoder's description and the locked level's
// words (pitch in 32-bit words; padding words keep kUnwritten).
constexpr std::uint32_t kUnwritten = 0xDEADBEEFu;

struct Decoded {
    bool opened = false;
    ZMResultEnum result = RESULT_FAIL;
    std::int32_t width = 0, height = 0, levels = 0, kind = -1, bytesPerPixel = 0;
    std::vector<std::uint32_t> words;
    HitMask mask;
    bool Solid(std::int32_t x, std::int32_t y) const {
        return mask.Get(static_cast<std::uint32_t>(x + y * width));
    }
};

// For DXT kinds pitchBytes is the stride of a row of blocks; 0 means tight.
inline std::unique_ptr<Decoded> Decode(const Bytes& file, const std::u16string& extension,
                                       const base::ImageInfo* info = nullptr, std::uint32_t pitchBytes = 0) {
    auto out = std::make_unique<Decoded>();
    base::MemoryStream stream(file.data(), static_cast<std::uint32_t>(file.size()));
    std::unique_ptr<render::ImageData> data(
        render::ImageLoader::GetInstance()->CreateImageData(&stream, extension, info));
    if (data == nullptr) return out;
    out->opened = true;
    out->width = data->GetWidth();
    out->height = data->GetHeight();
    out->levels = data->GetLevelCount();
    out->kind = data->GetKind();
    out->bytesPerPixel = data->GetBytesPerPixel();
    std::uint32_t rowBytes = static_cast<std::uint32_t>(out->width) * 4;
    std::uint32_t rows = static_cast<std::uint32_t>(out->height);
    if (out->kind != render::ImageData::KIND_ARGB) {
        rowBytes = ((static_cast<std::uint32_t>(out->width) + 3) / 4) * (out->kind == 1 ? 8 : 16);
        rows = (static_cast<std::uint32_t>(out->height) + 3) / 4;
    }
    if (pitchBytes == 0) pitchBytes = rowBytes;
    out->words.assign(pitchBytes / 4 * rows, kUnwritten);
    out->mask.Resize(static_cast<std::uint32_t>(out->width * out->height));
    out->result = data->Decode(static_cast<std::int32_t>(pitchBytes), out->words.data(), &out->mask);
    return out;
}

}  // namespace fixture
