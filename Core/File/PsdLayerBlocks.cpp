// Tagged blocks inside a layer record. Blocks not read here (adjustment, fill,
// type and effect blocks among them) are passed over by their declared length;
// a reader for one of them is one more case below plus its release in
// PsdFreeLayerInfo.
#include <cmath>
#include <cstdlib>

#include "Core/File/PsdColor.h"
#include "Core/File/PsdInternal.h"
#include "Core/File/PsdReader.h"

namespace file {

namespace {

std::int32_t TruncateDouble(double v) {
    if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
    return std::int32_t(v);
}

}  // namespace

std::int32_t PsdReadLayerBlock(PsdDocument* doc, PsdLayerRecord* record, std::uint32_t key,
                               std::int64_t end) {
    const std::int64_t length = PsdRemaining(doc, end);
    auto flag = [&](std::uint8_t* field) {
        if (length >= 1) *field = PsdReadBool(doc);
    };
    switch (key) {
        case PsdKey("luni"): {
            if (length < 4) return PSD_OK;
            std::int64_t count = PsdReadU32(doc);
            if (count * 2 > PsdRemaining(doc, end))
                return PsdFail(doc, PSD_ERR_OVERRUN, "unicode layer name longer than its block");
            std::free(record->unicodeName);
            record->unicodeName = static_cast<std::uint8_t*>(PsdAllocTable(count * 2, 1));
            if (!record->unicodeName) return PSD_ERR_ALLOC;
            record->unicodeNameLength = std::int32_t(count);
            PsdReadBytes(doc, record->unicodeName, std::int32_t(count * 2));
            return PSD_OK;
        }
        case PsdKey("lsct"): {
            if (length < 4) return PSD_OK;
            record->sectionType = std::int32_t(PsdReadU32(doc));
            if (record->sectionType == 1 || record->sectionType == 2)
                record->kind = 2;
            else if (record->sectionType == 3)
                record->kind = 1;
            // Blocks of 16 bytes add a sub-type after the key; the key is read the same.
            if (length >= 12) {
                if (PsdReadU32(doc) != PsdKey("8BIM"))
                    return PsdFail(doc, PSD_ERR_SECTION_BLOCK, "section divider without 8BIM");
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
            if (length < 16) return PSD_OK;
            record->referencePointX = TruncateDouble(PsdReadDouble(doc));
            record->referencePointY = TruncateDouble(PsdReadDouble(doc));
            return PSD_OK;
        case PsdKey("brst"): {
            for (std::int64_t n = length / 4; n > 0; --n) {
                std::int32_t id = std::int32_t(PsdReadU32(doc));
                for (std::int32_t i = 0; i < record->channelCount; ++i)
                    if (record->channelInfo[i].id == id) record->channelInfo[i].restricted = 1;
            }
            return PSD_OK;
        }
        default:
            return PSD_OK;
    }
}

void PsdFreeLayerInfo(std::int32_t /*type*/, void* data) { std::free(data); }

}  // namespace file
