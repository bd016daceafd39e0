// Fill-layer blocks (solid colour, gradient, pattern: descriptors) and the
// legacy type-tool block (a fixed layout with counted lists).
#include <cstdlib>

#include "Core/File/PsdBlockReaders.h"
#include "Core/File/PsdFills.h"
#include "Core/File/PsdInternal.h"

namespace file {

namespace {

// Consumes the four version bytes even on a mismatch, and must run first so that the cursor then
// stands at the descriptor's head.
std::int32_t DescriptorVersion(PsdCursor& c, std::int32_t code, const char* what) {
    return c.U32() == 16 ? PSD_OK : PsdFail(c.doc, code, what);
}

// A count of entries of at least `entryBytes` bytes each that must fit the block.
std::int32_t Count(PsdCursor& c, std::int64_t count, std::int64_t entryBytes, const char* what) {
    // The product is taken in 64 bits, so a count of 2147483647 cannot wrap past the check. Zero
    // passes; a negative count fails before it can reach an allocation.
    if (count < 0 || count * entryBytes > c.Left()) return PsdFail(c.doc, PSD_ERR_OVERRUN, what);
    return PSD_OK;
}

void Pascal(PsdCursor& c, char (&out)[256]) {
    const std::uint8_t length = c.U8();
    // A length byte is at most 255, so the terminator lands on the last element of the array at
    // worst.
    c.Bytes(out, length);
    out[length] = 0;
}

}  // namespace

std::int32_t PsdReadSolidColor(PsdCursor& c, void* data) {
    auto* r = static_cast<PsdSolidColor*>(data);
    std::int32_t status =
        DescriptorVersion(c, PSD_ERR_SOLID_FILL_VERSION, "solid fill version other than 16");
    if (status != PSD_OK) return status;
    // The head by hand, to keep the class id.
    status = PsdSkipUnicode(c);
    PsdDescKey classId;
    if (status == PSD_OK) status = PsdReadDescKey(c, &classId);
    if (status != PSD_OK) return status;
    r->classId = classId.code;
    const std::uint32_t count = c.U32();
    // Dividing the remaining bytes avoids overflow from multiplying an untested 32-bit count: with
    // 100 bytes left, at most 12 items are accepted.
    if (count > c.Left() / 8) return PsdFail(c.doc, PSD_ERR_OVERRUN, "solid fill items run past their block");
    // Raised only around the item loop, which leaves by break and not by return, so the decrement
    // below is reached on errors too.
    ++c.depth;
    for (std::uint32_t i = 0; i < count && status == PSD_OK && !c.overrun; ++i) {
        PsdDescKey key;
        status = PsdReadDescKey(c, &key);
        if (status != PSD_OK) break;
        const std::uint32_t type = c.U32();
        // Items other than the colour still have to be consumed, or the next key would be read
        // from the middle of a value.
        status = key.Is("Clr ") ? PsdReadRgbDescriptor(c, type, &r->color) : PsdSkipDescriptorItem(c, type);
    }
    --c.depth;
    return status;
}

std::int32_t PsdReadGradientFill(PsdCursor& c, void* data) {
    auto* r = static_cast<PsdGradientFill*>(data);
    std::int32_t status =
        DescriptorVersion(c, PSD_ERR_GRADIENT_FILL_VERSION, "gradient fill version other than 16");
    if (status != PSD_OK) return status;
    // Set before the items are read, so a block that omits these keys keeps the defaults and one
    // that has them overrides them.
    r->align = 1;
    r->scale = 100;
    // A matching branch reads the item's value itself. For other keys nothing has been read yet,
    // and PSD_SKIP_ITEM leaves stepping over the value to PsdForEachItem.
    return PsdForEachItem(c, [&](const PsdDescKey& key, std::uint32_t type) -> std::int32_t {
        if (key.Is("Algn")) return PsdReadBoolItem(c, type, &r->align);
        if (key.Is("Angl")) return PsdReadNumberItem(c, type, &r->angle);
        if (key.Is("Dthr")) return PsdReadBoolItem(c, type, &r->dither);
        if (key.Is("Grad")) return PsdReadGradient(c, type, &r->gradient);
        if (key.Is("Rvrs")) return PsdReadBoolItem(c, type, &r->reverse);
        if (key.Is("Scl ")) return PsdReadNumberItem(c, type, &r->scale);
        if (key.Is("Type")) return PsdReadGradientType(c, type, &r->type);
        return PSD_SKIP_ITEM;
    });
}

std::int32_t PsdReadPatternFill(PsdCursor& c, void* data) {
    auto* r = static_cast<PsdPatternFill*>(data);
    std::int32_t status =
        DescriptorVersion(c, PSD_ERR_PATTERN_FILL_VERSION, "pattern fill version other than 16");
    if (status != PSD_OK) return status;
    return PsdForEachItem(c, [&](const PsdDescKey& key, std::uint32_t type) -> std::int32_t {
        if (key.Is("Ptrn")) return PsdReadPatternRef(c, type, &r->pattern);
        if (key.Is("Scl ")) return PsdReadNumberItem(c, type, &r->scale);
        return PSD_SKIP_ITEM;
    });
}

// Reads strictly in file order, so values that are not kept must still be read or skipped. Each
// table is attached to the result as soon as it is allocated, which lets PsdFreeTypeTool release a
// partly read block after an early return.
std::int32_t PsdReadTypeTool(PsdCursor& c, void* data) {
    auto* r = static_cast<PsdTypeTool*>(data);
    c.U16();
    for (double& v : r->transform) v = c.Double();
    c.U16();
    const std::int16_t fonts = c.I16();
    // Smallest font: mark, type, three empty names, script, axis count.
    std::int32_t status = Count(c, fonts, 15, "type fonts run past their block");
    if (status != PSD_OK) return status;
    r->fonts = static_cast<PsdTypeFont*>(PsdAllocTable(fonts, sizeof(PsdTypeFont)));
    // Null counts as failure even for zero fonts, so PsdAllocTable has to return a real block for
    // an empty table.
    if (!r->fonts) return PSD_ERR_ALLOC;
    // Covers fonts not read yet. PsdFreeTypeTool walks all of them, so their axisValues must start
    // out null.
    r->fontCount = fonts;
    // The count check used the smallest font, so longer names can still exhaust the block: two
    // fonts pass with 30 bytes left, yet a 20-character name makes the first take 35. Hence the
    // overrun test here.
    for (std::int16_t i = 0; i < fonts && !c.overrun; ++i) {
        PsdTypeFont& f = r->fonts[i];
        f.mark = c.I16();
        f.fontType = c.U32();
        Pascal(c, f.fontName);
        Pascal(c, f.familyName);
        Pascal(c, f.styleName);
        f.script = c.I16();
        const std::int32_t axes = c.I32();
        status = Count(c, axes, 4, "type design axes run past their block");
        if (status != PSD_OK) return status;
        f.axisValues = static_cast<std::uint32_t*>(PsdAllocTable(axes, sizeof(std::uint32_t)));
        if (!f.axisValues) return PSD_ERR_ALLOC;
        f.axisCount = axes;
        for (std::int32_t a = 0; a < axes; ++a) f.axisValues[a] = c.U32();
    }
    const std::int16_t styles = c.I16();
    // A style has a fixed size: two 16-bit marks, five 32-bit values and three single bytes, 4 +
    // 20 + 3 = 27. The check therefore covers the whole loop, which needs no overrun test.
    status = Count(c, styles, 27, "type styles run past their block");
    if (status != PSD_OK) return status;
    r->styles = static_cast<PsdTypeStyle*>(PsdAllocTable(styles, sizeof(PsdTypeStyle)));
    if (!r->styles) return PSD_ERR_ALLOC;
    r->styleCount = styles;
    for (std::int16_t i = 0; i < styles; ++i) {
        PsdTypeStyle& s = r->styles[i];
        s.mark = c.I16();
        s.faceMark = c.I16();
        s.size = c.I32();
        s.tracking = c.I32();
        s.kerning = c.I32();
        s.leading = c.I32();
        s.baseShift = c.I32();
        s.autoKern = c.U8();
        // This byte is not kept but is part of the 27.
        c.Skip(1);
        s.rotate = c.U8();
    }
    r->textType = c.I16();
    r->scalingFactor = c.I32();
    r->characterCount = c.I32();
    r->horizontalPlacement = c.I32();
    r->verticalPlacement = c.I32();
    r->selectionStart = c.I32();
    r->selectionEnd = c.I32();
    const std::int16_t lines = c.I16();
    // Again an exact size: one 32-bit count and four 16-bit values, 4 + 8 = 12.
    status = Count(c, lines, 12, "type lines run past their block");
    if (status != PSD_OK) return status;
    r->lines = static_cast<PsdTypeLine*>(PsdAllocTable(lines, sizeof(PsdTypeLine)));
    if (!r->lines) return PSD_ERR_ALLOC;
    r->lineCount = lines;
    for (std::int16_t i = 0; i < lines; ++i) {
        PsdTypeLine& l = r->lines[i];
        l.characterCount = c.I32();
        l.orientation = c.I16();
        l.alignment = c.I16();
        l.actualCharacter = c.I16();
        l.style = c.I16();
    }
    r->color = c.Color();
    r->antiAlias = c.U8();
    return PSD_OK;
}

// The axis arrays go first because they are reachable only through the font table. Tables never
// allocated must be null, which free accepts. The pointers are not reset and the structure itself
// is not released, so call this once per read.
void PsdFreeTypeTool(void* data) {
    auto* r = static_cast<PsdTypeTool*>(data);
    if (r->fonts)
        for (std::int16_t i = 0; i < r->fontCount; ++i) std::free(r->fonts[i].axisValues);
    std::free(r->fonts);
    std::free(r->styles);
    std::free(r->lines);
}

}  // namespace file
