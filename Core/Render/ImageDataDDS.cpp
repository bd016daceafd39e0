/*
 * Parses a DDS header and copies the stored levels into memory the caller supplies. Open must
 * succeed first: it fixes the size, kind, data position and number of whole levels, and
 * GetLevelLayout derives each level's extent from these. Decode and DecodeLevel share ReadLevel,
 * which seeks for itself, so levels can be read in any order while the stream lives. The stored
 * bytes reach the destination unchanged. Decode then builds the hit mask by reading that
 * destination back.
 */
#include "Core/Render/ImageDataDDS.h"

#include <algorithm>
#include <cstring>

#include "Core/Render/HitMask.h"
#include "Core/Render/ImageDecodeLog.h"

namespace render {

namespace {

constexpr std::uint32_t kHeaderSize = 124;
constexpr std::uint32_t kFourCcFlag = 0x4;
// Alpha above this makes a DDS pixel solid.
constexpr unsigned kSolidAlpha = 10;

std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint32_t U16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0]) | (p[1] << 8); }

// The alpha of the 16 pixels of one block, row by row.
void Dxt1Alpha(const std::uint8_t* block, unsigned alpha[16]) {
    // The order of the two stored colours selects the block's mode. Only when the first is not
    // greater does index 3 mean a transparent pixel; otherwise all 16 pixels are opaque.
    const bool threeColour = U16(block) <= U16(block + 2);
    const std::uint32_t indices = U32(block + 4);
    for (int p = 0; p < 16; ++p) {
        alpha[p] = (threeColour && ((indices >> (2 * p)) & 3u) == 3u) ? 0u : 255u;
    }
}

void Dxt3Alpha(const std::uint8_t* block, unsigned alpha[16]) {
    for (int p = 0; p < 16; ++p) {
        // Two pixels share a byte, the left one in the low four bits: p = 5 takes the high half of
        // byte 2.
        const unsigned nibble = (block[p / 2] >> (4 * (p & 1))) & 0xFu;
        // Multiplying by 17 spreads 0..15 over 0..255 exactly. The smallest non-zero value becomes
        // 17, so in a DXT3 block any alpha but 0 counts as solid.
        alpha[p] = nibble * 17u;
    }
}

void Dxt5Alpha(const std::uint8_t* block, unsigned alpha[16]) {
    const unsigned a0 = block[0];
    const unsigned a1 = block[1];
    unsigned table[8] = {a0, a1, 0, 0, 0, 0, 0, 255};
    // With a0 > a1 the table holds six blends between the two ends. Otherwise it holds four, and
    // entries 6 and 7 are fixed at 0 and 255. For a0 = 255 and a1 = 0, entry 2 is 6 * 255 / 7 =
    // 218; for a0 = 0 and a1 = 255 it is 255 / 5 = 51.
    if (a0 > a1) {
        for (unsigned i = 1; i < 7; ++i) table[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (unsigned i = 1; i < 5; ++i) table[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        table[6] = 0;
        table[7] = 255;
    }
    std::uint64_t indices = 0;
    // The sixteen 3-bit indices fill 48 bits and cross byte borders, so the six bytes are joined
    // into one number, lowest first, before any index is cut out.
    for (int i = 0; i < 6; ++i) indices |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
    for (int p = 0; p < 16; ++p) alpha[p] = table[(indices >> (3 * p)) & 7u];
}

}  // namespace

ZMResultEnum ImageDataDDS::Open(base::Stream* stream, const base::WString& /*extension*/) {
    mStream = stream;
    if (stream == nullptr) return RESULT_FAIL;
    std::uint8_t magic[4];
    if (stream->Read(magic, 4) != 4 || std::memcmp(magic, "DDS ", 4) != 0) {
        LogImageError(u"DDS: not a DDS file");
        return RESULT_FAIL;
    }
    std::uint8_t header[kHeaderSize];
    if (stream->Read(header, kHeaderSize) != kHeaderSize) {
        LogImageError(u"DDS: the header is cut short");
        return RESULT_FAIL;
    }
    // Offsets below are within the header, 4 less than within the file.
    const std::uint32_t height = U32(header + 8);
    const std::uint32_t width = U32(header + 12);
    const std::uint32_t mipCount = U32(header + 24);
    const std::uint32_t formatFlags = U32(header + 76);
    const std::uint8_t* fourCc = header + 80;

    // Comparing as unsigned also refuses values that would turn negative in the casts below. The
    // limit keeps a top level within 16384 * 16384 * 4 bytes, which fits 32 bits.
    if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(kMaxDimension) ||
        height > static_cast<std::uint32_t>(kMaxDimension)) {
        LogImageError(u"DDS: image size out of range");
        return RESULT_FAIL;
    }
    std::int32_t kind = KIND_ARGB;
    if (formatFlags & kFourCcFlag) {
        if (std::memcmp(fourCc, "DXT1", 4) == 0) {
            kind = KIND_DXT1;
        } else if (std::memcmp(fourCc, "DXT3", 4) == 0) {
            kind = KIND_DXT3;
        } else if (std::memcmp(fourCc, "DXT5", 4) == 0) {
            kind = KIND_DXT5;
        } else {
            LogImageError(u"DDS: unsupported compression");
            return RESULT_FAIL;
        }
    }
    mWidth = static_cast<std::int32_t>(width);
    mHeight = static_cast<std::int32_t>(height);
    mBytesPerPixel = 4;
    mKind = kind;
    // Remembers where the pixels begin, so that ReadLevel does not depend on where the stream
    // stands later.
    mDataStart = stream->Seek(0, base::Stream::SEEK_FROM_CURRENT);
    mDataSize = stream->GetRemaining();

    // Only levels that the size chain allows and the file holds whole are
    // reported, so a texture made with this count never has undefined levels.
    std::int32_t chain = 1;
    while ((std::max(width, height) >> chain) != 0) ++chain;
    // No stated count means just the top level. The cap of 32 keeps a huge count from becoming
    // negative in the cast; the chain limit below is always tighter.
    const std::int32_t requested =
        mipCount == 0 ? 1 : static_cast<std::int32_t>(std::min<std::uint32_t>(mipCount, 32));
    const std::int32_t wanted = std::min(requested, chain);
    std::uint64_t used = 0;
    std::int32_t whole = 0;
    // Adds up the levels until the data runs out. An 8 x 8 DXT1 file with 45 bytes of data needs
    // 32 for level 0, 8 for level 1 and 8 for level 2; the sum of 48 is too much, so two levels
    // are reported.
    for (std::int32_t level = 0; level < wanted; ++level) {
        const LevelLayout layout = GetLevelLayout(level);
        used += static_cast<std::uint64_t>(layout.rowBytes) * layout.rows;
        if (used > mDataSize) break;
        whole = level + 1;
    }
    // A header that promises more than the file holds fails here, before the
    // caller makes a device texture of that size.
    if (whole == 0) {
        LogImageError(u"DDS: the image data is cut short");
        return RESULT_FAIL;
    }
    mLevelCount = whole;
    return RESULT_OK;
}

ImageDataDDS::LevelLayout ImageDataDDS::GetLevelLayout(std::int32_t level) const {
    // Each level halves the one before, rounding down, but a side never drops below 1: level 3 of
    // a 16 x 4 image is 2 x 1.
    const std::uint32_t width = std::max<std::uint32_t>(static_cast<std::uint32_t>(mWidth) >> level, 1);
    const std::uint32_t height = std::max<std::uint32_t>(static_cast<std::uint32_t>(mHeight) >> level, 1);
    if (mKind == KIND_ARGB) return {width * 4, height};
    const std::uint32_t blockBytes = mKind == KIND_DXT1 ? 8 : 16;
    // Partial blocks are stored whole, so both sides round up: a 10 x 6 DXT1 level has 3 blocks of
    // 8 bytes per row, 24 in all, and 2 rows.
    return {((width + 3) / 4) * blockBytes, (height + 3) / 4};
}

// Copies one level, stored after all larger ones, to rows that lie pitch bytes apart. A failed
// read may leave the destination partly written.
ZMResultEnum ImageDataDDS::ReadLevel(std::int32_t level, std::int32_t pitch, std::uint8_t* bits) {
    if (mStream == nullptr || bits == nullptr) return RESULT_FAIL;
    const LevelLayout layout = GetLevelLayout(level);
    if (pitch < 0 || static_cast<std::uint32_t>(pitch) < layout.rowBytes) {
        LogImageError(u"DDS: the destination rows are narrower than the image");
        return RESULT_FAIL;
    }
    std::uint64_t offset = 0;
    for (std::int32_t i = 0; i < level; ++i) {
        const LevelLayout before = GetLevelLayout(i);
        offset += static_cast<std::uint64_t>(before.rowBytes) * before.rows;
    }
    const std::uint64_t need = offset + static_cast<std::uint64_t>(layout.rowBytes) * layout.rows;
    // The size test has to come first: once need fits within mDataSize, neither the cast of the
    // offset nor the 32-bit total below can lose bits.
    if (need > mDataSize || !mStream->SeekTo(mDataStart + static_cast<std::uint32_t>(offset))) {
        LogImageError(u"DDS: the image data is cut short");
        return RESULT_FAIL;
    }
    // Rows without padding are taken in a single read. Otherwise each row is read to its own place
    // and the padding bytes between rows are left untouched.
    if (static_cast<std::uint32_t>(pitch) == layout.rowBytes) {
        const std::uint32_t total = layout.rowBytes * layout.rows;
        if (mStream->Read(bits, total) != total) {
            LogImageError(u"DDS: the image data is cut short");
            return RESULT_FAIL;
        }
        return RESULT_OK;
    }
    for (std::uint32_t row = 0; row < layout.rows; ++row) {
        if (mStream->Read(bits + static_cast<std::size_t>(row) * static_cast<std::uint32_t>(pitch),
                          layout.rowBytes) != layout.rowBytes) {
            LogImageError(u"DDS: the image data is cut short");
            return RESULT_FAIL;
        }
    }
    return RESULT_OK;
}

ZMResultEnum ImageDataDDS::Decode(std::int32_t pitch, void* bits, HitMask* mask) {
    std::uint8_t* out = static_cast<std::uint8_t*>(bits);
    const ZMResultEnum result = ReadLevel(0, pitch, out);
    if (result != RESULT_OK) return result;
    // Runs only after a successful read, since the mask is taken from the bytes now in the
    // destination, which must therefore be readable.
    if (mask != nullptr) FillMask(pitch, out, mask);
    return RESULT_OK;
}

ZMResultEnum ImageDataDDS::DecodeLevel(std::int32_t level, std::int32_t pitch, void* bits) {
    // Level 0 is refused here because it belongs to Decode, which also handles the mask.
    if (level < 1 || level >= mLevelCount) return RESULT_FAIL;
    return ReadLevel(level, pitch, static_cast<std::uint8_t*>(bits));
}

void ImageDataDDS::FillMask(std::int32_t pitch, const std::uint8_t* bits, HitMask* mask) const {
    const std::uint32_t width = static_cast<std::uint32_t>(mWidth);
    const std::uint32_t height = static_cast<std::uint32_t>(mHeight);
    const std::size_t stride = static_cast<std::uint32_t>(pitch);
    if (mKind == KIND_ARGB) {
        for (std::uint32_t y = 0; y < height; ++y) {
            const std::uint8_t* row = bits + y * stride;
            // Byte 3 of each pixel is its alpha, as the words are stored lowest byte first.
            for (std::uint32_t x = 0; x < width; ++x) mask->Set(row[4 * x + 3] > kSolidAlpha, x + y * width);
        }
        return;
    }
    // Only whole blocks: pixels of a partial block at the right or bottom edge
    // keep the clear bits of the fresh mask.
    const std::uint32_t blockBytes = mKind == KIND_DXT1 ? 8 : 16;
    unsigned alpha[16];
    for (std::uint32_t by = 0; by < height / 4; ++by) {
        const std::uint8_t* row = bits + by * stride;
        for (std::uint32_t bx = 0; bx < width / 4; ++bx) {
            const std::uint8_t* block = row + bx * blockBytes;
            if (mKind == KIND_DXT1) {
                Dxt1Alpha(block, alpha);
            } else if (mKind == KIND_DXT3) {
                Dxt3Alpha(block, alpha);
            } else {
                Dxt5Alpha(block, alpha);
            }
            // Turns the position within the block into image coordinates. In an image 8 wide, p =
            // 6 of block (1, 1) is x = 4 + 2 and y = 4 + 1, so bit 6 + 5 * 8 = 46.
            for (std::uint32_t p = 0; p < 16; ++p) {
                const std::uint32_t x = 4 * bx + (p & 3);
                const std::uint32_t y = 4 * by + (p >> 2);
                mask->Set(alpha[p] > kSolidAlpha, x + y * width);
            }
        }
    }
}

}  // namespace render
