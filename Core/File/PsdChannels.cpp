// Channel data: run-length and zip decoding, prediction, and the conversion
// of decoded planes to ARGB pixels.
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Core/File/PsdColor.h"
#include "Core/File/PsdInternal.h"
#include "Core/File/PsdReader.h"

namespace file {

// Depth 1 packs eight pixels to a byte and pads each row to a whole byte, so 10 pixels by 3 rows
// take 3 * 2 = 6 bytes. Depths other than 1 and 16 count as one byte a sample. An empty or
// negative rectangle gives 0, which the callers below take as nothing to decode.
std::int64_t PsdPlaneBytes(std::int32_t depth, std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0) return 0;
    if (depth == 1) return height * ((width + 7) / 8);
    if (depth == 16) return 2 * width * height;
    return width * height;
}

// Unpacks rows stored behind a table of big-endian 16-bit packed lengths, one per row. Output
// beyond rowBytes is dropped, and a row that unpacks short leaves the rest of its destination
// bytes as they were.
std::int32_t PsdDecodeRle(const std::uint8_t* packed, std::int64_t packedLength, std::uint8_t* destination,
                          std::int64_t rows, std::int64_t rowBytes) {
    if (rows <= 0 || rowBytes <= 0) return PSD_OK;
    // The whole table must be present before the loop reads from it. Later `at` stays within
    // packedLength because a row's count is checked against what is left.
    if (rows * 2 > packedLength) return PSD_ERR_OVERRUN;
    std::int64_t at = rows * 2;
    for (std::int64_t r = 0; r < rows; ++r) {
        std::int64_t count = (std::int64_t(packed[2 * r]) << 8) | packed[2 * r + 1];
        if (count > packedLength - at) return PSD_ERR_OVERRUN;
        const std::int64_t end = at + count;
        std::uint8_t* out = destination + r * rowBytes;
        std::int64_t written = 0;
        while (at < end) {
            std::uint8_t h = packed[at++];
            if (h < 128) {
                // A header below 128 announces header + 1 literal bytes, so 2 copies three.
                std::int64_t n = std::int64_t(h) + 1;
                std::int64_t take = n;
                if (take > end - at) take = end - at;
                // The copy is cut to the row, yet `at` still moves over the full literal run, so
                // the next header is read from the right place.
                if (take > rowBytes - written) take = rowBytes - written;
                if (take > 0) std::memcpy(out + written, packed + at, std::size_t(take));
                written += take;
                at += n < end - at ? n : end - at;
            } else if (h > 128) {
                if (at >= end) break;
                std::uint8_t value = packed[at++];
                // A header of 254 repeats the value 257 - 254 = 3 times. Header 128 matches
                // neither branch and does nothing.
                std::int64_t n = 257 - std::int64_t(h);
                if (n > rowBytes - written) n = rowBytes - written;
                if (n > 0) std::memset(out + written, value, std::size_t(n));
                written += n;
            }
        }
        at = end;
    }
    return PSD_OK;
}

// Inflates at most capacity bytes. A stream that ends early also succeeds and leaves the tail of
// destination untouched, while input that runs out first makes inflate return Z_BUF_ERROR and ends
// as PSD_ERR_INFLATE.
std::int32_t PsdInflate(const std::uint8_t* packed, std::int32_t packedLength, std::uint8_t* destination,
                        std::int32_t capacity) {
    if (capacity <= 0) return PSD_OK;
    z_stream z;
    // Null allocator fields select zlib's default allocator. inflateInit reads them, so they must
    // be set before it.
    std::memset(&z, 0, sizeof z);
    z.next_in = const_cast<Bytef*>(packed);
    z.avail_in = packedLength > 0 ? uInt(packedLength) : 0;
    z.next_out = destination;
    z.avail_out = uInt(capacity);
    if (inflateInit(&z) != Z_OK) return PSD_ERR_INFLATE;
    std::int32_t status = PSD_ERR_INFLATE;
    for (;;) {
        int r = inflate(&z, Z_NO_FLUSH);
        // A full output buffer is enough, even when the stream has more to give.
        if (r == Z_STREAM_END || (r == Z_OK && z.avail_out == 0)) {
            status = PSD_OK;
            break;
        }
        if (r != Z_OK) break;
    }
    inflateEnd(&z);
    return status;
}

// Undoes horizontal differencing after inflating: a sample is stored as its difference from the
// left neighbour, and the first of a row is stored whole. Rows are summed independently, so
// rowWidth must be the width the plane was packed with.
std::int32_t PsdInflatePredicted(const std::uint8_t* packed, std::int32_t packedLength,
                                 std::uint8_t* destination, std::int32_t capacity, std::int32_t rowWidth,
                                 std::int32_t depth) {
    std::int32_t status = PsdInflate(packed, packedLength, destination, capacity);
    if (status != PSD_OK || rowWidth <= 0) return status;
    // Must agree with the row size in PsdPlaneBytes, or the sums would restart at the wrong bytes.
    const std::int64_t rowBytes = depth == 16 ? 2ll * rowWidth : depth == 1 ? (rowWidth + 7ll) / 8 : rowWidth;
    for (std::int64_t start = 0; start + rowBytes <= capacity; start += rowBytes) {
        std::uint8_t* row = destination + start;
        if (depth == 16) {
            for (std::int64_t i = 2; i + 1 < rowBytes; i += 2) {
                // Sums run on big-endian pairs and wrap at 65536: 00 FF followed by 00 02 becomes
                // 01 01.
                unsigned sum =
                    ((unsigned(row[i - 2]) << 8) | row[i - 1]) + ((unsigned(row[i]) << 8) | row[i + 1]);
                row[i] = std::uint8_t(sum >> 8);
                row[i + 1] = std::uint8_t(sum);
            }
        } else {
            // Wraps at 256, so 250 followed by a difference of 10 gives 4. Left to right is
            // required, since row[i - 1] must already be restored.
            for (std::int64_t i = 1; i < rowBytes; ++i) row[i] = std::uint8_t(row[i] + row[i - 1]);
        }
    }
    return PSD_OK;
}

// Picks the decoder by code: 0 raw, 1 run-length, 2 zip, 3 zip with prediction. destination must
// hold PsdPlaneBytes of these rows at the document's depth. A plane without bytes succeeds
// whatever its code.
std::int32_t PsdDecodePlane(PsdDocument* doc, std::int32_t compression, const std::uint8_t* packed,
                            std::int64_t packedLength, std::uint8_t* destination, std::int64_t rows,
                            std::int64_t rowWidth) {
    const std::int64_t bytes = PsdPlaneBytes(doc->depth, rowWidth, rows);
    if (bytes <= 0) return PSD_OK;
    switch (compression) {
        case 0:
            // Short raw data fills only the start of the plane; surplus data is ignored.
            std::memcpy(destination, packed, std::size_t(packedLength < bytes ? packedLength : bytes));
            return PSD_OK;
        case 1: {
            // bytes is rows times the padded row size, so the division is exact.
            std::int32_t status = PsdDecodeRle(packed, packedLength, destination, rows, bytes / rows);
            if (status != PSD_OK) return PsdFail(doc, status, "run-length rows run past their data");
            return PSD_OK;
        }
        case 2: {
            std::int32_t status =
                PsdInflate(packed, std::int32_t(packedLength), destination, std::int32_t(bytes));
            return status == PSD_OK ? status : PsdFail(doc, status, "zip data does not inflate");
        }
        case 3: {
            std::int32_t status =
                PsdInflatePredicted(packed, std::int32_t(packedLength), destination, std::int32_t(bytes),
                                    std::int32_t(rowWidth), doc->depth);
            return status == PSD_OK ? status : PsdFail(doc, status, "zip data does not inflate");
        }
        default:
            return PsdFail(doc, PSD_ERR_COMPRESSION, "unknown compression");
    }
}

// Builds width x height pixels from decoded planes. Combinations of mode and depth without a
// branch here leave pixels as the caller passed them.
void PsdConvertPlanes(const PsdDocument* doc, const PsdPlanes& planes, std::int32_t width,
                      std::int32_t height, std::int32_t mode, std::uint32_t* pixels) {
    const std::int32_t depth = doc->depth;
    const std::int64_t count = std::int64_t(width) * height;
    const int step = depth == 16 ? 2 : 1;
    auto sample = [&](const std::uint8_t* plane, std::int64_t i) -> std::uint32_t {
        // 16-bit samples are big-endian, so a step of two picks the high byte: 0x80FF becomes
        // 0x80. A missing plane reads as 0.
        return plane ? plane[i * step] : 0;
    };
    if (depth == 1) {
        if (mode != 0 || !planes.colour[0]) return;
        const std::int64_t rowBytes = (std::int64_t(width) + 7) / 8;
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x) {
                // Bits run from the high end of a byte and a set bit is black; x = 10 tests bit 5
                // of byte 1.
                bool set = (planes.colour[0][y * rowBytes + x / 8] >> (7 - (x & 7))) & 1;
                pixels[std::int64_t(y) * width + x] = set ? 0xFF000000u : 0xFFFFFFFFu;
            }
        return;
    }
    auto alpha = [&](std::int64_t i) -> std::uint32_t {
        return planes.alpha ? sample(planes.alpha, i) : 255u;
    };
    switch (mode) {
        case 1:
        case 8:
            for (std::int64_t i = 0; i < count; ++i) {
                std::uint32_t g = sample(planes.colour[0], i);
                pixels[i] = (alpha(i) << 24) | (g << 16) | (g << 8) | g;
            }
            break;
        case 2: {
            if (depth != 8) break;
            // This palette is indexed by the raw sample, so it needs entries for values up to 255.
            if (planes.palette) {
                for (std::int64_t i = 0; i < count; ++i)
                    pixels[i] = planes.palette[sample(planes.colour[0], i)];
                break;
            }
            // Indexes at or past the smaller count, and the transparent index, become transparent
            // white instead of reading undefined entries.
            std::int32_t valid =
                doc->indexedColorCount < doc->paletteCount ? doc->indexedColorCount : doc->paletteCount;
            for (std::int64_t i = 0; i < count; ++i) {
                std::int32_t index = std::int32_t(sample(planes.colour[0], i));
                pixels[i] =
                    index < valid && index != doc->transparentIndex ? doc->palette[index] : 0x00FFFFFFu;
            }
            break;
        }
        case 3:
            for (std::int64_t i = 0; i < count; ++i)
                pixels[i] = (alpha(i) << 24) | (sample(planes.colour[0], i) << 16) |
                            (sample(planes.colour[1], i) << 8) | sample(planes.colour[2], i);
            break;
        case 4:
        case 7: {
            if (mode == 7 && depth != 8) break;
            for (std::int64_t i = 0; i < count; ++i) {
                // In mode 7 the alpha plane takes the part of k and the result is opaque.
                std::uint32_t k = mode == 4 ? sample(planes.colour[3], i) : alpha(i);
                auto ink = [&](std::uint32_t x) {
                    // Samples are inverted, with 255 meaning no ink. The expression equals (255 +
                    // k * (x + 1)) >> 8, which stays within 0 to 255 and cannot spill into the
                    // next channel: x = 127, k = 255 gives 32895 >> 8 = 128.
                    return std::uint32_t(
                        (65535 - std::int32_t((255 - x) * k) - std::int32_t((255 - k) * 256)) >> 8);
                };
                std::uint32_t a = mode == 4 ? alpha(i) : 255u;
                pixels[i] = (a << 24) | (ink(sample(planes.colour[0], i)) << 16) |
                            (ink(sample(planes.colour[1], i)) << 8) | ink(sample(planes.colour[2], i));
            }
            break;
        }
        case 9:
            for (std::int64_t i = 0; i < count; ++i) {
                // Scales 0..255 to a lightness of 0..99: 128 * 25 >> 6 is 50 and 255 gives 99. The
                // other two planes are centred on 128.
                std::uint32_t l = ((sample(planes.colour[0], i) * 25) >> 6) & 0x7F;
                pixels[i] =
                    PsdLabToArgb(alpha(i), double(l), double(std::int32_t(sample(planes.colour[1], i)) - 128),
                                 double(std::int32_t(sample(planes.colour[2], i)) - 128));
            }
            break;
        default:
            break;
    }
}

// Decodes one layer's channels into evenly spaced slots of a buffer shared by the document, then
// builds the layer's pixels and mask from them. The document must stand at the layer's first
// channel. On success it has moved past all of them, so layers have to be read in the order of
// their data.
std::int32_t PsdReadLayerChannels(PsdDocument* doc, PsdLayerRecord* record) {
    const std::int32_t depth = doc->depth;
    const std::int64_t d = PsdPlaneBytes(depth, record->width, record->height);
    const std::int64_t e = depth == 1 ? 0 : PsdPlaneBytes(depth, record->maskWidth, record->maskHeight);
    const std::int64_t real =
        depth == 1 ? 0 : PsdPlaneBytes(depth, record->realMaskWidth, record->realMaskHeight);
    const std::int64_t s = std::max({d, e, real});
    const std::int32_t channelCount = record->channelCount;
    // Every channel's data must lie inside the layer-information block.
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < channelCount; ++i) {
        if (record->channelInfo[i].length < 0)
            return PsdFail(doc, PSD_ERR_OVERRUN, "negative channel length");
        total += record->channelInfo[i].length;
    }
    if (total > PsdRemaining(doc, doc->layerDataEnd))
        return PsdFail(doc, PSD_ERR_SHORT, "channel data runs past its block");
    // A layer with nothing to draw still has its bytes passed over, or the next layer would start
    // reading inside them.
    if (s <= 0 || channelCount == 0) {
        PsdSkip(doc, std::int32_t(total));
        return PSD_OK;
    }
    doc->planeSize = std::int32_t(d);
    doc->planeStride = std::int32_t(s);
    const std::int64_t need = s * channelCount;
    // The buffer is kept between layers and at least doubles when it grows: from 12288 bytes, a
    // need of 20000 gives 24576. Pointer and size are reset before allocating so that a failure
    // leaves no size without memory behind it.
    if (doc->channelBufferSize < need) {
        std::int64_t size = 2ll * doc->channelBufferSize;
        std::free(doc->channelBuffer);
        doc->channelBuffer = nullptr;
        doc->channelBufferSize = 0;
        if (size < need) size = need;
        if (size < 0x3000) size = 0x3000;
        std::int32_t status = PSD_OK;
        doc->channelBuffer = static_cast<std::uint8_t*>(PsdAllocDecoded(doc, size, &status));
        if (!doc->channelBuffer) return status;
        doc->channelBufferSize = std::int32_t(size);
    } else {
        // Clears the previous layer's samples, which would otherwise show through where a channel
        // decodes short.
        std::memset(doc->channelBuffer, 0, std::size_t(need));
    }
    for (std::int32_t i = 0; i < channelCount; ++i) {
        const PsdChannelInfo& info = record->channelInfo[i];
        // Too short for the two-byte compression code that length includes.
        if (info.length < 2) {
            PsdSkip(doc, info.length);
            continue;
        }
        const std::int32_t packedLength = info.length - 2;
        if (doc->packedBufferSize < packedLength) {
            std::free(doc->packedBuffer);
            std::int64_t size = 2ll * doc->packedBufferSize;
            if (size < packedLength) size = packedLength;
            if (size < 4096) size = 4096;
            doc->packedBuffer = static_cast<std::uint8_t*>(std::malloc(std::size_t(size)));
            doc->packedBufferSize = doc->packedBuffer ? std::int32_t(size) : 0;
            if (!doc->packedBuffer) return PSD_ERR_ALLOC;
        }
        const std::int32_t compression = PsdReadU16(doc);
        if (packedLength == 0) continue;
        if (PsdReadBytes(doc, doc->packedBuffer, packedLength) < packedLength)
            return PsdFail(doc, PSD_ERR_SHORT, "channel data ends early");
        std::uint8_t* slot = doc->channelBuffer + s * i;
        // Each mask channel has the rows of its own rectangle.
        std::int64_t rows = record->height, rowWidth = record->width;
        if (info.id == -2) {
            rows = record->maskHeight;
            rowWidth = record->maskWidth;
        } else if (info.id == -3) {
            rows = record->realMaskHeight;
            rowWidth = record->realMaskWidth;
        }
        const std::int32_t status =
            PsdDecodePlane(doc, compression, doc->packedBuffer, packedLength, slot, rows, rowWidth);
        if (status != PSD_OK) return status;
    }
    // With duplicate ids the last channel wins. The pointers lead into channelBuffer, so reading
    // another layer invalidates them.
    auto plane = [&](std::int32_t id) -> const std::uint8_t* {
        const std::uint8_t* found = nullptr;
        for (std::int32_t i = 0; i < channelCount; ++i)
            if (record->channelInfo[i].id == id) found = doc->channelBuffer + s * i;
        return found;
    };
    if (d > 0) {
        std::int32_t status = PSD_OK;
        record->pixels = static_cast<std::uint32_t*>(
            PsdAllocDecoded(doc, std::int64_t(record->width) * record->height * 4, &status));
        if (!record->pixels) return status;
        // Ids 0 to 4 are the colour planes and -1 is alpha. With a null palette, mode 2 falls back
        // on the document's own.
        PsdPlanes planes{{plane(0), plane(1), plane(2), plane(3), plane(4)}, plane(-1), nullptr};
        PsdConvertPlanes(doc, planes, record->width, record->height, doc->colorMode, record->pixels);
    }
    const std::uint8_t* maskPlane = plane(-2);
    if (e > 0 && maskPlane) {
        const std::int64_t count = std::int64_t(record->maskWidth) * record->maskHeight;
        std::int32_t status = PSD_OK;
        record->maskPixels = static_cast<std::uint8_t*>(PsdAllocDecoded(doc, count, &status));
        if (!record->maskPixels) return status;
        const int step = depth == 16 ? 2 : 1;
        for (std::int64_t i = 0; i < count; ++i) record->maskPixels[i] = maskPlane[i * step];
    }
    return PSD_OK;
}

}  // namespace file
