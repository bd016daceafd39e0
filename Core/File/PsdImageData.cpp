// The image data section: the merged image, the alpha-channel planes and, for
// a file without layer records, the one layer made from the merged image.
#include <cstdlib>
#include <cstring>

#include "Core/File/PsdInternal.h"
#include "Core/File/PsdReader.h"

namespace file {

namespace {

// Colour planes each mode needs (0 for modes whose planes are not colours).
std::int32_t ColourPlanes(std::int32_t mode) {
    // Callers compare their plane count with this number plus one to decide whether the last plane
    // is transparency. A mode that gives 0 is therefore never matched that way.
    switch (mode) {
        case 1:
        case 8:
            return 1;
        case 3:
        case 9:
            return 3;
        case 4:
            return 4;
        default:
            return 0;
    }
}

// Builds the single layer from mergedPixels, so it must run after the merged image has been
// converted, and while layerCount is 0. The record is attached to the document before it is
// filled, so that a failure further down leaves the partial record reachable from there.
std::int32_t MakeSyntheticLayer(PsdDocument* doc) {
    auto* r = static_cast<PsdLayerRecord*>(PsdAllocTable(1, sizeof(PsdLayerRecord)));
    if (!r) return PSD_ERR_ALLOC;
    std::free(doc->layers);  // an empty array from a layer block that held no records
    doc->layers = r;
    doc->layerCount = 1;
    r->opacity = 255;
    r->visible = 1;
    r->maskDefaultColor = 255;
    r->maskDisabled = 1;
    r->fillOpacity = 255;
    r->blendClipped = 1;
    r->transparencyShapes = 1;
    r->sectionBlendMode = 23;
    // top and left keep the 0 of the zero-filled block, so the layer covers the whole canvas and
    // right and bottom equal its size.
    r->bottom = r->height = doc->height;
    r->right = r->width = doc->width;
    const std::int32_t count = doc->colorChannelCount > 0 ? doc->colorChannelCount : 0;
    r->channelInfo = static_cast<PsdChannelInfo*>(PsdAllocTable(count, sizeof(PsdChannelInfo)));
    if (!r->channelInfo) return PSD_ERR_ALLOC;
    r->channelCount = std::int16_t(count);
    // The transparency plane follows the colour planes, so it is the last id.
    const bool withAlpha = ColourPlanes(doc->colorMode) > 0 && count == ColourPlanes(doc->colorMode) + 1;
    // In mode 3 with four channels the ids are 0, 1, 2, -1; with three channels they are 0, 1, 2.
    for (std::int32_t i = 0; i < count; ++i)
        r->channelInfo[i].id = std::int16_t(withAlpha && i == count - 1 ? -1 : i);
    r->grayBlendRange[1] = r->grayBlendRange[3] = std::int16_t(0xFFFF);
    if (count > 0) {
        r->channelRangeSourceBlack = static_cast<std::int16_t*>(PsdAllocTable(count, 2));
        r->channelRangeSourceWhite = static_cast<std::int16_t*>(PsdAllocTable(count, 2));
        r->channelRangeDestBlack = static_cast<std::int16_t*>(PsdAllocTable(count, 2));
        r->channelRangeDestWhite = static_cast<std::int16_t*>(PsdAllocTable(count, 2));
        if (!r->channelRangeSourceBlack || !r->channelRangeSourceWhite || !r->channelRangeDestBlack ||
            !r->channelRangeDestWhite)
            return PSD_ERR_ALLOC;
        // The count is set once all four tables exist, so it does not promise entries in a table
        // that failed to allocate.
        r->channelRangeCount = count;
        for (std::int32_t i = 0; i < count; ++i) {
            r->channelRangeSourceWhite[i] = std::int16_t(0xFFFF);
            r->channelRangeDestWhite[i] = std::int16_t(0xFFFF);
        }
    }
    // Widening first matters: 30000 x 30000 x 4 is 3,600,000,000, more than 32 signed bits hold.
    const std::int64_t bytes = std::int64_t(doc->width) * doc->height * 4;
    std::int32_t status = PSD_OK;
    r->pixels = static_cast<std::uint32_t*>(PsdAllocDecoded(doc, bytes, &status));
    if (!r->pixels) return status;
    // The layer gets its own copy of the pixels, so layer and document can each release their
    // block.
    std::memcpy(r->pixels, doc->mergedPixels, std::size_t(bytes));
    return PSD_OK;
}

// Reads the compression code, then unpacks all channels into channelBuffer in one go. Run-length
// data needs this, since the byte counts of its rows stand together ahead of the packed bytes: 100
// rows in 3 channels are decoded as 300 rows.
std::int32_t Decode(PsdDocument* doc, std::int64_t total) {
    const std::int32_t compression = PsdReadU16(doc);
    // Must be measured after the compression code has been read, or it would count those bytes as
    // image data.
    const std::int64_t packedLength = PsdRemaining(doc, doc->fileSize);
    if (compression == 0) {
        // A file that ends early is accepted: the planes it does not reach keep the zeros of the
        // allocation.
        PsdReadBytes(doc, doc->channelBuffer, std::int32_t(total < packedLength ? total : packedLength));
        return PSD_OK;
    }
    if (compression > 3) return PsdFail(doc, PSD_ERR_COMPRESSION, "unknown merged-image compression");
    // malloc may return null for 0 bytes, which would look like a lack of memory, so at least one
    // byte is requested.
    auto* packed = static_cast<std::uint8_t*>(std::malloc(std::size_t(packedLength > 0 ? packedLength : 1)));
    if (!packed) return PSD_ERR_ALLOC;
    const std::int64_t got = PsdReadBytes(doc, packed, std::int32_t(packedLength));
    // Planes are whole rows one after the other, so the channels decode as one run of rows.
    const std::int32_t status = PsdDecodePlane(doc, compression, packed, got, doc->channelBuffer,
                                               std::int64_t(doc->height) * doc->channels, doc->width);
    std::free(packed);
    return status;
}

}  // namespace

PsdPlanes PsdMergedPlanes(std::int32_t mode, std::int32_t planeCount,
                          const std::uint8_t* const byPosition[5]) {
    PsdPlanes planes{
        {byPosition[0], byPosition[1], byPosition[2], byPosition[3], byPosition[4]}, nullptr, nullptr};
    const std::int32_t need = ColourPlanes(mode);
    // For mode 3 with four planes, position 3 is the alpha. The largest need is 4, so the index
    // stays within the five entries.
    if (need > 0 && planeCount == need + 1) planes.alpha = byPosition[need];
    // Here the alpha field carries the fourth plane as a colour component and not as transparency.
    // With another plane count it is null.
    if (mode == 7) planes.alpha = planeCount == 4 ? byPosition[3] : nullptr;  // K
    return planes;
}

// Expects the document to be positioned at the section's compression code. The steps depend on
// each other: the planes are decoded into channelBuffer, converted to mergedPixels, copied out for
// the alpha channels, and then the buffer is released. On failure, what was already allocated
// stays attached to the document.
std::int32_t PsdReadImageData(PsdDocument* doc) {
    const std::int64_t planeSize = PsdPlaneBytes(doc->depth, doc->width, doc->height);
    const std::int64_t total = planeSize * doc->channels;
    doc->planeSize = std::int32_t(planeSize);
    doc->planeStride = std::int32_t(planeSize);
    std::free(doc->channelBuffer);  // nothing of a layer block may linger
    doc->channelBuffer = nullptr;
    doc->channelBufferSize = 0;
    std::int32_t status = PSD_OK;
    doc->channelBuffer = static_cast<std::uint8_t*>(PsdAllocDecoded(doc, total, &status));
    if (!doc->channelBuffer) return status;
    doc->channelBufferSize = std::int32_t(total);
    status = Decode(doc, total);
    if (status != PSD_OK) return status;

    doc->mergedPixels = static_cast<std::uint32_t*>(
        PsdAllocDecoded(doc, std::int64_t(doc->width) * doc->height * 4, &status));
    if (!doc->mergedPixels) return status;
    // Gives null for a position the file has no channel for, so a three-channel image passes null
    // at positions 3 and 4.
    auto plane = [&](std::int32_t k) -> const std::uint8_t* {
        return k >= 0 && k < doc->channels ? doc->channelBuffer + planeSize * k : nullptr;
    };
    const std::uint8_t* byPosition[5] = {plane(0), plane(1), plane(2), plane(3), plane(4)};
    const PsdPlanes planes = PsdMergedPlanes(doc->colorMode, doc->colorChannelCount, byPosition);
    PsdConvertPlanes(doc, planes, doc->width, doc->height, doc->colorMode, doc->mergedPixels);

    const std::int64_t pixelCount = std::int64_t(doc->width) * doc->height;
    // Alpha planes hold one byte per pixel, so at depth 16 the first byte of each two-byte sample
    // is kept and the second dropped.
    const int step = doc->depth == 16 ? 2 : 1;
    for (std::int32_t i = 0; i < doc->alphaChannelCount; ++i) {
        PsdAlphaChannel& entry = doc->alphaChannels[i];
        entry.plane = static_cast<std::uint8_t*>(PsdAllocDecoded(doc, pixelCount, &status));
        if (!entry.plane) return status;
        const std::uint8_t* source = plane(doc->colorChannelCount + i);
        // One-bit samples are packed several to a byte, so this indexing does not fit them. Their
        // plane stays zero, as does one without a source.
        if (source && doc->depth != 1)
            for (std::int64_t p = 0; p < pixelCount; ++p) entry.plane[p] = source[p * step];
    }
    // Released only now because byPosition, planes and source all point into this buffer.
    std::free(doc->channelBuffer);
    doc->channelBuffer = nullptr;
    doc->channelBufferSize = 0;
    if (doc->layerCount == 0) return MakeSyntheticLayer(doc);
    return PSD_OK;
}

}  // namespace file
