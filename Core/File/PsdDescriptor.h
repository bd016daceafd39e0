#pragma once
// Reading inside one tagged block of the Photoshop parser: a cursor that never
// delivers bytes past the block, and the action-descriptor readers that the
// fill blocks and layer effects share. Not for other callers.
//
// Descriptors are trees of keyed, typed items. Every count and length read is
// checked against what remains of the block (-7 when it cannot fit), nesting
// is bounded (-543), and an item of a type this reader does not know ends the
// block early (PSD_STOP), since nothing after it can be located.
#include <cstdint>

#include "Core/File/PsdDocument.h"
#include "Core/File/PsdGradient.h"

namespace file {

// Internal result: the rest of the block cannot be read; what was read stays
// and the block handler reports success. Never leaves the block handlers.
constexpr std::int32_t PSD_STOP = 1;

constexpr std::int32_t kPsdMaxDescriptorDepth = 32;

struct PsdCursor {
    PsdDocument* doc;
    std::int64_t end;
    std::int32_t depth;
    bool overrun;   // a read wanted bytes past `end`; they read as zeros
    bool reported;  // the overrun was logged

    std::int64_t Left() const;
    // Reads past the end yield zeros, consume what is left and set `overrun`.
    bool Bytes(void* destination, std::int64_t count);
    void Skip(std::int64_t count);
    // Trailing filler: what the block still holds of it, without overrunning.
    void SkipUpTo(std::int64_t count);
    std::uint8_t U8();
    std::uint16_t U16();
    std::int16_t I16() { return std::int16_t(U16()); }
    std::uint32_t U32();
    std::int32_t I32() { return std::int32_t(U32()); }
    double Double();
    std::uint32_t Color();  // a colour record, as PsdReadColor
};

PsdCursor PsdMakeCursor(PsdDocument* doc, std::int64_t end);
// -7 with a log line when the cursor ran past its block, else `status`.
std::int32_t PsdCursorStatus(PsdCursor& c, std::int32_t status, const char* what);

// A descriptor key or enum value: four characters (length 0 in the file) or text.
struct PsdDescKey {
    std::uint32_t code;  // the four characters; also set for a 4-byte text
    bool isText;
    char text[256];  // at most 255 bytes kept, zero-terminated
    bool Is(const char (&k)[5]) const;
    bool IsText(const char* t) const;
};

std::int32_t PsdReadDescKey(PsdCursor& c, PsdDescKey* key);
// A 32-bit count of UTF-16 units and the units: skipped, or copied into a new
// block (*units, *count; any old block is released first).
std::int32_t PsdSkipUnicode(PsdCursor& c);
std::int32_t PsdReadUnicode(PsdCursor& c, std::uint8_t** units, std::int32_t* count);
// Class name and class id of a descriptor, then its item count (checked).
std::int32_t PsdReadDescriptorHead(PsdCursor& c, std::uint32_t* itemCount);

std::int32_t PsdSkipDescriptorItem(PsdCursor& c, std::uint32_t type);
std::int32_t PsdSkipDescriptor(PsdCursor& c);
std::int32_t PsdSkipDescriptorList(PsdCursor& c);

// Calls item(key, type) for each item of a descriptor whose head comes next.
// item returns PSD_OK after consuming the value, a failure or PSD_STOP, or
// -1000 to have the value skipped by its type.
constexpr std::int32_t PSD_SKIP_ITEM = -1000;
template <class Item>
std::int32_t PsdForEachItem(PsdCursor& c, Item item);

// Typed values: each takes the item's type and falls back to skipping when the
// type is not the one it reads, leaving *out unchanged.
std::int32_t PsdReadNumberItem(PsdCursor& c, std::uint32_t type, std::int32_t* out);   // truncated
std::int32_t PsdReadPercentItem(PsdCursor& c, std::uint32_t type, std::uint8_t* out);  // 0..255
std::int32_t PsdReadBoolItem(PsdCursor& c, std::uint32_t type, std::uint8_t* out);
std::int32_t PsdReadDoubleItem(PsdCursor& c, std::uint32_t type, double* out);
// Enum items: the type id, then the value.
std::int32_t PsdReadEnumItem(PsdCursor& c, std::uint32_t type, PsdDescKey* value, bool* read);

std::int32_t PsdReadRgbDescriptor(PsdCursor& c, std::uint32_t type, std::uint32_t* out);
std::int32_t PsdReadBlendModeItem(PsdCursor& c, std::uint32_t type, std::int32_t* out);
std::int32_t PsdReadTechniqueItem(PsdCursor& c, std::uint32_t type, std::int32_t* out);
std::int32_t PsdReadGradientType(PsdCursor& c, std::uint32_t type, std::int32_t* out);
std::int32_t PsdReadGradient(PsdCursor& c, std::uint32_t type, PsdGradient* out);
std::int32_t PsdReadPatternRef(PsdCursor& c, std::uint32_t type, PsdPatternRef* out);
std::int32_t PsdReadOffset(PsdCursor& c, std::uint32_t type, std::int32_t* x, std::int32_t* y);
std::int32_t PsdReadContour(PsdCursor& c, std::uint32_t type, PsdContour* out);
// Builds the 256-entry table from n points (values outside 0..255 are clamped).
void PsdBuildContourTable(std::uint8_t table[256], std::int32_t count, const std::int32_t* x,
                          const std::int32_t* y, const std::uint8_t* corner);
void PsdIdentityContour(PsdContour* contour);

void PsdFreeGradient(PsdGradient* gradient);
void PsdFreePatternRef(PsdPatternRef* ref);

std::int32_t PsdDescriptorTooDeep(PsdCursor& c);

// Turns a handler's internal result into the block's status.
inline std::int32_t PsdBlockResult(std::int32_t status) { return status == PSD_STOP ? 0 : status; }

template <class Item>
std::int32_t PsdForEachItem(PsdCursor& c, Item item) {
    if (c.depth >= kPsdMaxDescriptorDepth) return PsdDescriptorTooDeep(c);
    std::uint32_t count = 0;
    std::int32_t status = PsdReadDescriptorHead(c, &count);
    if (status != 0) return status;
    ++c.depth;
    for (std::uint32_t i = 0; i < count && status == 0; ++i) {
        PsdDescKey key;
        status = PsdReadDescKey(c, &key);
        if (status != 0) break;
        const std::uint32_t type = c.U32();
        if (c.overrun) break;
        status = item(key, type);
        if (status == PSD_SKIP_ITEM) status = PsdSkipDescriptorItem(c, type);
    }
    --c.depth;
    return PsdCursorStatus(c, status, "descriptor runs past its block");
}

}  // namespace file
