// Adjustment-layer blocks: fixed layouts read into their records. Each reader
// gets a cursor bounded by its block; the dispatcher turns a read past the
// block into a refusal.
#include <cstdlib>
#include <initializer_list>

#include "Core/File/PsdAdjustments.h"
#include "Core/File/PsdBlockReaders.h"
#include "Core/File/PsdColor.h"
#include "Core/File/PsdDescriptor.h"
#include "Core/File/PsdInternal.h"

namespace file {

namespace {

// Decodes adjustment-layer blocks field by field in stored order, so moving a read changes the
// meaning of those after it. The readers that store anything cast data to their own record type,
// so the caller must pass storage of exactly that type. Tables sized by the file are allocated
// with PsdAllocTable and attached to the record before they are filled, so a reader that gives up
// midway leaves them reachable there. A reader returns PSD_OK, an error code, or, for curves whose
// extension disagrees, PSD_STOP.
void ReadLevel(PsdCursor& c, PsdLevelRecord* l) {
    l->inputBlack = c.I16();
    l->inputWhite = c.I16();
    l->outputBlack = c.I16();
    l->outputWhite = c.I16();
    l->gamma = float(c.I16() / 100.0);
}

// Consumes the two version bytes even on a mismatch. It serves the blocks whose record keeps no
// version; the others read theirs into the record and test it there.
std::int32_t Version(PsdCursor& c, std::int32_t want, std::int32_t code, const char* what) {
    return c.I16() == want ? PSD_OK : PsdFail(c.doc, code, what);
}

}  // namespace

std::int32_t PsdReadLevels(PsdCursor& c, void* data) {
    auto* r = static_cast<PsdLevels*>(data);
    constexpr std::int64_t kRecords = 29, kRecordBytes = 10;
    // The fixed part is 2 + 29 * 10 = 292 bytes. Testing it first gives a short block the levels
    // length error before any field is stored.
    if (c.Left() < 2 + kRecords * kRecordBytes)
        return PsdFail(c.doc, PSD_ERR_LEVELS_LENGTH, "levels shorter than their 29 records");
    r->version = c.I16();
    if (r->version != 2) return PsdFail(c.doc, PSD_ERR_LEVELS_VERSION, "levels version other than 2");
    for (PsdLevelRecord& l : r->levels) ReadLevel(c, &l);
    // Up to three bytes left are padding. Exactly four skip this branch too, but then fail the
    // padding test at the end.
    if (c.Left() > 4) {
        if (c.U32() != PsdKey("Lvls"))
            return PsdFail(c.doc, PSD_ERR_LEVELS_KEY, "levels extension without Lvls");
        if (c.I16() != 3)
            return PsdFail(c.doc, PSD_ERR_LEVELS_EXTRA, "levels extension version other than 3");
        // The stored total includes the first 29 records: 33 means 4 more, which need 40 bytes.
        const std::int64_t total = c.U16();
        // A total below the 29 records already read adds none.
        const std::int64_t extra = total > kRecords ? total - kRecords : 0;
        // Tested before the allocation, so the table is never larger than the block's remaining
        // bytes can fill.
        if (extra * kRecordBytes > c.Left())
            return PsdFail(c.doc, PSD_ERR_LEVELS_LENGTH, "levels extension longer than its block");
        r->extraLevels = static_cast<PsdLevelRecord*>(PsdAllocTable(extra, sizeof(PsdLevelRecord)));
        if (!r->extraLevels) return PSD_ERR_ALLOC;
        r->extraCount = std::int32_t(extra);
        for (std::int64_t i = 0; i < extra; ++i) ReadLevel(c, &r->extraLevels[i]);
    }
    // Writers pad tagged blocks to four bytes; anything longer is not levels data.
    if (c.Left() > 3) return PsdFail(c.doc, PSD_ERR_LEVELS_LENGTH, "levels that do not fill their block");
    return PSD_OK;
}

std::int32_t PsdReadCurves(PsdCursor& c, void* data) {
    auto* r = static_cast<PsdCurves*>(data);
    c.U8();
    r->version = c.I16();
    if (r->version != 1 && r->version != 4)
        return PsdFail(c.doc, PSD_ERR_CURVES_VERSION, "curves version other than 1 and 4");
    r->channelBitmap = c.U32();
    std::int32_t count = 0;
    // One curve is stored per set bit, lowest bit first. A bitmap of 0x13 has bits 0, 1 and 4 set,
    // giving three curves with those channel indices.
    for (int bit = 0; bit < 32; ++bit) count += (r->channelBitmap >> bit) & 1;
    r->curves = static_cast<PsdCurve*>(PsdAllocTable(count, sizeof(PsdCurve)));
    if (!r->curves) return PSD_ERR_ALLOC;
    r->curveCount = count;
    // Kept apart from pointCount, which is capped, because the extension must repeat the uncapped
    // counts. A bitmap of 32 bits can never need more than 32 places.
    std::int16_t stored[32];  // point counts as the file gives them
    for (int bit = 0, i = 0; bit < 32; ++bit) {
        if (!((r->channelBitmap >> bit) & 1)) continue;
        PsdCurve& curve = r->curves[i];
        curve.channelIndex = std::int16_t(bit);
        const std::int16_t points = c.I16();
        // Each point takes four bytes. A negative count is refused here, before it can reach
        // pointCount.
        if (points < 0 || points * 4 > c.Left())
            return PsdFail(c.doc, PSD_ERR_OVERRUN, "curve points run past their block");
        stored[i++] = points;
        curve.pointCount = points < kPsdMaxCurvePoints ? points : kPsdMaxCurvePoints;
        // The loop runs over all stored points, not just those kept, so that the cursor ends at
        // the next curve. Of 24 points, 19 are kept and all 96 bytes are read.
        for (int p = 0; p < points; ++p) {
            const std::int16_t output = c.I16(), input = c.I16();
            if (p < kPsdMaxCurvePoints) curve.points[p] = {output, input};
        }
    }
    // Four bytes or fewer are taken as padding, and the curves read so far stand alone.
    if (c.Left() <= 4) return PSD_OK;
    if (c.U32() != PsdKey("Crv ")) return PsdFail(c.doc, PSD_ERR_CURVES_KEY, "curves extension without Crv");
    if (c.I16() != 4) return PsdFail(c.doc, PSD_ERR_CURVES_EXTRA, "curves extension version other than 4");
    // The extension repeats the curves; one that disagrees leaves the block unfinished.
    if (c.U32() != std::uint32_t(count)) return PSD_STOP;
    for (std::int32_t i = 0; i < count; ++i) {
        PsdCurve& curve = r->curves[i];
        // The extension's channel index replaces the one derived from the bitmap, and it stays
        // replaced even if a later mismatch stops the reader.
        curve.channelIndex = c.I16();
        const std::int16_t points = c.I16();
        if (points != stored[i] || points * 4 > c.Left()) return PSD_STOP;
        for (int p = 0; p < points; ++p) {
            const std::int16_t output = c.I16(), input = c.I16();
            // Points beyond the cap were not kept, so they are read past without being compared.
            if (p < kPsdMaxCurvePoints &&
                (curve.points[p].output != output || curve.points[p].input != input))
                return PSD_STOP;
        }
    }
    return PSD_OK;
}

std::int32_t PsdReadBrightness(PsdCursor& c, void* data) {
    auto* r = static_cast<PsdBrightnessContrast*>(data);
    r->brightness = c.I16();
    r->contrast = c.I16();
    r->mean = c.I16();
    r->labOnly = c.U8();
    return PSD_OK;
}

std::int32_t PsdReadColorBalance(PsdCursor& c, void* data) {
    auto* r = static_cast<PsdColorBalance*>(data);
    // The list order is the stored order: three values for each tone, nine in all.
    for (std::int16_t* tone : {r->shadows, r->midtones, r->highlights})
        for (int i = 0; i < 3; ++i) tone[i] = c.I16();
    r->preserveLuminosity = std::uint8_t(c.U16() & 0xFF);
    return PSD_OK;
}

// The block takes 100 bytes: 16 up to the master values, then six ranges of 14. The version is
// tested first, so a refused block leaves the record untouched.
std::int32_t PsdReadHueSaturation(PsdCursor& c, void* data) {
    auto* r = static_cast<PsdHueSaturation*>(data);
    std::int32_t status = Version(c, 2, PSD_ERR_HUE_VERSION, "hue/saturation version other than 2");
    if (status != PSD_OK) return status;
    r->colorize = c.U8();
    c.Skip(1);
    r->colorizeHue = c.I16();
    r->colorizeSaturation = c.I16();
    r->colorizeLightness = c.I16();
    r->masterHue = c.I16();
    r->masterSaturation = c.I16();
    r->masterLightness = c.I16();
    for (PsdHueRange& range : r->ranges) {
        for (std::int16_t& v : range.range) v = c.I16();
        range.hue = c.I16();
        range.saturation = c.I16();
        range.lightness = c.I16();
    }
    return PSD_OK;
}

// Ten plates of four values follow the version and method, 84 bytes in all.
std::int32_t PsdReadSelectiveColor(PsdCursor& c, void* data) {
    auto* r = static_cast<PsdSelectiveColor*>(data);
    std::int32_t status = Version(c, 1, PSD_ERR_SELECTIVE_VERSION, "selective colour version other than 1");
    if (status != PSD_OK) return status;
    r->method = c.I16();
    for (auto& plate : r->plates)
        for (std::int16_t& v : plate) v = c.I16();
    return PSD_OK;
}

std::int32_t PsdReadThreshold(PsdCursor& c, void* data) {
    static_cast<PsdThreshold*>(data)->level = c.I16();
    c.SkipUpTo(2);
    return PSD_OK;
}

// An invert block has no settings to read; its presence is all it says, and the record is left as
// it was given.
std::int32_t PsdReadInvert(PsdCursor&, void*) { return PSD_OK; }

std::int32_t PsdReadPosterize(PsdCursor& c, void* data) {
    static_cast<PsdPosterize*>(data)->levels = c.I16();
    c.SkipUpTo(2);
    return PSD_OK;
}

std::int32_t PsdReadChannelMixer(PsdCursor& c, void* data) {
    auto* r = static_cast<PsdChannelMixer*>(data);
    std::int32_t status = Version(c, 1, PSD_ERR_MIXER_VERSION, "channel mixer version other than 1");
    if (status != PSD_OK) return status;
    // The flag is stored as 16 bits and only its low byte is kept. Reading a single byte would
    // shift all twenty row values that follow.
    r->monochrome = std::uint8_t(c.U16() & 0xFF);
    for (auto& row : r->rows)
        for (std::int16_t& v : row) v = c.I16();
    return PSD_OK;
}

// The variable parts follow one another without offsets: name, colour stops, transparency stops,
// then the expansion fields. Each count must be read and its table consumed in full before the
// next part can be found.
std::int32_t PsdReadGradientMap(PsdCursor& c, void* data) {
    auto* r = static_cast<PsdGradientMap*>(data);
    r->version = c.I16();
    if (r->version != 1 && r->version != 3)
        return PsdFail(c.doc, PSD_ERR_GRADIENT_MAP_VERSION, "gradient map version other than 1 and 3");
    r->reversed = c.U8() != 0;
    r->dithered = c.U8() != 0;
    // Version 3 names how the colours are spread between the stops; 1 knows one way.
    r->method = r->version == 3 ? c.U32() : PsdKey("Gcls");
    std::int32_t status = PsdReadUnicode(c, &r->name, &r->nameLength);
    if (status != PSD_OK) return status;
    const std::int64_t colours = c.U16();
    // A colour stop takes 20 bytes: location and midpoint of 4 each, a colour record of 10 and 2
    // that are skipped.
    if (colours * 20 > c.Left()) return PsdFail(c.doc, PSD_ERR_OVERRUN, "colour stops run past their block");
    r->colorStops = static_cast<PsdColorStop*>(PsdAllocTable(colours, sizeof(PsdColorStop)));
    if (!r->colorStops) return PSD_ERR_ALLOC;
    r->colorStopCount = std::int16_t(colours);
    for (std::int64_t i = 0; i < colours; ++i) {
        PsdColorStop& stop = r->colorStops[i];
        stop.location = c.I32();
        stop.midpoint = c.I32();
        stop.color = c.Color();
        c.Skip(2);
        // The type is not read from the block; every stop gets this fixed value.
        stop.type = 2;
    }
    const std::int64_t opacities = c.U16();
    // A transparency stop takes 10 bytes: 4 for the location, 4 for the midpoint and 2 for the
    // opacity.
    if (opacities * 10 > c.Left())
        return PsdFail(c.doc, PSD_ERR_OVERRUN, "transparency stops run past their block");
    r->transparencyStops =
        static_cast<PsdTransparencyStop*>(PsdAllocTable(opacities, sizeof(PsdTransparencyStop)));
    if (!r->transparencyStops) return PSD_ERR_ALLOC;
    r->transparencyStopCount = std::int16_t(opacities);
    for (std::int64_t i = 0; i < opacities; ++i) {
        PsdTransparencyStop& stop = r->transparencyStops[i];
        stop.location = c.I32();
        stop.midpoint = c.I32();
        stop.opacity = c.I16();
    }
    r->expansionCount = c.I16();
    if (r->expansionCount > 0) {
        r->interpolation = c.I16();
        r->length = c.I16();
        // The fields inside add up to 32 bytes: 16 from mode to colorModel and 8 for each of the
        // two colours. A smaller length means they are not all there, so none is read and the
        // record keeps what it held.
        if (r->length >= 32) {
            r->mode = c.I16();
            r->randomSeed = c.U32();
            r->showTransparency = c.I16();
            r->useVectorColor = c.I16();
            r->roughness = c.U32();
            r->colorModel = c.I16();
            for (std::uint32_t* out : {&r->minColor, &r->maxColor}) {
                std::int16_t components[4];
                // Keeps the high byte, turning 16-bit components into 0..255: 0x8000 becomes 128.
                // All four are read even for an unknown colour model, so that the second colour
                // starts in the right place.
                for (std::int16_t& v : components) v = std::int16_t(c.U16() >> 8);
                *out = 0x00FFFFFFu;
                // A model outside 0..7 is not converted, and the colour stays at the default just
                // set.
                if (r->colorModel >= 0 && r->colorModel <= 7) PsdColorToArgb(r->colorModel, components, out);
            }
        }
    }
    c.SkipUpTo(2);
    return PSD_OK;
}

std::int32_t PsdReadPhotoFilter(PsdCursor& c, void* data) {
    auto* r = static_cast<PsdPhotoFilter*>(data);
    r->version = c.I16();
    if (r->version == 3) {
        // Drops the low 8 bits of each component, so 0x00010000 becomes 256. Shifting before the
        // cast to signed keeps the result from being negative.
        for (std::int32_t& v : r->color) v = std::int32_t(c.U32() >> 8);
    } else if (r->version == 2) {
        // The older form holds a colour record instead of the three components.
        r->colorRecord = c.Color();
    } else {
        return PsdFail(c.doc, PSD_ERR_PHOTO_FILTER_VERSION, "photo filter version other than 2 and 3");
    }
    // From here both versions share one layout. The branches above consume different fields, so
    // the version must be settled before density is read.
    r->density = c.I32();
    r->preserveLuminosity = c.U8();
    c.SkipUpTo(1);
    return PSD_OK;
}

}  // namespace file
