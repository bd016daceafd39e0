// The image resources section: the tagged resource blocks the document keeps.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Core/File/PsdInternal.h"
#include "Core/File/PsdReader.h"

namespace file {

namespace {

// The alpha-channel table holds at most as many entries as the image has
// channels, whatever the names claim, so the colour count never goes negative.
std::int32_t SetUpAlphaTable(PsdDocument* doc, std::int64_t count) {
    // Resources 1006, 1045 and 1053 all describe the same channels and may come in any order. The
    // first one with a usable count fixes the table size and later ones fill the same entries,
    // which is why their loops are bounded by both counts.
    if (doc->alphaChannelCount != 0 || doc->alphaChannels) return PSD_OK;
    // With 4 channels and 1 name, 3 channels stay colour. With 3 channels and 5 names, the count
    // is cut to 3 and no colour channel is left.
    if (count > doc->channels) count = doc->channels;
    // Success without a table: alphaChannelCount stays 0, so the callers' loops do not run and a
    // later resource can still create it.
    if (count <= 0) return PSD_OK;
    doc->alphaChannels = static_cast<PsdAlphaChannel*>(PsdAllocTable(count, sizeof(PsdAlphaChannel)));
    if (!doc->alphaChannels) return PSD_ERR_ALLOC;
    doc->alphaChannelCount = std::int16_t(count);
    doc->colorChannelCount = std::int16_t(doc->channels - count);
    return PSD_OK;
}

std::uint32_t U32At(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::int32_t ReadAlphaNames(PsdDocument* doc, const std::uint8_t* data, std::int64_t n) {
    std::int64_t count = 0;
    // Counts only names that lie wholly inside the data. A single byte left over is taken as
    // padding: the 7 bytes 5, "Alpha", 0 give one name, and the walk stops at offset 6 with one
    // byte left.
    for (std::int64_t at = 0; n - at >= 2 && at + 1 + data[at] <= n; at += 1 + data[at]) ++count;
    std::int32_t status = SetUpAlphaTable(doc, count);
    if (status != PSD_OK) return status;
    std::int64_t at = 0;
    // Walks the same path as the counting loop and needs no bounds tests of its own, because that
    // loop proved the first `count` names fit. The two must keep the same step.
    for (std::int32_t i = 0; i < doc->alphaChannelCount && i < count; ++i) {
        std::int32_t length = data[at];
        std::memcpy(doc->alphaChannels[i].name, data + at + 1, std::size_t(length));
        doc->alphaChannels[i].name[length] = 0;
        at += 1 + length;
    }
    doc->hasAlphaChannelInfo = 1;
    return PSD_OK;
}

std::int32_t ReadUnicodeAlphaNames(PsdDocument* doc, const std::uint8_t* data, std::int64_t n) {
    std::int64_t count = 0;
    // The first pass again only counts. The unit count is held in 64 bits, so doubling a value
    // near 2^32 cannot wrap and slip past the test: with 12 bytes, a name of 4 units needs exactly
    // the 8 that follow its length.
    for (std::int64_t at = 0; at + 4 <= n;) {
        std::int64_t units = U32At(data + at);
        if (units * 2 > n - at - 4) break;
        ++count;
        at += 4 + units * 2;
    }
    std::int32_t status = SetUpAlphaTable(doc, count);
    if (status != PSD_OK) return status;
    std::int64_t at = 0;
    for (std::int32_t i = 0; i < doc->alphaChannelCount && i < count; ++i) {
        std::int64_t units = U32At(data + at);
        PsdAlphaChannel& entry = doc->alphaChannels[i];
        // A second resource 1045 replaces the names of the first, so the old block is released. On
        // a fresh table this frees null.
        std::free(entry.unicodeName);
        entry.unicodeName = static_cast<std::uint8_t*>(PsdAllocTable(units * 2, 1));
        if (!entry.unicodeName) return PSD_ERR_ALLOC;
        // The length is in UTF-16 units, not bytes, and no terminator is stored. The units keep
        // the file's big-endian order, so readers must use the length and swap where needed.
        entry.unicodeNameLength = std::int32_t(units);
        std::memcpy(entry.unicodeName, data + at + 4, std::size_t(units * 2));
        at += 4 + units * 2;
    }
    doc->hasAlphaChannelInfo = 1;
    return PSD_OK;
}

// A UTF-16 name of resource 1057: a unit count, then the units.
std::int32_t ReadVersionName(PsdDocument* doc, std::int64_t end, std::int32_t* length, std::uint8_t** units) {
    // A resource that ends before the name is accepted, and the name's fields stay as they were.
    if (PsdRemaining(doc, end) < 4) return PSD_OK;
    std::int64_t count = PsdReadU32(doc);
    if (count * 2 > PsdRemaining(doc, end))
        return PsdFail(doc, PSD_ERR_OVERRUN, "version-info name longer than its resource");
    // `units` points at a field of the document, so a repeated resource would leak the earlier
    // name without this. The assignment below overwrites the freed pointer even when the
    // allocation fails.
    std::free(*units);
    *units = static_cast<std::uint8_t*>(PsdAllocTable(count * 2, 1));
    if (!*units) return PSD_ERR_ALLOC;
    *length = std::int32_t(count);
    PsdReadBytes(doc, *units, std::int32_t(count * 2));
    return PSD_OK;
}

// Resource 1005: horizontal and vertical resolution (16.16 fixed) with their units.
std::int32_t ReadResolution(PsdDocument* doc, std::int64_t n) {
    // Two groups of 8 bytes are read: a 32-bit resolution and two 16-bit units each. A shorter
    // resource leaves all the fields and the flag untouched.
    if (n < 16) return PSD_OK;
    // The raw value is signed with 16 fraction bits: 0x00480000 is 4,718,592, and divided by
    // 65,536 that gives 72.0.
    doc->horizontalResolution = float(std::int32_t(PsdReadU32(doc))) / 65536.0f;
    doc->horizontalResolutionUnit = std::int16_t(PsdReadU16(doc));
    doc->widthUnit = std::int16_t(PsdReadU16(doc));
    doc->verticalResolution = float(std::int32_t(PsdReadU32(doc))) / 65536.0f;
    doc->verticalResolutionUnit = std::int16_t(PsdReadU16(doc));
    doc->heightUnit = std::int16_t(PsdReadU16(doc));
    doc->hasResolution = 1;
    return PSD_OK;
}

// Resources 1006 (Pascal names) and 1045 (UTF-16 names), read whole first.
std::int32_t ReadAlphaNameResource(PsdDocument* doc, std::int32_t id, std::int64_t n) {
    // ReadBlocks has already held n between 1 and the room left in the section, so the size is
    // bounded by the file and fits the 32-bit count below.
    auto* data = static_cast<std::uint8_t*>(std::malloc(std::size_t(n)));
    if (!data) return PSD_ERR_ALLOC;
    // The parsers get the number of bytes that arrived, not n, because the rest of the malloc
    // block would be uninitialised.
    std::int64_t got = PsdReadBytes(doc, data, std::int32_t(n));
    std::int32_t status = id == 1006 ? ReadAlphaNames(doc, data, got) : ReadUnicodeAlphaNames(doc, data, got);
    std::free(data);
    return status;
}

// Resource 1007: the display colour, opacity and kind of the channels.
std::int32_t ReadDisplayInfo(PsdDocument* doc, std::int64_t n) {
    // The record takes 14 bytes: ten for the colour, two for the opacity, one for the kind and one
    // that is dropped. Only the first record is kept; ReadBlocks passes over whatever follows it.
    if (n < 14) return PSD_OK;
    doc->displayColor = PsdReadColor(doc);
    doc->displayOpacity = std::int16_t(PsdReadU16(doc));
    doc->displayKind = PsdReadByte(doc);
    PsdReadByte(doc);
    doc->hasDisplayInfo = 1;
    return PSD_OK;
}

// Resource 1008: a Pascal caption, cut to its resource.
std::int32_t ReadCaption(PsdDocument* doc, std::int64_t n) {
    std::int32_t length = PsdReadByte(doc);
    // One byte went to the length, so at most n - 1 remain: a length of 10 in a 4-byte resource is
    // cut to 3. As n is at least 1 here, the result cannot go negative.
    if (length > n - 1) length = std::int32_t(n - 1);
    PsdReadBytes(doc, doc->caption, length);
    doc->caption[length] = 0;
    return PSD_OK;
}

// Resource 1026: one group id per layer.
std::int32_t ReadLayerGroups(PsdDocument* doc, std::int64_t n) {
    // The count comes from the resource's size, since the layer section is read later. Code that
    // indexes this table by layer must check layerGroupCount.
    std::int64_t count = n / 2;
    // A repeated resource replaces the table instead of leaking it.
    std::free(doc->layerGroups);
    doc->layerGroups = static_cast<std::int16_t*>(PsdAllocTable(count, 2));
    if (!doc->layerGroups) return PSD_ERR_ALLOC;
    doc->layerGroupCount = std::int32_t(count);
    for (std::int64_t i = 0; i < count; ++i) doc->layerGroups[i] = std::int16_t(PsdReadU16(doc));
    doc->hasLayerGroups = 1;
    return PSD_OK;
}

// Resources 1033 and 1036: the thumbnail's header, then its compressed pixels.
std::int32_t ReadThumbnailResource(PsdDocument* doc, std::int64_t n, std::int64_t end) {
    // The header is six 32-bit and two 16-bit fields, 28 bytes in all.
    if (n < 28) return PSD_OK;
    doc->thumbnailFormat = PsdReadU32(doc);
    doc->thumbnailWidth = PsdReadU32(doc);
    doc->thumbnailHeight = PsdReadU32(doc);
    doc->thumbnailRowBytes = PsdReadU32(doc);
    doc->thumbnailTotalSize = PsdReadU32(doc);
    doc->thumbnailCompressedSize = PsdReadU32(doc);
    doc->thumbnailBitsPerPixel = std::int16_t(PsdReadU16(doc));
    doc->thumbnailPlanes = std::int16_t(PsdReadU16(doc));
    // Compared unsigned in 64 bits, so a huge size cannot look negative. Once it passes, the size
    // is below the file's own and the cast to a signed 32-bit length loses nothing.
    if (doc->thumbnailCompressedSize > std::uint64_t(PsdRemaining(doc, end)))
        return PsdFail(doc, PSD_ERR_THUMBNAIL, "thumbnail larger than its resource");
    // With format 0 only the header fields are stored, yet the flag below is still set, so
    // hasThumbnail alone does not prove that there are pixels.
    if (doc->thumbnailFormat != 0) {
        // A file may carry both 1033 and 1036. The later one wins, and the pointer is nulled so
        // that a failed decode leaves nothing stale for PsdFree.
        std::free(doc->thumbnailPixels);
        doc->thumbnailPixels = nullptr;
        std::int32_t status =
            PsdReadThumbnail(&doc->thumbnailPixels, std::int32_t(doc->thumbnailCompressedSize), doc);
        if (status != PSD_OK) return status;
    }
    doc->hasThumbnail = 1;
    return PSD_OK;
}

// Resource 1053: one identifier per alpha channel.
std::int32_t ReadAlphaIdentifiers(PsdDocument* doc, std::int64_t n) {
    std::int32_t status = SetUpAlphaTable(doc, n / 4);
    if (status != PSD_OK) return status;
    // The table may have been sized by a name resource, so both limits count: with one entry and
    // three identifiers, only the first is stored.
    for (std::int32_t i = 0; i < doc->alphaChannelCount && i < n / 4; ++i)
        doc->alphaChannels[i].identifier = std::int32_t(PsdReadU32(doc));
    doc->hasAlphaChannelInfo = 1;
    return PSD_OK;
}

// Resource 1057: the version, whether real merged data follows, the writer's
// and the reader's names and the file version.
std::int32_t ReadVersionInfo(PsdDocument* doc, std::int64_t n, std::int64_t end) {
    // Five bytes cover the version and the merged-data flag; everything after them is optional.
    if (n < 5) return PSD_OK;
    doc->version = PsdReadU32(doc);
    doc->hasRealMergedData = PsdReadBool(doc);
    std::int32_t status = ReadVersionName(doc, end, &doc->writerNameLength, &doc->writerName);
    // The second name starts where the first one ended, so it can be read only if the first
    // succeeded.
    if (status == PSD_OK) status = ReadVersionName(doc, end, &doc->readerNameLength, &doc->readerName);
    if (status != PSD_OK) return status;
    if (PsdRemaining(doc, end) >= 4) doc->fileVersion = PsdReadU32(doc);
    doc->hasVersionInfo = 1;
    return PSD_OK;
}

// One resource of `n` bytes at the read position; unknown ids are skipped.
std::int32_t ReadResource(PsdDocument* doc, std::int32_t id, std::int64_t n) {
    // Taken before any read, because the position moves with each field while the end must stay
    // put.
    const std::int64_t end = doc->position + n;
    switch (id) {
        case 1005:
            return ReadResolution(doc, n);
        case 1006:
        case 1045:
            return ReadAlphaNameResource(doc, id, n);
        case 1007:
            return ReadDisplayInfo(doc, n);
        case 1008:
            return ReadCaption(doc, n);
        case 1024:
            // Here and in the other short cases, a resource too small for its value leaves the
            // field at its earlier setting and is not an error.
            if (n >= 2) doc->targetLayer = std::int16_t(PsdReadU16(doc));
            return PSD_OK;
        case 1026:
            return ReadLayerGroups(doc, n);
        case 1033:
        case 1036:
            return ReadThumbnailResource(doc, n, end);
        case 1034:
            if (n >= 1) doc->rightsFlag = PsdReadByte(doc);
            return PSD_OK;
        case 1037:
            if (n >= 4) doc->globalAngle = std::int32_t(PsdReadU32(doc));
            return PSD_OK;
        case 1042:
            if (n >= 1) doc->effectsVisible = PsdReadByte(doc);
            return PSD_OK;
        case 1046:
            if (n >= 2) doc->indexedColorCount = std::int16_t(PsdReadU16(doc));
            return PSD_OK;
        case 1047:
            if (n >= 2) doc->transparentIndex = std::int16_t(PsdReadU16(doc));
            return PSD_OK;
        case 1049:
            if (n >= 4) doc->globalAltitude = std::int32_t(PsdReadU32(doc));
            return PSD_OK;
        case 1053:
            return ReadAlphaIdentifiers(doc, n);
        case 1057:
            return ReadVersionInfo(doc, n, end);
        default:
            return PSD_OK;
    }
}

std::int32_t ReadBlocks(PsdDocument* doc) {
    std::int64_t length = std::int32_t(PsdReadU32(doc));
    if (length <= 0) return PSD_OK;
    if (length > PsdRemaining(doc, doc->fileSize))
        return PsdFail(doc, PSD_ERR_OVERRUN, "image resources run past the file");
    const std::int64_t end = doc->position + length;
    // Both defaults stand unless resources 1037 and 1049 replace them.
    doc->globalAngle = 30;
    doc->globalAltitude = 30;
    // Fewer than four bytes after the last block are padding, as other readers
    // take them; four or more must be a block.
    while (PsdRemaining(doc, end) >= 4) {
        if (PsdReadU32(doc) != PsdKey("8BIM"))
            return PsdFail(doc, PSD_ERR_RESOURCE, "image resource without 8BIM");
        // Its id, the shortest name and its size.
        if (PsdRemaining(doc, end) < 8) return PsdFail(doc, PSD_ERR_OVERRUN, "image resource cut short");
        const std::int32_t id = PsdReadU16(doc);
        const std::int32_t c = PsdReadByte(doc);
        // The length byte and the name together fill an even number of bytes: a length of 0 is
        // followed by 1 byte, 4 by 5 and 5 by 5.
        const std::int32_t nameBytes = (c & 1) ? c : c + 1;
        if (nameBytes > PsdRemaining(doc, end))
            return PsdFail(doc, PSD_ERR_OVERRUN, "resource name runs past its section");
        PsdSkip(doc, nameBytes);
        std::int64_t n = PsdReadU32(doc);
        const std::int64_t room = PsdRemaining(doc, end);
        // Odd data is followed by a pad byte, so 13 becomes 14. If the section ends right after
        // the data, the pad is absent and 13 is kept rather than refused.
        if ((n & 1) && n + 1 <= room) ++n;
        if (n > room) return PsdFail(doc, PSD_ERR_OVERRUN, "image resource runs past its section");
        // Empty resources never reach a handler, so handlers can count on at least one byte;
        // ReadCaption depends on it.
        if (n < 1) continue;
        const std::int64_t start = doc->position;
        std::int32_t status = ReadResource(doc, id, n);
        if (status != PSD_OK) return status;
        // Handlers may read less than their resource holds, or nothing for an unknown id. Seeking
        // from the saved start puts the loop on the next signature regardless.
        PsdSeekTo(doc, start + n);
    }
    // Leftover padding is logged but accepted, and the seek below steps over it to the next
    // section.
    if (PsdRemaining(doc, end) > 0) {
        char message[120];
        std::snprintf(message, sizeof message, "psd: %d bytes of padding after the last image resource",
                      int(PsdRemaining(doc, end)));
        PsdLogError(message);
    }
    PsdSeekTo(doc, end);
    return PSD_OK;
}

}  // namespace

std::int32_t PsdReadImageResources(PsdDocument* doc) {
    // Marks that no count has been read, since 0 could come from the file. The fallback below also
    // replaces a stored value that turned negative. It uses paletteCount, so the colour-mode
    // section must have been read before, and it caps the count at 32,767 because the field is 16
    // bits wide.
    doc->indexedColorCount = -1;
    // The status is held back so that the fallback count is set even when a block fails.
    std::int32_t status = ReadBlocks(doc);
    // Without resource 1046 every palette entry is a valid colour.
    if (doc->indexedColorCount < 0)
        doc->indexedColorCount = std::int16_t(doc->paletteCount > 0x7FFF ? 0x7FFF : doc->paletteCount);
    return status;
}

// Each alpha entry owns its plane and its UTF-16 name, so those go before the table that holds
// them. The counts are not reset; the null pointers are what make a second call harmless.
void PsdFreeImageResources(PsdDocument* doc) {
    if (doc->alphaChannels)
        for (std::int32_t i = 0; i < doc->alphaChannelCount; ++i) {
            std::free(doc->alphaChannels[i].plane);
            std::free(doc->alphaChannels[i].unicodeName);
        }
    std::free(doc->alphaChannels);
    doc->alphaChannels = nullptr;
    std::free(doc->layerGroups);
    doc->layerGroups = nullptr;
    std::free(doc->thumbnailPixels);
    doc->thumbnailPixels = nullptr;
    std::free(doc->writerName);
    doc->writerName = nullptr;
    std::free(doc->readerName);
    doc->readerName = nullptr;
}

}  // namespace file
