/*
 * Cuts the first frame out of a GIF and rebuilds it as a complete one-frame file.
 * ExtractGifFirstFrame copies the header, walks the blocks up to the first image and joins its
 * sub-blocks into one byte run. FindEndCode follows the changing code widths through that run to
 * find where the pixel data ends, and the bytes up to there are cut into sub-blocks again. A
 * failed check ends the walk with false.
 */
#include "Core/Render/GifFirstFrame.h"

#include <cstring>

namespace render {

namespace {

std::uint32_t U16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0]) | (p[1] << 8); }

// The frame's pixel codes as one bit stream over its sub-blocks.
class CodeReader {
public:
    explicit CodeReader(const std::vector<std::uint8_t>& bytes) : mBytes(bytes) {}
    // Bits fill a code from the lowest up and may cross bytes: with 3-bit codes, 0x8C gives 4,
    // then 1, and leaves two bits for the third code. With too few bits left it returns false
    // without moving.
    bool Read(std::uint32_t width, std::uint32_t* code) {
        if (mBit + width > mBytes.size() * 8) return false;
        std::uint32_t value = 0;
        for (std::uint32_t i = 0; i < width; ++i, ++mBit) {
            value |= ((mBytes[mBit / 8] >> (mBit % 8)) & 1u) << i;
        }
        *code = value;
        return true;
    }
    // Bytes needed to hold every bit read so far.
    std::size_t BytesUsed() const { return (mBit + 7) / 8; }

private:
    const std::vector<std::uint8_t>& mBytes;
    std::size_t mBit = 0;
};

// Walks the codes as a decoder builds its table (without the strings) and
// returns the number of bytes up to the end code, or 0 when the stream is bad.
// A stream without an end code is taken whole.
std::size_t FindEndCode(const std::vector<std::uint8_t>& codes, std::uint32_t codeSize) {
    // For a codeSize of 2, clear is 4, end is 5, the first free table entry is 6 and codes start 3
    // bits wide.
    const std::uint32_t clear = 1u << codeSize;
    const std::uint32_t end = clear + 1;
    std::uint32_t width = codeSize + 1;
    std::uint32_t next = end + 1;
    bool havePrevious = false;
    CodeReader reader(codes);
    std::uint32_t code = 0;
    while (reader.Read(width, &code)) {
        if (code == clear) {
            width = codeSize + 1;
            next = end + 1;
            havePrevious = false;
            continue;
        }
        if (code == end) return reader.BytesUsed();
        if (!havePrevious) {
            if (code >= clear) return 0;  // the first code after a clear is a plain colour
            havePrevious = true;
            continue;
        }
        // A code equal to next names the entry that this very step adds, which is legal while the
        // table has room; a higher one refers to an entry that can't exist yet.
        if (code > next || (code == next && next >= 4096)) return 0;
        if (next < 4096) {
            ++next;
            // With codeSize 2, next starts at 6; the second and third codes after a clear raise it
            // to 8, so the fourth is read with 4 bits. Width stops at 12 and next at 4096.
            if (next == (1u << width) && width < 12) ++width;
        }
    }
    return codes.size();
}

bool SkipSubBlocks(const std::uint8_t* data, std::uint32_t size, std::uint32_t* at) {
    while (*at < size) {
        const std::uint32_t n = data[(*at)++];
        if (n == 0) return true;
        if (n > size - *at) return false;
        *at += n;
    }
    return false;
}

}  // namespace

bool ExtractGifFirstFrame(const std::uint8_t* data, std::uint32_t size, std::vector<std::uint8_t>* out) {
    if (data == nullptr || out == nullptr || size < 13) return false;
    if (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0) return false;
    const std::uint32_t screenWidth = U16(data + 6);
    const std::uint32_t screenHeight = U16(data + 8);
    std::uint32_t at = 13;
    // Low three bits of 1 mean 3 << 2 = 12 bytes: four colours of three bytes.
    if (data[10] & 0x80) at += 3u << ((data[10] & 7) + 1);
    if (at > size) return false;
    // From here on a false return can leave a partial file in out.
    out->assign(data, data + at);

    std::uint32_t control = 0;  // where the last graphic control extension starts
    while (at < size) {
        const std::uint32_t blockStart = at;
        const std::uint8_t kind = data[at++];
        if (kind == 0x21) {
            if (at >= size) return false;
            const std::uint8_t label = data[at++];
            if (!SkipSubBlocks(data, size, &at)) return false;
            // A later control extension replaces an earlier one; other extensions are passed over
            // and not copied.
            if (label == 0xF9) control = blockStart;
            continue;
        }
        if (kind != 0x2C) return false;  // the trailer or junk before any frame
        // Zero can stand for none, as the header takes up the first 13 bytes.
        if (control != 0) {
            std::uint32_t controlEnd = control + 2;
            SkipSubBlocks(data, size, &controlEnd);
            out->insert(out->end(), data + control, data + controlEnd);
        }
        if (size - at < 10) return false;
        const std::uint32_t left = U16(data + at), top = U16(data + at + 2);
        const std::uint32_t width = U16(data + at + 4), height = U16(data + at + 6);
        const std::uint8_t flags = data[at + 8];
        if (width == 0 || height == 0 || left + width > screenWidth || top + height > screenHeight)
            return false;
        std::uint32_t codesAt = at + 9;
        if (flags & 0x80) codesAt += 3u << ((flags & 7) + 1);
        if (codesAt >= size) return false;
        const std::uint8_t codeSize = data[codesAt++];
        if (codeSize < 2 || codeSize > 8) return false;
        out->push_back(0x2C);
        out->insert(out->end(), data + at, data + codesAt);

        std::vector<std::uint8_t> codes;
        std::uint32_t blocks = codesAt;
        while (true) {
            if (blocks >= size) return false;
            const std::uint32_t n = data[blocks++];
            if (n == 0) break;
            if (n > size - blocks) return false;
            // Joined because a code may straddle two sub-blocks.
            codes.insert(codes.end(), data + blocks, data + blocks + n);
            blocks += n;
        }
        const std::size_t used = FindEndCode(codes, codeSize);
        if (used == 0) return false;
        // A length has to fit in one byte, so 600 used bytes become blocks of 255, 255 and 90.
        for (std::size_t i = 0; i < used; i += 255) {
            const std::size_t n = used - i < 255 ? used - i : 255;
            out->push_back(static_cast<std::uint8_t>(n));
            out->insert(out->end(), codes.begin() + static_cast<std::ptrdiff_t>(i),
                        codes.begin() + static_cast<std::ptrdiff_t>(i + n));
        }
        out->push_back(0x00);
        out->push_back(0x3B);
        return true;
    }
    return false;
}

}  // namespace render
