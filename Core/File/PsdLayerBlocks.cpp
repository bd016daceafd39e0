// Tagged blocks inside a layer record: the small per-layer settings read here,
// and the adjustment, fill, type and effect blocks through the table below,
// each into a record kept as one of the layer's info entries. Other keys are
// passed over by their declared length.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Core/File/PsdAdjustments.h"
#include "Core/File/PsdBlockReaders.h"
#include "Core/File/PsdColor.h"
#include "Core/File/PsdFills.h"
#include "Core/File/PsdInternal.h"
#include "Core/File/PsdLayerEffects.h"
#include "Core/File/PsdReader.h"

namespace file {

namespace {

// Cuts toward zero, so 12.9 gives 12 and -12.9 gives -12. Converting a double outside the range of
// the integer is undefined, so such values give 0, and so does NaN, which fails both comparisons.
std::int32_t TruncateDouble(double v) {
    if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
    return std::int32_t(v);
}

// One row describes how a tagged block becomes an info entry: ReadInfoBlock allocates size zeroed
// bytes, has read fill them, and stores type beside the pointer. size must be that of the struct
// which read writes to, and type must lead PsdFreeLayerInfo to the matching release.
struct InfoBlock {
    std::uint32_t key;
    std::int32_t type;
    std::int32_t kind;  // -1: the layer's kind stays
    // Marks the layer as an adjustment layer, but only after the block was read whole.
    bool adjustment;
    std::size_t size;
    PsdBlockReader read;
};

// Searched from the top by key once the switch in PsdReadLayerBlock has found no case, so a key
// handled there does not reach this table. A new row whose record owns heap arrays also needs a
// case in PsdFreeLayerInfo, or those arrays leak.
constexpr InfoBlock kInfoBlocks[] = {
    {PsdKey("levl"), PSD_INFO_LEVELS, 6, true, sizeof(PsdLevels), PsdReadLevels},
    {PsdKey("curv"), PSD_INFO_CURVES, 7, true, sizeof(PsdCurves), PsdReadCurves},
    {PsdKey("brit"), PSD_INFO_BRIGHTNESS, 8, true, sizeof(PsdBrightnessContrast), PsdReadBrightness},
    {PsdKey("blnc"), PSD_INFO_COLOR_BALANCE, 9, true, sizeof(PsdColorBalance), PsdReadColorBalance},
    {PsdKey("hue2"), PSD_INFO_HUE_SATURATION, 10, true, sizeof(PsdHueSaturation), PsdReadHueSaturation},
    {PsdKey("selc"), PSD_INFO_SELECTIVE_COLOR, 11, true, sizeof(PsdSelectiveColor), PsdReadSelectiveColor},
    {PsdKey("thrs"), PSD_INFO_THRESHOLD, 12, true, sizeof(PsdThreshold), PsdReadThreshold},
    {PsdKey("nvrt"), PSD_INFO_INVERT, 13, true, sizeof(PsdInvert), PsdReadInvert},
    {PsdKey("post"), PSD_INFO_POSTERIZE, 14, true, sizeof(PsdPosterize), PsdReadPosterize},
    {PsdKey("mixr"), PSD_INFO_CHANNEL_MIXER, 15, true, sizeof(PsdChannelMixer), PsdReadChannelMixer},
    {PsdKey("grdm"), PSD_INFO_GRADIENT_MAP, 16, true, sizeof(PsdGradientMap), PsdReadGradientMap},
    {PsdKey("phfl"), PSD_INFO_PHOTO_FILTER, 17, true, sizeof(PsdPhotoFilter), PsdReadPhotoFilter},
    {PsdKey("tySh"), PSD_INFO_TYPE_TOOL, -1, false, sizeof(PsdTypeTool), PsdReadTypeTool},
    {PsdKey("lrFX"), PSD_INFO_EFFECTS, -1, false, sizeof(PsdLayerEffects), PsdReadEffects},
    {PsdKey("lfx2"), PSD_INFO_EFFECTS2, -1, false, sizeof(PsdLayerEffects), PsdReadEffects2},
    {PsdKey("SoCo"), PSD_INFO_SOLID_COLOR, 3, false, sizeof(PsdSolidColor), PsdReadSolidColor},
    {PsdKey("GdFl"), PSD_INFO_GRADIENT_FILL, 4, false, sizeof(PsdGradientFill), PsdReadGradientFill},
    {PsdKey("PtFl"), PSD_INFO_PATTERN_FILL, 19, false, sizeof(PsdPatternFill), PsdReadPatternFill},
};

// Spells a key for the log, highest byte first. Bytes outside printable ASCII become '?', so a
// zero byte cannot cut the message short.
std::string KeyText(std::uint32_t key) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((key >> shift) & 0xFF);
        text += c >= 32 && c < 127 ? c : '?';
    }
    return text;
}

// A block that cannot be read is passed over by its declared length, as if it
// were absent: one block of a version or layout this reader does not know
// must not cost the document.
std::int32_t SkipFailedBlock(std::uint32_t key, std::int32_t status) {
    // Lack of memory and exceeding the decoding bound concern the whole document and not one
    // block, so these two codes are passed on and stop the reading.
    if (status == PSD_ERR_ALLOC || status == PSD_ERR_TOO_LARGE) return status;
    char message[160];
    std::snprintf(message, sizeof message, "psd: layer block '%s' cannot be read (status %d); it is skipped",
                  KeyText(key).c_str(), int(status));
    PsdLogError(message);
    return PSD_OK;
}

// Enters the new record in the layer's arrays first, then reads it, and undoes the entry if
// reading fails. A failed block thus leaves infoCount and kind as they were.
std::int32_t ReadInfoBlock(PsdDocument* doc, PsdLayerRecord* record, const InfoBlock& block,
                           std::int64_t end) {
    // A record keeps a bounded number of entries; blocks beyond them are passed over.
    if (record->infoCount >= kPsdMaxLayerInfo) return PSD_OK;
    // The zero fill matters on failure: pointers the reader did not get to are null, so
    // PsdFreeLayerInfo can release a half-read record.
    void* data = std::calloc(1, block.size);
    if (!data) return PSD_ERR_ALLOC;
    // Kept for the undo below, because the block's kind is set before its contents have been read.
    const std::int32_t kind = record->kind;
    record->infoTypes[record->infoCount] = block.type;
    record->infoData[record->infoCount] = data;
    ++record->infoCount;
    if (block.kind >= 0) record->kind = block.kind;
    PsdCursor c = PsdMakeCursor(doc, end);
    std::int32_t status = block.read(c, data);
    status = PsdCursorStatus(c, status, "layer block runs past its end");
    // A block whose rest is left unread (PSD_STOP) stays, without counting as read whole.
    if (status == PSD_OK && block.adjustment) record->isAdjustment = 1;
    // After PSD_STOP the entry and the new kind stay, but isAdjustment has not been set by this
    // block.
    if (status == PSD_OK || status == PSD_STOP) return PSD_OK;
    // Nothing of a block that failed stays: the layer is as it was before it.
    --record->infoCount;
    // infoCount has just been lowered and now indexes the failed entry. Its slot is cleared below
    // so that no pointer to freed memory stays in the array.
    PsdFreeLayerInfo(block.type, data);
    record->infoData[record->infoCount] = nullptr;
    record->kind = kind;
    return SkipFailedBlock(block.key, status);
}

}  // namespace

// Reads one block into the record. Blocks too short for their field leave it unchanged and still
// return PSD_OK. The position afterwards may lie anywhere in the block, as an unknown key consumes
// nothing, so the caller has to move to end itself.
std::int32_t PsdReadLayerBlock(PsdDocument* doc, PsdLayerRecord* record, std::uint32_t key,
                               std::int64_t end) {
    // Measured before anything is read, so the length tests below refer to the whole block,
    // including fields already consumed.
    const std::int64_t length = PsdRemaining(doc, end);
    auto flag = [&](std::uint8_t* field) {
        if (length >= 1) *field = PsdReadBool(doc);
    };
    switch (key) {
        case PsdKey("luni"): {
            if (length < 4) return PSD_OK;
            // Held in 64 bits so that doubling cannot wrap: a count of 0xFFFFFFFF becomes
            // 8,589,934,590 and is refused. A block of 10 bytes has 6 left after the count, room
            // for 3 units.
            std::int64_t count = PsdReadU32(doc);
            if (count * 2 > PsdRemaining(doc, end))
                return SkipFailedBlock(
                    key, PsdFail(doc, PSD_ERR_OVERRUN, "unicode layer name longer than its block"));
            // The old name is released after the length check, so an overlong block leaves it in
            // place. A second valid block replaces the first.
            std::free(record->unicodeName);
            record->unicodeName = static_cast<std::uint8_t*>(PsdAllocTable(count * 2, 1));
            if (!record->unicodeName) return PSD_ERR_ALLOC;
            // Counts UTF-16 units, half the number of bytes stored.
            record->unicodeNameLength = std::int32_t(count);
            PsdReadBytes(doc, record->unicodeName, std::int32_t(count * 2));
            return PSD_OK;
        }
        case PsdKey("lsct"): {
            if (length < 4) return PSD_OK;
            // Types 1 and 2 make the layer kind 2, and type 3 makes it kind 1. With other values
            // the kind stays as it was.
            record->sectionType = std::int32_t(PsdReadU32(doc));
            if (record->sectionType == 1 || record->sectionType == 2)
                record->kind = 2;
            else if (record->sectionType == 3)
                record->kind = 1;
            // Blocks of 16 bytes add a sub-type after the key; the key is read the same.
            if (length >= 12) {
                // The divider's type stands; only its blend key is lost.
                if (PsdReadU32(doc) != PsdKey("8BIM"))
                    return SkipFailedBlock(
                        key, PsdFail(doc, PSD_ERR_SECTION_BLOCK, "section divider without 8BIM"));
                // Reached only in blocks of at least 12 bytes: four for the type, four for the
                // signature and the blend key after them. Shorter blocks keep the blend mode the
                // record already had.
                record->sectionBlendMode = PsdReadBlendMode(doc);
            }
            return PSD_OK;
        }
        case PsdKey("lnsr"):
            if (length >= 4) record->nameSourceKey = std::int32_t(PsdReadU32(doc));
            return PSD_OK;
        case PsdKey("lyid"):
            if (length >= 4) record->layerId = std::int32_t(PsdReadU32(doc));
            return PSD_OK;
        case PsdKey("lyvr"):
            if (length >= 4) record->layerVersion = std::int32_t(PsdReadU32(doc));
            return PSD_OK;
        case PsdKey("clbl"):
            flag(&record->blendClipped);
            return PSD_OK;
        case PsdKey("infx"):
            flag(&record->blendInterior);
            return PSD_OK;
        case PsdKey("knko"):
            flag(&record->knockout);
            return PSD_OK;
        case PsdKey("tsly"):
            flag(&record->transparencyShapes);
            return PSD_OK;
        case PsdKey("lmgm"):
            flag(&record->layerMaskHidesEffects);
            return PSD_OK;
        case PsdKey("vmgm"):
            flag(&record->vectorMaskHidesEffects);
            return PSD_OK;
        case PsdKey("iOpa"):
            if (length >= 1) record->fillOpacity = PsdReadByte(doc);
            return PSD_OK;
        case PsdKey("lspf"): {
            if (length < 4) return PSD_OK;
            // Each of the three lowest bits is one lock: a value of 5 sets protectTransparency and
            // protectPosition and clears protectComposite. Higher bits are ignored.
            std::uint32_t bits = PsdReadU32(doc);
            record->protectTransparency = bits & 1;
            record->protectComposite = (bits >> 1) & 1;
            record->protectPosition = (bits >> 2) & 1;
            return PSD_OK;
        }
        case PsdKey("lclr"): {
            if (length < 4) return PSD_OK;
            std::int16_t c[4];
            for (auto& v : c) v = PsdReadByte(doc);
            PsdColorToArgb(0, c, &record->sheetColor);
            return PSD_OK;
        }
        case PsdKey("fxrp"):
            // Two doubles of 8 bytes each; a shorter block leaves both coordinates unchanged.
            if (length < 16) return PSD_OK;
            record->referencePointX = TruncateDouble(PsdReadDouble(doc));
            record->referencePointY = TruncateDouble(PsdReadDouble(doc));
            return PSD_OK;
        case PsdKey("brst"): {
            // The block is a plain run of 4-byte channel ids. The division drops an incomplete one
            // at the end, so 10 bytes give 2 ids.
            for (std::int64_t n = length / 4; n > 0; --n) {
                // The signed conversion lets 0xFFFFFFFF match a channel whose id is -1.
                std::int32_t id = std::int32_t(PsdReadU32(doc));
                // Needs channelInfo to be filled in already. An id that no channel has is passed
                // over.
                for (std::int32_t i = 0; i < record->channelCount; ++i)
                    if (record->channelInfo[i].id == id) record->channelInfo[i].restricted = 1;
            }
            return PSD_OK;
        }
        default:
            // At most one row is read, the first whose key matches.
            for (const InfoBlock& block : kInfoBlocks)
                if (block.key == key) return ReadInfoBlock(doc, record, block, end);
            return PSD_OK;
    }
}

// Releases the arrays a record owns and then the record itself. type must be the one stored with
// data, since it decides which struct the pointer is cast to. Also called for records whose
// reading failed midway.
void PsdFreeLayerInfo(std::int32_t type, void* data) {
    if (!data) return;
    switch (type) {
        case PSD_INFO_LEVELS:
            std::free(static_cast<PsdLevels*>(data)->extraLevels);
            break;
        case PSD_INFO_CURVES:
            std::free(static_cast<PsdCurves*>(data)->curves);
            break;
        case PSD_INFO_GRADIENT_MAP: {
            auto* map = static_cast<PsdGradientMap*>(data);
            std::free(map->name);
            std::free(map->colorStops);
            std::free(map->transparencyStops);
            break;
        }
        case PSD_INFO_TYPE_TOOL:
            PsdFreeTypeTool(data);
            break;
        // Both effect blocks fill the same struct, so one release serves them, although their
        // types differ.
        case PSD_INFO_EFFECTS:
        case PSD_INFO_EFFECTS2:
            PsdFreeEffects(data);
            break;
        case PSD_INFO_GRADIENT_FILL:
            PsdFreeGradient(&static_cast<PsdGradientFill*>(data)->gradient);
            break;
        case PSD_INFO_PATTERN_FILL:
            PsdFreePatternRef(&static_cast<PsdPatternFill*>(data)->pattern);
            break;
        // The remaining types have nothing to release apart from the block itself.
        default:
            break;
    }
    // Pairs with the calloc in ReadInfoBlock and must come last, because the cases above read
    // pointers out of this block.
    std::free(data);
}

}  // namespace file
