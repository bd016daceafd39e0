// The layer and mask information section: layer records, their channel data,
// the global layer mask and the tagged blocks after them.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Core/File/PsdBlockReaders.h"
#include "Core/File/PsdInternal.h"
#include "Core/File/PsdReader.h"

namespace file {

namespace {

// Smallest record: rectangle, channel count, "8BIM", blend key, four flag
// bytes, extra-data length.
constexpr std::int64_t kMinRecordBytes = 34;

// Clears pointer and count after freeing, so a second call finds nothing to do. The count also
// covers records that a failed read never reached, so those must be zeroed for PsdFreeLayerRecord.
void FreeRecords(PsdDocument* doc) {
    if (doc->layers)
        for (std::int32_t i = 0; i < doc->layerCount; ++i) PsdFreeLayerRecord(&doc->layers[i]);
    std::free(doc->layers);
    doc->layers = nullptr;
    doc->layerCount = 0;
}

// The sizes go to 0 together with the pointers, because code that reuses a buffer compares its
// size first.
void ReleaseScratch(PsdDocument* doc) {
    std::free(doc->channelBuffer);
    doc->channelBuffer = nullptr;
    doc->channelBufferSize = 0;
    std::free(doc->packedBuffer);
    doc->packedBuffer = nullptr;
    doc->packedBufferSize = 0;
}

// Runs before a record's first read, so a record abandoned halfway holds null where nothing was
// allocated. It overwrites without freeing, so it suits fresh records only. The values set after
// the memset hold until a later field or block replaces them: without a user mask, maskDisabled
// stays 1.
void ApplyDefaults(PsdLayerRecord* r) {
    std::memset(r, 0, sizeof *r);
    r->opacity = 255;
    r->maskDefaultColor = 255;
    r->maskDisabled = 1;
    r->fillOpacity = 255;
    r->blendClipped = 1;
    r->transparencyShapes = 1;
    r->sectionBlendMode = 23;
}

// Callers accept kEmpty and fail on kTooLarge. Equal edges give kSized with a side of 0, so kSized
// does not promise pixels.
enum class RectKind { kSized, kEmpty, kTooLarge };

// Size of a rectangle from its edges. One whose edges cross is empty (0 x 0),
// as other readers take it: fill layers store (0, 0, -1, 0) for "no pixels".
RectKind RectSize(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right,
                  std::int32_t* width, std::int32_t* height) {
    // Subtracted in 64 bits, as edges of 2147483647 and -1 differ by 2147483648, more than a
    // signed 32-bit value holds.
    const std::int64_t w = std::int64_t(right) - left;
    const std::int64_t h = std::int64_t(bottom) - top;
    // On kTooLarge the outputs are left as they were. Otherwise each side is clamped on its own:
    // (0, 0, -1, 10) gives w = 10 and h = -1, hence 10 x 0 and kEmpty.
    if (w > kPsdMaxLayerSide || h > kPsdMaxLayerSide) return RectKind::kTooLarge;
    *width = w > 0 ? std::int32_t(w) : 0;
    *height = h > 0 ? std::int32_t(h) : 0;
    return w < 0 || h < 0 ? RectKind::kEmpty : RectKind::kSized;
}

// The offset logged is where reading stands now, past the rectangle, not where the rectangle
// begins.
void LogEmptyRect(const PsdDocument* doc, const char* what, std::int32_t top, std::int32_t left,
                  std::int32_t bottom, std::int32_t right) {
    char message[200];
    std::snprintf(message, sizeof message,
                  "psd: %s (%d, %d, %d, %d) at offset %d has crossed edges; it is taken as empty", what,
                  int(top), int(left), int(bottom), int(right), doc ? int(doc->position) : 0);
    PsdLogError(message);
}

// Reads as many fields as the block's length allows and leaves the reader at the block's end. With
// a length of 0 the defaults stay.
std::int32_t ReadMask(PsdDocument* doc, PsdLayerRecord* r, std::int64_t extraEnd) {
    // Taken as signed, so a stored length of 2147483648 or more turns negative and is refused.
    std::int64_t length = std::int32_t(PsdReadU32(doc));
    if (length < 0 || length > PsdRemaining(doc, extraEnd))
        return PsdFail(doc, PSD_ERR_OVERRUN, "layer mask runs past the record");
    if (length == 0) return PSD_OK;
    const std::int64_t end = doc->position + length;
    auto readRect = [&] {
        r->maskTop = std::int32_t(PsdReadU32(doc));
        r->maskLeft = std::int32_t(PsdReadU32(doc));
        r->maskBottom = std::int32_t(PsdReadU32(doc));
        r->maskRight = std::int32_t(PsdReadU32(doc));
    };
    // Replaces the default maskDisabled of 1 as well: bits of 5 give relative 1, disabled 0,
    // inverted 1.
    auto readFlags = [&](std::uint8_t bits) {
        r->maskRelative = bits & 1;
        r->maskDisabled = (bits >> 1) & 1;
        r->maskInverted = (bits >> 2) & 1;
    };
    auto sized = [&](const char* what, std::int32_t top, std::int32_t left, std::int32_t bottom,
                     std::int32_t right, std::int32_t* width, std::int32_t* height) {
        const RectKind kind = RectSize(top, left, bottom, right, width, height);
        if (kind == RectKind::kEmpty) LogEmptyRect(doc, what, top, left, bottom, right);
        return kind != RectKind::kTooLarge;
    };
    // Rectangle, colour and flags take 16 + 1 + 1 = 18 bytes. A shorter block is skipped whole,
    // and a second set of 18 makes the 36 tested below.
    if (length >= 18) {
        readRect();
        r->maskDefaultColor = PsdReadByte(doc);
        readFlags(PsdReadByte(doc));
        if (!sized("layer mask rectangle", r->maskTop, r->maskLeft, r->maskBottom, r->maskRight,
                   &r->maskWidth, &r->maskHeight))
            return PsdFail(doc, PSD_ERR_LAYER_RECT, "layer mask rectangle out of range");
        // A block long enough for them holds the real mask's values after the
        // user mask's; channel -2 keeps the first rectangle, -3 has this one.
        if (length >= 36) {
            // Flags and colour come before the rectangle here, the reverse of the user mask's
            // order. The flag byte is kept whole.
            r->realMaskFlags = PsdReadByte(doc);
            r->realMaskDefaultColor = PsdReadByte(doc);
            r->realMaskTop = std::int32_t(PsdReadU32(doc));
            r->realMaskLeft = std::int32_t(PsdReadU32(doc));
            r->realMaskBottom = std::int32_t(PsdReadU32(doc));
            r->realMaskRight = std::int32_t(PsdReadU32(doc));
            if (!sized("real mask rectangle", r->realMaskTop, r->realMaskLeft, r->realMaskBottom,
                       r->realMaskRight, &r->realMaskWidth, &r->realMaskHeight))
                return PsdFail(doc, PSD_ERR_LAYER_RECT, "real mask rectangle out of range");
        }
    }
    // Passes over bytes beyond the fields read, such as the last 2 of a 20-byte block.
    PsdSeekTo(doc, end);
    return PSD_OK;
}

std::int32_t ReadBlendingRanges(PsdDocument* doc, PsdLayerRecord* r, std::int64_t extraEnd) {
    std::int64_t length = std::int32_t(PsdReadU32(doc));
    if (length < 0 || length > PsdRemaining(doc, extraEnd))
        return PsdFail(doc, PSD_ERR_OVERRUN, "blending ranges run past the record");
    if (length == 0) return PSD_OK;
    // An empty block is accepted, but 1 to 7 bytes cannot hold the four 16-bit grey values.
    if (length < 8) return PsdFail(doc, PSD_ERR_BLEND_RANGES, "blending ranges without their grey range");
    const std::int64_t end = doc->position + length;
    for (auto& v : r->grayBlendRange) v = std::int16_t(PsdReadU16(doc));
    // A range is four 16-bit values. A length of 45 leaves 37 bytes after the grey range: 4 whole
    // ranges, and 5 bytes that the final seek skips.
    const std::int64_t count = (length - 8) / 8;
    // As other readers do, whole ranges are read and a partial one is passed over.
    if ((length - 8) % 8 != 0) {
        char message[160];
        std::snprintf(message, sizeof message,
                      "psd: blending ranges of %d bytes end in a partial range at offset %d; it is skipped",
                      int(length), int(doc->position));
        PsdLogError(message);
    }
    if (count > 0) {
        r->channelRangeSourceBlack = static_cast<std::int16_t*>(PsdAllocTable(count, 2));
        r->channelRangeSourceWhite = static_cast<std::int16_t*>(PsdAllocTable(count, 2));
        r->channelRangeDestBlack = static_cast<std::int16_t*>(PsdAllocTable(count, 2));
        r->channelRangeDestWhite = static_cast<std::int16_t*>(PsdAllocTable(count, 2));
        // Arrays that were allocated stay in the record for PsdFreeLayerRecord. The count is set
        // only once all four exist, so a count above 0 means usable arrays.
        if (!r->channelRangeSourceBlack || !r->channelRangeSourceWhite || !r->channelRangeDestBlack ||
            !r->channelRangeDestWhite)
            return PSD_ERR_ALLOC;
        r->channelRangeCount = std::int32_t(count);
        for (std::int64_t i = 0; i < count; ++i) {
            r->channelRangeSourceBlack[i] = std::int16_t(PsdReadU16(doc));
            r->channelRangeSourceWhite[i] = std::int16_t(PsdReadU16(doc));
            r->channelRangeDestBlack[i] = std::int16_t(PsdReadU16(doc));
            r->channelRangeDestWhite[i] = std::int16_t(PsdReadU16(doc));
        }
    }
    PsdSeekTo(doc, end);
    return PSD_OK;
}

// Leaves the reader at the record's end on success. On failure, what was allocated stays owned by
// the record and is released through FreeRecords.
std::int32_t ReadRecord(PsdDocument* doc, PsdLayerRecord* r, std::int64_t blockEnd) {
    ApplyDefaults(r);
    r->top = std::int32_t(PsdReadU32(doc));
    r->left = std::int32_t(PsdReadU32(doc));
    r->bottom = std::int32_t(PsdReadU32(doc));
    r->right = std::int32_t(PsdReadU32(doc));
    switch (RectSize(r->top, r->left, r->bottom, r->right, &r->width, &r->height)) {
        case RectKind::kTooLarge:
            return PsdFail(doc, PSD_ERR_LAYER_RECT, "layer rectangle out of range");
        case RectKind::kEmpty:
            // The layer stays, without pixels (its channels are passed over).
            LogEmptyRect(doc, "layer rectangle", r->top, r->left, r->bottom, r->right);
            break;
        case RectKind::kSized:
            break;
    }
    std::int32_t channels = std::int16_t(PsdReadU16(doc));
    if (channels < 0 || channels > kPsdMaxChannels)
        return PsdFail(doc, PSD_ERR_LAYER_CHANNELS, "layer channel count out of range");
    // An entry takes 6 bytes in the file, 2 for the id and 4 for the length, so 4 channels need
    // 24. Checking first keeps a false count from causing an allocation.
    if (std::int64_t(channels) * 6 > PsdRemaining(doc, blockEnd))
        return PsdFail(doc, PSD_ERR_OVERRUN, "channel table runs past the layer block");
    r->channelInfo = static_cast<PsdChannelInfo*>(PsdAllocTable(channels, sizeof(PsdChannelInfo)));
    if (!r->channelInfo) return PSD_ERR_ALLOC;
    r->channelCount = std::int16_t(channels);
    for (std::int32_t i = 0; i < channels; ++i) {
        r->channelInfo[i].id = std::int16_t(PsdReadU16(doc));
        r->channelInfo[i].length = std::int32_t(PsdReadU32(doc));
    }
    if (PsdReadU32(doc) != PsdKey("8BIM")) return PsdFail(doc, PSD_ERR_RECORD, "layer record without 8BIM");
    r->blendMode = PsdReadBlendMode(doc);
    r->opacity = PsdReadByte(doc);
    r->clipping = PsdReadByte(doc) != 0;
    const std::uint8_t flags = PsdReadByte(doc);
    r->transparencyProtected = flags & 1;
    // A set bit means hidden, hence the inversion. For pixelDataIrrelevant below, bit 3 tells
    // whether bit 4 counts: flags of 24 give 1, flags of 16 give 0.
    r->visible = (flags & 2) == 0;
    r->obsoleteFlag = (flags >> 2) & 1;
    r->pixelDataIrrelevant = (flags & 8) ? (flags >> 4) & 1 : 0;
    // Steps over one unused byte; without this the length after it would be read one byte too
    // early.
    PsdReadByte(doc);

    const std::int64_t extraLength = PsdReadU32(doc);
    if (extraLength > PsdRemaining(doc, blockEnd))
        return PsdFail(doc, PSD_ERR_OVERRUN, "layer extra data runs past the layer block");
    const std::int64_t extraEnd = doc->position + extraLength;
    std::int32_t status = ReadMask(doc, r, extraEnd);
    if (status != PSD_OK) return status;
    status = ReadBlendingRanges(doc, r, extraEnd);
    if (status != PSD_OK) return status;

    const std::int32_t c = PsdReadByte(doc);
    // Length byte and name together are padded to a multiple of 4; nameBytes is the part after the
    // length byte. For c = 5 it is (9 & ~3) - 1 = 7, for c = 0 it is 3.
    const std::int32_t nameBytes = ((c + 4) & ~3) - 1;
    if (nameBytes > PsdRemaining(doc, extraEnd))
        return PsdFail(doc, PSD_ERR_OVERRUN, "layer name runs past the record");
    // At most 255 bytes, for c = 255, so the 264-byte name keeps room for its terminator.
    PsdReadBytes(doc, r->name, nameBytes);
    // Only the first c bytes are the name; padding need not be zeros.
    std::memset(r->name + c, 0, sizeof r->name - std::size_t(c));

    // Signature, key and length take 12 bytes; a shorter rest holds no block and is passed over.
    while (PsdRemaining(doc, extraEnd) >= 12) {
        if (PsdReadU32(doc) != PsdKey("8BIM"))
            return PsdFail(doc, PSD_ERR_TAGGED_BLOCK, "tagged block without 8BIM");
        const std::uint32_t key = PsdReadU32(doc);
        std::int64_t length = PsdReadU32(doc);
        const std::int64_t room = PsdRemaining(doc, extraEnd);
        // Odd lengths are padded to even unless the pad byte would pass the record's end: 7
        // becomes 8 with 8 bytes of room and stays 7 with 7.
        if (length & 1) length = length + 1 > room ? length : length + 1;
        if (length > room) return PsdFail(doc, PSD_ERR_OVERRUN, "tagged block runs past the record");
        const std::int64_t start = doc->position;
        status = PsdReadLayerBlock(doc, r, key, start + length);
        if (status != PSD_OK) return status;
        PsdSeekTo(doc, start + length);
    }
    // Whatever the blocks did, the next record starts where this one says it ends.
    PsdSeekTo(doc, extraEnd);
    return PSD_OK;
}

}  // namespace

// Needs layerDataEnd to hold the section's end on entry. Old records are dropped only after the
// length and count checks, so a block refused there, or one of length 0, leaves the earlier layers
// in place.
std::int32_t PsdReadLayerRecords(PsdDocument* doc) {
    const std::int64_t limit = doc->layerDataEnd;
    std::int64_t length = std::int32_t(PsdReadU32(doc));
    if (length <= 0) return PSD_OK;
    const std::int64_t room = PsdRemaining(doc, limit);
    if ((length & 1) && length + 1 <= room) ++length;
    if (length > room) return PsdFail(doc, PSD_ERR_OVERRUN, "layer information runs past its section");
    const std::int64_t start = doc->position;
    const std::int64_t blockEnd = start + length;

    std::int32_t count = std::int16_t(PsdReadU16(doc));
    // The sign is dropped, so -3 means 3 layers. A stored -32768 becomes 32768, which the next
    // line refuses because layerCount is stored as 16 bits signed.
    if (count < 0) count = -count;
    if (count > 0x7FFF) return PsdFail(doc, PSD_ERR_LAYER_COUNT, "layer count out of range");
    if (count * kMinRecordBytes > PsdRemaining(doc, blockEnd))
        return PsdFail(doc, PSD_ERR_OVERRUN, "layer records run past their block");
    // A second block ("Lr16") replaces the records of the first.
    FreeRecords(doc);
    if (count == 0) {
        PsdSeekTo(doc, blockEnd);
        return PSD_OK;
    }
    doc->layers = static_cast<PsdLayerRecord*>(PsdAllocTable(count, sizeof(PsdLayerRecord)));
    if (!doc->layers) return PSD_ERR_ALLOC;
    // Set before the records are read, so that after a failure FreeRecords reaches those already
    // filled.
    doc->layerCount = std::int16_t(count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t status = ReadRecord(doc, &doc->layers[i], blockEnd);
        if (status != PSD_OK) return status;
    }
    // The channel data starts after the last record, so it takes a second pass, guided by the
    // channel tables of the first.
    for (std::int32_t i = 0; i < count; ++i) {
        // PsdReadLayerChannels takes no end argument, so layerDataEnd is lowered to this block's
        // end for the call. It is put back before the status test, so a failure restores it too.
        doc->layerDataEnd = std::int32_t(blockEnd);
        std::int32_t status = PsdReadLayerChannels(doc, &doc->layers[i]);
        doc->layerDataEnd = std::int32_t(limit);
        if (status != PSD_OK) return status;
    }
    PsdSeekTo(doc, blockEnd);

    PsdLayerRecord* group = nullptr;
    // Walks from the top layer down, so a group start is met before its members. For kinds 1, 0,
    // 2, 0 from the bottom, layer 3 gets no parent, layer 2 opens the group, layer 1 gets layer 2,
    // and layer 0 closes it. The pointers lead into doc->layers and last only as long as that
    // table.
    for (std::int32_t i = count - 1; i >= 0; --i) {
        PsdLayerRecord* r = &doc->layers[i];
        if (r->kind == 2)
            group = r;
        else if (r->kind == 1)
            group = nullptr;
        else if (r->kind == 0)
            r->parent = group;
    }
    return PSD_OK;
}

// Does not check its length against the section; the caller has to do so first. A block under 13
// bytes leaves the document's mask fields untouched.
std::int32_t PsdReadGlobalLayerMask(PsdDocument* doc) {
    std::int64_t length = PsdReadU32(doc);
    if (length == 0) return PSD_OK;
    const std::int64_t end = doc->position + length;
    if (length >= 13) {
        doc->globalMaskColor = PsdReadColor(doc);
        doc->globalMaskOpacity = std::int16_t(PsdReadU16(doc));
        doc->globalMaskKind = PsdReadByte(doc);
    }
    PsdSeekTo(doc, end);
    return PSD_OK;
}

std::int32_t PsdReadLayerAndMask(PsdDocument* doc) {
    std::int64_t length = std::int32_t(PsdReadU32(doc));
    if (length <= 0) return PSD_OK;
    if (length > PsdRemaining(doc, doc->fileSize))
        return PsdFail(doc, PSD_ERR_OVERRUN, "layer and mask section runs past the file");
    const std::int64_t end = doc->position + length;
    doc->layerDataEnd = std::int32_t(end);
    std::int32_t status = PsdReadLayerRecords(doc);
    // Released before the status test, so on failure too. ReadPatternBody also depends on it: it
    // allocates channelBuffer for its own plane size only when the pointer is null.
    ReleaseScratch(doc);
    if (status != PSD_OK) return status;
    if (PsdRemaining(doc, end) >= 4) {
        const std::int64_t maskLength = PsdReadU32(doc);
        if (maskLength > PsdRemaining(doc, end))
            return PsdFail(doc, PSD_ERR_OVERRUN, "global layer mask runs past its section");
        // The length was read only to check it; PsdReadGlobalLayerMask reads it again, so the
        // reader goes back 4 bytes.
        PsdSeekTo(doc, doc->position - 4);
        PsdReadGlobalLayerMask(doc);
    }
    while (PsdRemaining(doc, end) > 12) {
        if (PsdReadU32(doc) != PsdKey("8BIM")) break;
        const std::uint32_t key = PsdReadU32(doc);
        if (key == PsdKey("Lr16")) {
            doc->layerDataEnd = std::int32_t(end);
            // PsdReadLayerRecords reads the length after the key itself, so this branch must not
            // consume it.
            status = PsdReadLayerRecords(doc);
            ReleaseScratch(doc);
            if (status != PSD_OK) return status;
            continue;
        }
        // Blocks other than patterns are passed over; one that claims more than
        // its section holds ends the walk.
        const std::int64_t blockLength = PsdReadU32(doc);
        if (blockLength > PsdRemaining(doc, end)) break;
        const std::int64_t blockEnd = doc->position + blockLength;
        if (key == PsdKey("Patt") || key == PsdKey("Pat2")) {
            // Each pattern takes at least its 4-byte length, so the walk ends.
            while (PsdRemaining(doc, blockEnd) >= 4) {
                status = PsdReadPattern(doc, blockEnd);
                // These two statuses end the whole read; other pattern failures cost only the rest
                // of the block.
                if (status == PSD_ERR_ALLOC || status == PSD_ERR_TOO_LARGE) return status;
                if (status != PSD_OK) {
                    // The patterns before it stay; the rest of the block is passed over.
                    char message[160];
                    std::snprintf(
                        message, sizeof message,
                        "psd: a pattern cannot be read (status %d); the rest of its block is skipped",
                        int(status));
                    PsdLogError(message);
                    break;
                }
            }
        }
        PsdSeekTo(doc, blockEnd);
    }
    PsdSeekTo(doc, end);
    return PSD_OK;
}

// Frees what the record owns, not the record itself, which lies inside a table. The parent pointer
// is not owned and is left alone. Pointers become null, but sizes such as channelCount keep their
// values.
void PsdFreeLayerRecord(PsdLayerRecord* r) {
    for (std::int32_t i = 0; i < r->infoCount && i < kPsdMaxLayerInfo; ++i) {
        PsdFreeLayerInfo(r->infoTypes[i], r->infoData[i]);
        r->infoData[i] = nullptr;
    }
    r->infoCount = 0;
    std::free(r->channelInfo);
    std::free(r->unicodeName);
    std::free(r->pixels);
    std::free(r->maskPixels);
    std::free(r->channelRangeSourceBlack);
    std::free(r->channelRangeSourceWhite);
    std::free(r->channelRangeDestBlack);
    std::free(r->channelRangeDestWhite);
    r->channelInfo = nullptr;
    r->unicodeName = nullptr;
    r->pixels = nullptr;
    r->maskPixels = nullptr;
    r->channelRangeSourceBlack = r->channelRangeSourceWhite = nullptr;
    r->channelRangeDestBlack = r->channelRangeDestWhite = nullptr;
}

void PsdFreeLayers(PsdDocument* doc) {
    FreeRecords(doc);
    // Reading patterns fills packedBuffer after the last ReleaseScratch and keeps it for reuse, so
    // it can still be allocated here.
    std::free(doc->packedBuffer);
    doc->packedBuffer = nullptr;
    doc->packedBufferSize = 0;
    if (doc->patterns)
        for (std::int32_t i = 0; i < doc->patternCount; ++i) {
            std::free(doc->patterns[i].patternName);
            std::free(doc->patterns[i].patternPixels);
        }
    std::free(doc->patterns);
    doc->patterns = nullptr;
    doc->patternCount = doc->patternCapacity = 0;
}

}  // namespace file
