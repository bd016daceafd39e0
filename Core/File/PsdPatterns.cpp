// Patterns of the "Patt"/"Pat2" blocks after the layer records: a header, an
// optional colour table and a list of compressed planes, converted to ARGB
// the way the merged image is.
#include <cstdlib>
#include <cstring>

#include "Core/File/PsdBlockReaders.h"
#include "Core/File/PsdInternal.h"
#include "Core/File/PsdReader.h"

namespace file {

namespace {

// Planes a pattern of each mode may hold (colour planes and transparency).
std::int32_t PlaneCapacity(std::int32_t mode) {
    // The result sizes channelBuffer and limits the planes decoded. ReadPatternBody refuses other
    // modes first, so only 0 and 2 reach the default.
    switch (mode) {
        case 1:
        case 8:
            return 2;
        case 3:
        case 7:
        case 9:
            return 4;
        case 4:
            return 5;
        default:
            return 1;
    }
}

// Makes room for one more pattern, with capacities of 4, 8, 16 and so on. The table may move, so
// references into it from before the call must not be used after it.
std::int32_t Grow(PsdDocument* doc) {
    if (doc->patternCount < doc->patternCapacity) return PSD_OK;
    const std::int64_t capacity = doc->patternCapacity > 0 ? 2ll * doc->patternCapacity : 4;
    std::int32_t status = PSD_OK;
    auto* grown =
        static_cast<PsdPattern*>(PsdAllocDecoded(doc, capacity * std::int64_t(sizeof(PsdPattern)), &status));
    if (!grown) return status;
    // The copy takes over the name and pixel pointers, so only the old table is freed, not what
    // its entries own.
    if (doc->patterns) std::memcpy(grown, doc->patterns, sizeof(PsdPattern) * std::size_t(doc->patternCount));
    std::free(doc->patterns);
    doc->patterns = grown;
    doc->patternCapacity = std::int32_t(capacity);
    return PSD_OK;
}

// Takes the size back out of decodedBytes before clearing it. Running after each pattern body, it
// makes the next pattern allocate a buffer for its own size and mode.
void ReleasePlanes(PsdDocument* doc) {
    std::free(doc->channelBuffer);
    doc->decodedBytes -= doc->channelBufferSize;
    doc->channelBuffer = nullptr;
    doc->channelBufferSize = 0;
}

std::int32_t ReadPlaneData(PsdDocument* doc, PsdCursor& c, std::int64_t length) {
    if (doc->packedBufferSize < length) {
        std::free(doc->packedBuffer);
        // Takes the larger of twice the old size and the length: with 1000 bytes held, 1500 needed
        // gives 2000 and 5000 needed gives 5000. The old contents are not kept, as each plane is
        // decoded before the next is read.
        std::int64_t size = 2ll * doc->packedBufferSize;
        if (size < length) size = length;
        doc->packedBuffer = static_cast<std::uint8_t*>(std::malloc(std::size_t(size > 0 ? size : 1)));
        doc->packedBufferSize = doc->packedBuffer ? std::int32_t(size) : 0;
        if (!doc->packedBuffer) return PSD_ERR_ALLOC;
    }
    if (!c.Bytes(doc->packedBuffer, length)) return PsdFail(doc, PSD_ERR_SHORT, "pattern plane ends early");
    return PSD_OK;
}

// May return with p half filled; PsdReadPattern then frees what it holds.
std::int32_t ReadPatternBody(PsdDocument* doc, PsdCursor& c, PsdPattern& p) {
    p.mode = c.I32();
    if (p.mode < 0 || p.mode > 9 || p.mode == 5 || p.mode == 6)
        return PsdFail(doc, PSD_ERR_COLOR_MODE, "pattern of an unsupported colour mode");
    p.patternHeight = c.I16();
    p.patternWidth = c.I16();
    if (p.patternHeight < 0 || p.patternWidth < 0 || p.patternHeight > kPsdMaxSide ||
        p.patternWidth > kPsdMaxSide)
        return PsdFail(doc, PSD_ERR_SIZE, "pattern size out of range");
    std::int32_t status = PsdReadUnicode(c, &p.patternName, &p.nameLength);
    if (status != PSD_OK) return status;
    const std::uint8_t idLength = c.U8();
    c.Bytes(p.patternId, idLength);
    p.patternId[idLength] = 0;  // at most 255 bytes, so the terminator fits
    std::uint32_t palette[256] = {};
    // Only mode 2 has these 768 bytes in the file; reading them for another mode would shift the
    // fields after them.
    if (p.mode == 2)
        for (std::uint32_t& colour : palette) {
            std::uint8_t rgb[3];
            c.Bytes(rgb, 3);
            // Bytes 18, 52 and 86 become 0xFF123456, fully opaque.
            colour = 0xFF000000u | (std::uint32_t(rgb[0]) << 16) | (std::uint32_t(rgb[1]) << 8) | rgb[2];
        }
    p.listVersion = c.I32();
    c.U32();
    p.boundsTop = std::int16_t(c.I32());
    p.boundsLeft = std::int16_t(c.I32());
    p.boundsBottom = std::int16_t(c.I32());
    p.boundsRight = std::int16_t(c.I32());
    const std::uint32_t planes = c.U32();
    // One test covers the header reads above, before the plane count is trusted.
    if (c.overrun) return PsdCursorStatus(c, PSD_OK, "pattern header runs past the pattern");

    const std::int64_t planeBytes = PsdPlaneBytes(doc->depth, p.patternWidth, p.patternHeight);
    const std::int32_t capacity = PlaneCapacity(p.mode);
    bool depthStored = false;
    std::uint32_t pixelDepth = 0;
    // A false plane count cannot keep the loop going, since a pass uses at least the 8 bytes of
    // flag and length.
    for (std::uint32_t i = 0; i < planes && c.Left() >= 13; ++i) {
        const bool written = (c.U32() & 0xFF) == 1;
        const std::int64_t length = c.U32();
        if (length > c.Left()) return PsdFail(doc, PSD_ERR_OVERRUN, "pattern plane runs past the pattern");
        // Depth, 18 skipped bytes and compression take 4 + 18 + 1 = 23, so a length of 1047 leaves
        // 1024 bytes of plane data.
        if (length < 23) {
            c.Skip(length);
            continue;
        }
        // Only the first written plane sets pixelDepth; later ones skip the field.
        if (written && !depthStored) {
            pixelDepth = c.U32();
            depthStored = true;
        } else {
            c.Skip(4);
        }
        c.Skip(18);
        const std::int32_t compression = c.U8();
        const std::int64_t dataLength = length - 23;
        // The buffer holds the planes of the pattern's mode; further planes add nothing.
        if (!written || p.planeCount >= capacity || planeBytes <= 0) {
            c.Skip(dataLength);
            continue;
        }
        // Allocated at the first plane that is decoded, with room for as many as the mode allows.
        // Planes are placed by planeCount, so skipped ones leave no gap.
        if (!doc->channelBuffer) {
            doc->channelBuffer =
                static_cast<std::uint8_t*>(PsdAllocDecoded(doc, planeBytes * capacity, &status));
            if (!doc->channelBuffer) return status;
            doc->channelBufferSize = std::int32_t(planeBytes * capacity);
        }
        status = ReadPlaneData(doc, c, dataLength);
        if (status != PSD_OK) return status;
        status =
            PsdDecodePlane(doc, compression, doc->packedBuffer, dataLength,
                           doc->channelBuffer + planeBytes * p.planeCount, p.patternHeight, p.patternWidth);
        if (status != PSD_OK) return status;
        ++p.planeCount;
    }

    const std::int64_t pixelCount = std::int64_t(p.patternWidth) * p.patternHeight;
    // A pattern without area is kept, with null patternPixels.
    if (pixelCount <= 0) return PSD_OK;
    p.patternPixels = static_cast<std::uint32_t*>(PsdAllocDecoded(doc, pixelCount * 4, &status));
    if (!p.patternPixels) return status;
    const std::uint8_t* byPosition[5] = {};
    for (std::int32_t k = 0; k < p.planeCount && k < 5; ++k)
        byPosition[k] = doc->channelBuffer + planeBytes * k;
    PsdPlanes chosen = PsdMergedPlanes(p.mode, p.planeCount, byPosition);
    // Points at the local table above, so chosen must not outlive this call.
    chosen.palette = palette;
    if (p.mode != 0 || pixelDepth == 1)
        PsdConvertPlanes(doc, chosen, p.patternWidth, p.patternHeight, p.mode, p.patternPixels);
    return PSD_OK;
}

}  // namespace

std::int32_t PsdReadPattern(PsdDocument* doc, std::int64_t blockEnd) {
    PsdCursor head = PsdMakeCursor(doc, blockEnd);
    const std::int64_t declared = head.U32();
    const std::int64_t start = doc->position;
    if (head.overrun || declared > PsdRemaining(doc, blockEnd))
        return PsdFail(doc, PSD_ERR_OVERRUN, "pattern runs past its block");
    // Rounded up to a multiple of 4 for the final seek only: 10 declared bytes move the reader by
    // 12, while the cursor stops at 10.
    const std::int64_t length = (declared + 3) & ~std::int64_t(3);
    PsdCursor c = PsdMakeCursor(doc, start + declared);
    // Tested before Grow, so a refused version leaves no slot to undo.
    if (c.U32() != 1) return PsdFail(doc, PSD_ERR_PATTERN_VERSION, "pattern version other than 1");
    std::int32_t status = Grow(doc);
    if (status != PSD_OK) return status;
    // The slot is counted before it is filled, so the failure path below has to take the count
    // back.
    PsdPattern& p = doc->patterns[doc->patternCount++];
    std::memset(&p, 0, sizeof p);
    status = ReadPatternBody(doc, c, p);
    // Must run on success and failure alike, hence before the status test.
    ReleasePlanes(doc);
    if (status != PSD_OK) {
        // A pattern that cannot be read is not kept half read.
        std::free(p.patternName);
        std::free(p.patternPixels);
        std::memset(&p, 0, sizeof p);
        --doc->patternCount;
        return status;
    }
    // Reached on success only; after a failure the caller seeks to the end of the block.
    PsdSeekTo(doc, start + length);
    return PSD_OK;
}

}  // namespace file
