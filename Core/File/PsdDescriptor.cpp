// Action descriptors inside tagged blocks: the bounded cursor, skipping by
// type, and the value readers shared by fill layers and layer effects.
#include "Core/File/PsdDescriptor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Core/File/PsdInternal.h"
#include "Core/File/PsdReader.h"

namespace file {

namespace {

// Drops the fraction towards zero. NaN and values outside the 32-bit range give 0, since casting
// them would be undefined.
std::int32_t Truncate(double v) {
    if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
    return std::int32_t(v);
}

// An item's length follows from its type, so an unknown type leaves no way to find the next item.
// PSD_STOP gives up the rest of the block without failing the document.
std::int32_t Unknown(PsdCursor& c, std::uint32_t type) {
    char message[96];
    std::snprintf(message, sizeof message,
                  "psd: descriptor item of unknown type %08x at offset %d; rest of block skipped",
                  unsigned(type), int(c.doc->position));
    PsdLogError(message);
    return PSD_STOP;
}

// A list's head: its count, checked against the block (each element has a type).
std::int32_t ListCount(PsdCursor& c, std::uint32_t* count) {
    *count = c.U32();
    // With 40 bytes left at most 10 elements are accepted, which also bounds the tables that
    // callers allocate from the count.
    if (c.overrun || *count > c.Left() / 4)
        return PsdFail(c.doc, PSD_ERR_OVERRUN, "list longer than its block");
    return PSD_OK;
}

// Steps over a reference, whose elements have a layout chosen by a four-character form code. An
// overrun only ends the loop here; PsdSkipDescriptorItem turns it into an error.
std::int32_t SkipReference(PsdCursor& c) {
    std::uint32_t count = 0;
    std::int32_t status = ListCount(c, &count);
    for (std::uint32_t i = 0; i < count && status == PSD_OK && !c.overrun; ++i) {
        const std::uint32_t form = c.U32();
        PsdDescKey key;
        // Several forms begin with the same pair, a Unicode name and a class key. `key` is scratch
        // space whose content is not used.
        auto classPair = [&] {
            std::int32_t s = PsdSkipUnicode(c);
            return s != PSD_OK ? s : PsdReadDescKey(c, &key);
        };
        switch (form) {
            case PsdKey("Clss"):
                status = classPair();
                break;
            case PsdKey("Enmr"):
                status = classPair();
                if (status == PSD_OK) status = PsdReadDescKey(c, &key);
                if (status == PSD_OK) status = PsdReadDescKey(c, &key);
                break;
            case PsdKey("Idnt"):
            case PsdKey("indx"):
                c.Skip(4);
                break;
            case PsdKey("name"):
                status = classPair();
                if (status == PSD_OK) status = PsdSkipUnicode(c);
                break;
            case PsdKey("prop"):
                status = classPair();
                if (status == PSD_OK) status = PsdReadDescKey(c, &key);
                break;
            case PsdKey("rele"):
                status = classPair();
                c.Skip(4);
                break;
            default:
                status = Unknown(c, form);
                break;
        }
    }
    return status;
}

// Reads a list whose elements are descriptors, calling element(index) for the
// first `keep` of them with the cursor at the element's descriptor head.
template <class Element>
std::int32_t ReadDescriptorList(PsdCursor& c, std::uint32_t count, std::uint32_t keep, Element element) {
    // Lists can nest through their elements, so the depth kept in the cursor limits the recursion.
    if (c.depth >= kPsdMaxDescriptorDepth) return PsdDescriptorTooDeep(c);
    ++c.depth;
    std::int32_t status = PSD_OK;
    for (std::uint32_t i = 0; i < count && status == PSD_OK && !c.overrun; ++i) {
        const std::uint32_t type = c.U32();
        // Elements past `keep`, or of another type, are still consumed, which leaves the cursor
        // just behind the list. The index passed on is the position in the list, counting skipped
        // elements too.
        if (i < keep && (type == PsdKey("Objc") || type == PsdKey("GlbO")))
            status = element(i);
        else
            status = PsdSkipDescriptorItem(c, type);
    }
    --c.depth;
    return PsdCursorStatus(c, status, "list runs past its block");
}

}  // namespace

// The cursor has no position of its own. Reads advance the document, so two cursors on one
// document move together.
std::int64_t PsdCursor::Left() const { return PsdRemaining(doc, end); }

// The base of all cursor reads; a null destination skips instead. It never asks for bytes beyond
// `end`. A shortfall is filled with zeros and sets `overrun`, which stays set, so callers may read
// several values and check once afterwards.
bool PsdCursor::Bytes(void* destination, std::int64_t count) {
    if (count <= 0) return true;
    const std::int64_t left = Left();
    const std::int64_t take = count < left ? count : left;
    auto* out = static_cast<std::uint8_t*>(destination);
    std::int64_t got = 0;
    if (take > 0) {
        if (out)
            got = PsdReadBytes(doc, out, std::int32_t(take));
        else
            got = PsdSkip(doc, std::int32_t(take));
    }
    if (got < count) {
        if (out) std::memset(out + got, 0, std::size_t(count - got));
        overrun = true;
        return false;
    }
    return true;
}

void PsdCursor::Skip(std::int64_t count) { Bytes(nullptr, count); }

// Asking for more than the block holds is not an overrun here: 20 with 12 left skips 12.
void PsdCursor::SkipUpTo(std::int64_t count) {
    const std::int64_t left = Left();
    Skip(count < left ? count : left);
}

std::uint8_t PsdCursor::U8() {
    std::uint8_t b = 0;
    Bytes(&b, 1);
    return b;
}

// Big-endian, like the wider reads below. The array needs no initial value because Bytes
// zero-fills what it cannot read.
std::uint16_t PsdCursor::U16() {
    std::uint8_t b[2];
    Bytes(b, 2);
    return std::uint16_t((b[0] << 8) | b[1]);
}

std::uint32_t PsdCursor::U32() {
    std::uint8_t b[4];
    Bytes(b, 4);
    // The bytes are widened before shifting, since a shift by 24 could overflow a signed int.
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

double PsdCursor::Double() {
    std::uint8_t b[8];
    Bytes(b, 8);
    std::uint64_t bits = 0;
    // Gathers the bytes by value and then copies the bit pattern, so the result does not depend on
    // the machine's byte order: 3F F0 and six zero bytes give 1.0.
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | b[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint32_t PsdCursor::Color() {
    // PsdReadColor takes only the document and cannot see the cursor's end, so it is called only
    // when all ten bytes lie inside the block.
    if (Left() >= 10) return PsdReadColor(doc);
    Skip(10);
    return 0xFF000000u;  // what ten zero bytes give
}

PsdCursor PsdMakeCursor(PsdDocument* doc, std::int64_t end) { return PsdCursor{doc, end, 0, false, false}; }

// Folds the overrun flag into a status. An earlier failure is kept, while PSD_OK and PSD_STOP give
// way to the overrun. `reported` keeps the enclosing levels from logging the same overrun again as
// they return through here.
std::int32_t PsdCursorStatus(PsdCursor& c, std::int32_t status, const char* what) {
    if (!c.overrun || (status != PSD_OK && status != PSD_STOP)) return status;
    if (!c.reported) PsdFail(c.doc, PSD_ERR_OVERRUN, what);
    c.reported = true;
    return PSD_ERR_OVERRUN;
}

std::int32_t PsdDescriptorTooDeep(PsdCursor& c) {
    return PsdFail(c.doc, PSD_ERR_DESCRIPTOR_DEPTH, "descriptors nested too deeply");
}

bool PsdDescKey::Is(const char (&k)[5]) const { return code == PsdKey(k); }

bool PsdDescKey::IsText(const char* t) const { return isText && std::strcmp(text, t) == 0; }

// Reads a key in either stored form: length 0 followed by a four-character code, or a length
// followed by that many text bytes. If the length itself cannot be read it comes back as 0, and
// the first branch then reports the overrun.
std::int32_t PsdReadDescKey(PsdCursor& c, PsdDescKey* key) {
    key->code = 0;
    key->isText = false;
    key->text[0] = 0;
    const std::uint32_t length = c.U32();
    if (length == 0) {
        key->code = c.U32();
        return PsdCursorStatus(c, PSD_OK, "descriptor key runs past its block");
    }
    if (length > c.Left()) return PsdFail(c.doc, PSD_ERR_OVERRUN, "descriptor key longer than its block");
    // text must hold 256 bytes, 255 characters and the terminator. Of a 300-byte key 255 are kept
    // and 45 skipped, so the cursor still ends behind the key.
    const std::uint32_t kept = length < 255 ? length : 255;
    c.Bytes(key->text, kept);
    key->text[kept] = 0;
    c.Skip(length - kept);
    key->isText = true;
    // A four-byte text also gets a code, so Is() matches both forms of the key.
    if (length == 4)
        key->code = (std::uint32_t(std::uint8_t(key->text[0])) << 24) |
                    (std::uint32_t(std::uint8_t(key->text[1])) << 16) |
                    (std::uint32_t(std::uint8_t(key->text[2])) << 8) | std::uint8_t(key->text[3]);
    return PSD_OK;
}

std::int32_t PsdSkipUnicode(PsdCursor& c) {
    // The count is in 16-bit units. Held in 64 bits, doubling it cannot overflow, even for
    // 0xFFFFFFFF.
    const std::int64_t count = c.U32();
    if (c.overrun || count * 2 > c.Left())
        return PsdCursorStatus(c, PsdFail(c.doc, PSD_ERR_OVERRUN, "text longer than its block"), "");
    c.Skip(count * 2);
    return PSD_OK;
}

// Stores the units as they are in the document, big-endian. *units must be null or a malloc'd
// buffer on entry, because a repeated key replaces the earlier text; the caller owns the new one.
std::int32_t PsdReadUnicode(PsdCursor& c, std::uint8_t** units, std::int32_t* count) {
    const std::int64_t n = c.U32();
    // Checked before allocating, so a damaged count cannot ask for more memory than the block has
    // data.
    if (c.overrun || n * 2 > c.Left())
        return PsdCursorStatus(c, PsdFail(c.doc, PSD_ERR_OVERRUN, "text longer than its block"), "");
    std::free(*units);
    *units = static_cast<std::uint8_t*>(PsdAllocTable(n * 2, 1));
    *count = 0;
    if (!*units) return PSD_ERR_ALLOC;
    c.Bytes(*units, n * 2);
    *count = std::int32_t(n);
    return PSD_OK;
}

// Consumes the name, class key and item count that precede a descriptor's items; name and class
// are dropped. With 80 bytes left at most 10 items pass the check.
std::int32_t PsdReadDescriptorHead(PsdCursor& c, std::uint32_t* itemCount) {
    std::int32_t status = PsdSkipUnicode(c);
    PsdDescKey classId;
    if (status == PSD_OK) status = PsdReadDescKey(c, &classId);
    if (status != PSD_OK) return status;
    *itemCount = c.U32();
    // Every item holds at least a key and a type.
    if (c.overrun || *itemCount > c.Left() / 8)
        return PsdCursorStatus(c, PsdFail(c.doc, PSD_ERR_OVERRUN, "descriptor items run past its block"), "");
    return PSD_OK;
}

std::int32_t PsdSkipDescriptor(PsdCursor& c) {
    return PsdForEachItem(c, [](const PsdDescKey&, std::uint32_t) { return PSD_SKIP_ITEM; });
}

// A keep of 0 means the callback is never called and the elements are skipped by type.
std::int32_t PsdSkipDescriptorList(PsdCursor& c) {
    std::uint32_t count = 0;
    std::int32_t status = ListCount(c, &count);
    if (status != PSD_OK) return status;
    return ReadDescriptorList(c, count, 0, [](std::uint32_t) { return PSD_OK; });
}

// The type alone decides how many bytes to pass over, so a wrong size in one case would misread
// everything after it. Cases that break rely on the check at the end to report an overrun; the
// ones that return leave that to the function they call.
std::int32_t PsdSkipDescriptorItem(PsdCursor& c, std::uint32_t type) {
    PsdDescKey key;
    std::int32_t status = PSD_OK;
    switch (type) {
        case PsdKey("Objc"):
        case PsdKey("GlbO"):
            return PsdSkipDescriptor(c);
        case PsdKey("VlLs"):
            return PsdSkipDescriptorList(c);
        case PsdKey("obj "):
            status = SkipReference(c);
            break;
        case PsdKey("TEXT"):
            return PsdSkipUnicode(c);
        case PsdKey("enum"):
            // An enum is two keys, its type and its value.
            status = PsdReadDescKey(c, &key);
            if (status == PSD_OK) status = PsdReadDescKey(c, &key);
            break;
        case PsdKey("GlbC"):
        case PsdKey("type"):
            status = PsdSkipUnicode(c);
            if (status == PSD_OK) status = PsdReadDescKey(c, &key);
            break;
        case PsdKey("UntF"):
            // A four-byte unit and an eight-byte double.
            c.Skip(12);
            break;
        case PsdKey("doub"):
            c.Skip(8);
            break;
        case PsdKey("long"):
            c.Skip(4);
            break;
        case PsdKey("bool"):
            c.Skip(1);
            break;
        case PsdKey("alis"): {
            const std::int64_t length = c.U32();
            if (length > c.Left()) return PsdFail(c.doc, PSD_ERR_OVERRUN, "alias longer than its block");
            c.Skip(length);
            break;
        }
        default:
            return Unknown(c, type);
    }
    return PsdCursorStatus(c, status, "descriptor item runs past its block");
}

// Accepts the three numeric types and drops the unit of "UntF". Any other type is skipped and
// leaves *out as it was, so the caller's default survives.
std::int32_t PsdReadDoubleItem(PsdCursor& c, std::uint32_t type, double* out) {
    switch (type) {
        case PsdKey("UntF"):
            c.Skip(4);
            *out = c.Double();
            break;
        case PsdKey("doub"):
            *out = c.Double();
            break;
        case PsdKey("long"):
            *out = c.I32();
            break;
        default:
            return PsdSkipDescriptorItem(c, type);
    }
    return PsdCursorStatus(c, PSD_OK, "number runs past its block");
}

std::int32_t PsdReadNumberItem(PsdCursor& c, std::uint32_t type, std::int32_t* out) {
    double v = *out;
    std::int32_t status = PsdReadDoubleItem(c, type, &v);
    // The type is tested again because a skipped item also returns PSD_OK. Fractions are cut, so
    // 12.7 gives 12.
    if (status == PSD_OK && (type == PsdKey("UntF") || type == PsdKey("doub") || type == PsdKey("long")))
        *out = Truncate(v);
    return status;
}

// Turns a percentage into a byte with rounding: 40 gives 102. Values outside 0 to 100 are clamped,
// so 150 gives 255. Types that are not numeric leave *out unchanged.
std::int32_t PsdReadPercentItem(PsdCursor& c, std::uint32_t type, std::uint8_t* out) {
    double v = -1;
    std::int32_t status = PsdReadDoubleItem(c, type, &v);
    if (status != PSD_OK || !(type == PsdKey("UntF") || type == PsdKey("doub") || type == PsdKey("long")))
        return status;
    const std::int32_t scaled = Truncate(v * 2.55 + 0.5);
    *out = std::uint8_t(scaled < 0 ? 0 : scaled > 255 ? 255 : scaled);
    return PSD_OK;
}

std::int32_t PsdReadBoolItem(PsdCursor& c, std::uint32_t type, std::uint8_t* out) {
    if (type != PsdKey("bool")) return PsdSkipDescriptorItem(c, type);
    *out = c.U8();
    return PsdCursorStatus(c, PSD_OK, "flag runs past its block");
}

// `read` separates a value from an item of another type that was skipped, since both can return
// PSD_OK.
std::int32_t PsdReadEnumItem(PsdCursor& c, std::uint32_t type, PsdDescKey* value, bool* read) {
    *read = false;
    if (type != PsdKey("enum")) return PsdSkipDescriptorItem(c, type);
    PsdDescKey typeId;
    std::int32_t status = PsdReadDescKey(c, &typeId);
    if (status == PSD_OK) status = PsdReadDescKey(c, value);
    *read = status == PSD_OK;
    return status;
}

// The mode may be named by a four-character code or by a longer text, so there are two tables. A
// name in neither of them gives 0, while an item that is not an enum leaves *out alone.
std::int32_t PsdReadBlendModeItem(PsdCursor& c, std::uint32_t type, std::int32_t* out) {
    PsdDescKey v;
    bool read = false;
    std::int32_t status = PsdReadEnumItem(c, type, &v, &read);
    if (!read) return status;
    struct Name {
        const char* name;
        std::int32_t mode;
    };
    static constexpr Name kTexts[] = {{"linearBurn", 5},   {"linearDodge", 9}, {"vividLight", 13},
                                      {"linearLight", 14}, {"pinLight", 15},   {"hardMix", 16}};
    struct Key {
        std::uint32_t key;
        std::int32_t mode;
    };
    static constexpr Key kKeys[] = {
        {PsdKey("Dslv"), 1},  {PsdKey("Drkn"), 2},  {PsdKey("Mltp"), 3},  {PsdKey("CBrn"), 4},
        {PsdKey("Lghn"), 6},  {PsdKey("Scrn"), 7},  {PsdKey("CDdg"), 8},  {PsdKey("Ovrl"), 10},
        {PsdKey("SftL"), 11}, {PsdKey("HrdL"), 12}, {PsdKey("Dfrn"), 17}, {PsdKey("Xclu"), 18},
        {PsdKey("H   "), 19}, {PsdKey("Strt"), 20}, {PsdKey("Clr "), 21}, {PsdKey("Lmns"), 22},
    };
    *out = 0;
    // Text without a code is text whose length is not four; four-letter text goes to the code
    // table.
    if (v.isText && v.code == 0) {
        for (const Name& n : kTexts)
            if (v.IsText(n.name)) *out = n.mode;
    } else {
        for (const Key& k : kKeys)
            if (v.code == k.key) *out = k.mode;
    }
    return status;
}

// Values other than the two tested give 0.
std::int32_t PsdReadTechniqueItem(PsdCursor& c, std::uint32_t type, std::int32_t* out) {
    PsdDescKey v;
    bool read = false;
    std::int32_t status = PsdReadEnumItem(c, type, &v, &read);
    if (!read) return status;
    *out = v.Is("PrBL") ? 1 : v.Is("Slmt") ? 2 : 0;
    return status;
}

std::int32_t PsdReadGradientType(PsdCursor& c, std::uint32_t type, std::int32_t* out) {
    PsdDescKey v;
    bool read = false;
    std::int32_t status = PsdReadEnumItem(c, type, &v, &read);
    if (!read) return status;
    *out = v.Is("Rdl ") ? 1 : v.Is("Angl") ? 2 : v.Is("Rflc") ? 3 : v.Is("Dmnd") ? 4 : 0;
    return status;
}

// Channels that are absent stay 0, so a descriptor without any gives opaque black. The colour is
// written even when the items end in an error.
std::int32_t PsdReadRgbDescriptor(PsdCursor& c, std::uint32_t type, std::uint32_t* out) {
    if (type != PsdKey("Objc")) return PsdSkipDescriptorItem(c, type);
    std::int32_t rgb[3] = {0, 0, 0};
    std::int32_t status = PsdForEachItem(c, [&](const PsdDescKey& key, std::uint32_t t) {
        const int channel = key.Is("Rd  ") ? 0 : key.Is("Grn ") ? 1 : key.Is("Bl  ") ? 2 : -1;
        if (channel < 0) return PSD_SKIP_ITEM;
        return PsdReadNumberItem(c, t, &rgb[channel]);
    });
    *out = 0xFF000000u | (std::uint32_t(rgb[0] & 255) << 16) | (std::uint32_t(rgb[1] & 255) << 8) |
           std::uint32_t(rgb[2] & 255);
    return status;
}

// Fills the name, interpolation and both stop lists, in whatever order the items come. A repeated
// item replaces the earlier one, and the arrays belong to the gradient until PsdFreeGradient.
std::int32_t PsdReadGradient(PsdCursor& c, std::uint32_t type, PsdGradient* out) {
    if (type != PsdKey("Objc")) return PsdSkipDescriptorItem(c, type);
    return PsdForEachItem(c, [&](const PsdDescKey& key, std::uint32_t t) -> std::int32_t {
        if (key.Is("Nm  ")) {
            if (t != PsdKey("TEXT")) return PSD_SKIP_ITEM;
            return PsdReadUnicode(c, &out->gradientName, &out->gradientNameLength);
        }
        if (key.Is("Intr")) return PsdReadNumberItem(c, t, &out->interpolation);
        const bool colours = key.Is("Clrs");
        if ((!colours && !key.Is("Trns")) || t != PsdKey("VlLs")) return PSD_SKIP_ITEM;
        std::uint32_t count = 0;
        std::int32_t status = ListCount(c, &count);
        if (status != PSD_OK) return status;
        // The counts are stored in 16 signed bits, so at most 32767 stops are kept;
        // ReadDescriptorList still consumes the others.
        const std::uint32_t keep = count < 0x7FFF ? count : 0x7FFF;
        if (colours) {
            std::free(out->colorStops);
            // Zeroed before allocating, so a failure does not leave a count beside a null array.
            // That failure ends the block, not the document.
            out->colorStopCount = 0;
            out->colorStops = static_cast<PsdColorStop*>(PsdAllocTable(keep, sizeof(PsdColorStop)));
            if (!out->colorStops) return PSD_STOP;
            out->colorStopCount = std::int16_t(keep);
            return ReadDescriptorList(c, count, keep, [&](std::uint32_t i) {
                PsdColorStop& stop = out->colorStops[i];
                return PsdForEachItem(c, [&](const PsdDescKey& k, std::uint32_t st) -> std::int32_t {
                    if (k.Is("Clr ")) return PsdReadRgbDescriptor(c, st, &stop.color);
                    if (k.Is("Lctn")) return PsdReadNumberItem(c, st, &stop.location);
                    if (k.Is("Mdpn")) return PsdReadNumberItem(c, st, &stop.midpoint);
                    if (!k.Is("Type")) return PSD_SKIP_ITEM;
                    PsdDescKey v;
                    bool read = false;
                    std::int32_t s = PsdReadEnumItem(c, st, &v, &read);
                    if (read) stop.type = v.Is("BckC") ? 1 : v.Is("UsrS") ? 2 : 0;
                    return s;
                });
            });
        }
        std::free(out->transparencyStops);
        out->transparencyStopCount = 0;
        out->transparencyStops =
            static_cast<PsdTransparencyStop*>(PsdAllocTable(keep, sizeof(PsdTransparencyStop)));
        if (!out->transparencyStops) return PSD_STOP;
        out->transparencyStopCount = std::int16_t(keep);
        return ReadDescriptorList(c, count, keep, [&](std::uint32_t i) {
            PsdTransparencyStop& stop = out->transparencyStops[i];
            return PsdForEachItem(c, [&](const PsdDescKey& k, std::uint32_t st) -> std::int32_t {
                if (k.Is("Lctn")) return PsdReadNumberItem(c, st, &stop.location);
                if (k.Is("Mdpn")) return PsdReadNumberItem(c, st, &stop.midpoint);
                if (!k.Is("Opct")) return PSD_SKIP_ITEM;
                // The number reader needs a 32-bit target. Starting from the present value keeps
                // it when the item turns out not to be a number.
                std::int32_t opacity = stop.opacity;
                std::int32_t s = PsdReadNumberItem(c, st, &opacity);
                stop.opacity = std::int16_t(opacity);
                return s;
            });
        });
    });
}

// Takes the pattern's name as Unicode but narrows its id to a plain character string. Items that
// are not text are skipped.
std::int32_t PsdReadPatternRef(PsdCursor& c, std::uint32_t type, PsdPatternRef* out) {
    if (type != PsdKey("Objc")) return PsdSkipDescriptorItem(c, type);
    return PsdForEachItem(c, [&](const PsdDescKey& key, std::uint32_t t) -> std::int32_t {
        if (t != PsdKey("TEXT")) return PSD_SKIP_ITEM;
        if (key.Is("Nm  ")) return PsdReadUnicode(c, &out->patternRefName, &out->patternNameLength);
        if (!key.Is("Idnt")) return PSD_SKIP_ITEM;
        const std::int64_t count = c.U32();
        if (c.overrun || count * 2 > c.Left())
            return PsdFail(c.doc, PSD_ERR_OVERRUN, "pattern id longer than its block");
        std::memset(out->patternRefId, 0, sizeof out->patternRefId);
        // Runs over all units, even those that no longer fit, to leave the cursor behind the text.
        // The last byte of the cleared buffer is never written and so ends the string.
        for (std::int64_t i = 0; i < count; ++i) {
            const std::uint16_t unit = c.U16();
            if (i < std::int64_t(sizeof out->patternRefId) - 1) out->patternRefId[i] = char(unit & 0xFF);
        }
        return PSD_OK;
    });
}

// An axis that is missing from the descriptor leaves the caller's value in place.
std::int32_t PsdReadOffset(PsdCursor& c, std::uint32_t type, std::int32_t* x, std::int32_t* y) {
    if (type != PsdKey("Objc")) return PsdSkipDescriptorItem(c, type);
    return PsdForEachItem(c, [&](const PsdDescKey& key, std::uint32_t t) -> std::int32_t {
        if (key.Is("Hrzn")) return PsdReadNumberItem(c, t, x);
        if (key.Is("Vrtc")) return PsdReadNumberItem(c, t, y);
        return PSD_SKIP_ITEM;
    });
}

// PsdReadContour writes nothing when there is no curve to read, so a table prepared here then
// stays linear.
void PsdIdentityContour(PsdContour* contour) {
    for (int i = 0; i < 256; ++i) contour->table[i] = std::uint8_t(i);
}

std::int32_t PsdReadContour(PsdCursor& c, std::uint32_t type, PsdContour* out) {
    if (type != PsdKey("Objc")) return PsdSkipDescriptorItem(c, type);
    return PsdForEachItem(c, [&](const PsdDescKey& key, std::uint32_t t) -> std::int32_t {
        if (!key.Is("Crv ") || t != PsdKey("VlLs")) return PSD_SKIP_ITEM;
        std::uint32_t count = 0;
        std::int32_t status = ListCount(c, &count);
        if (status != PSD_OK) return status;
        // The table has 256 entries, so more points than that add nothing.
        std::int32_t x[256], y[256];
        std::uint8_t corner[256];
        const std::uint32_t keep = count < 256 ? count : 256;
        status = ReadDescriptorList(c, count, keep, [&](std::uint32_t i) {
            x[i] = y[i] = 0;
            corner[i] = 0;
            return PsdForEachItem(c, [&](const PsdDescKey& k, std::uint32_t pt) -> std::int32_t {
                if (k.Is("Hrzn")) return PsdReadNumberItem(c, pt, &x[i]);
                if (k.Is("Vrtc")) return PsdReadNumberItem(c, pt, &y[i]);
                if (!k.Is("Cnty")) return PSD_SKIP_ITEM;
                // The item says whether the point is smooth, while `corner` holds the opposite. An
                // item that is not a bool leaves the point smooth.
                std::uint8_t continuous = 1;
                std::int32_t s = PsdReadBoolItem(c, pt, &continuous);
                corner[i] = continuous == 0;
                return s;
            });
        });
        // The table is rebuilt only from a completely read, non-empty list; otherwise it keeps its
        // earlier content.
        if (status == PSD_OK && keep > 0) PsdBuildContourTable(out->table, std::int32_t(keep), x, y, corner);
        return status;
    });
}

// Draws a Catmull-Rom spline through the n points into a table from input 0..255 to output 0..255.
// The points are expected in ascending x. Corners stop the curve from taking its slope from the
// neighbour beyond them.
void PsdBuildContourTable(std::uint8_t table[256], std::int32_t n, const std::int32_t* x,
                          const std::int32_t* y, const std::uint8_t* corner) {
    if (n <= 0) return;
    auto clamp = [](double v) -> std::int32_t { return !(v > 0) ? 0 : v >= 255 ? 255 : std::int32_t(v); };
    auto round = [&](double v) -> std::int32_t { return v < 1 ? 0 : clamp(v + 0.5); };
    const std::int32_t firstX = clamp(x[0]), lastX = clamp(x[n - 1]);
    // Outside the points the curve is flat: with a first point at (10, 20), entries 0 to 9 become
    // 20.
    for (std::int32_t i = 0; i < firstX; ++i) table[i] = std::uint8_t(clamp(y[0]));
    for (std::int32_t i = lastX; i < 256; ++i) table[i] = std::uint8_t(clamp(y[n - 1]));
    const double h = 1.0 / 512;
    for (std::int32_t i = 0; i + 1 < n; ++i) {
        // The outer control points set the slopes at both ends of the segment. At a corner, or at
        // the ends of the list, the point stands in for its missing neighbour, so the slope comes
        // from this segment alone.
        const std::int32_t p0 = corner[i] ? i : (i == 0 ? 0 : i - 1);
        const std::int32_t p3 = corner[i + 1] ? i + 1 : (i + 2 < n ? i + 2 : n - 1);
        const std::int32_t index[4] = {p0, i, i + 1, p3};
        double value[2], d1[2], d2[2], d3[2];
        for (int axis = 0; axis < 2; ++axis) {
            const std::int32_t* v = axis == 0 ? x : y;
            const double P0 = v[index[0]], P1 = v[index[1]], P2 = v[index[2]], P3 = v[index[3]];
            // Coefficients of a*t^3 + b*t^2 + cc*t + P1, which equals P1 at t = 0 and P2 at t = 1,
            // so the curve passes through the points.
            const double a = -0.5 * P0 + 1.5 * P1 - 1.5 * P2 + 0.5 * P3;
            const double b = P0 - 2.5 * P1 + 2 * P2 - 0.5 * P3;
            const double cc = -0.5 * P0 + 0.5 * P2;
            value[axis] = P1;
            // Forward differences at t = 0 for a step of 1/512. The third difference of a cubic is
            // constant, so additions alone advance the curve from here.
            d1[axis] = a * h * h * h + b * h * h + cc * h;
            d2[axis] = 6 * a * h * h * h + 2 * b * h * h;
            d3[axis] = 6 * a * h * h * h;
        }
        std::int32_t px = clamp(value[0]), py = clamp(value[1]);
        table[px] = std::uint8_t(py);
        for (int step = 0; step < 512; ++step) {
            for (int axis = 0; axis < 2; ++axis) {
                // The order matters: a value must be advanced by the difference of the current
                // step before that difference is itself updated.
                value[axis] += d1[axis];
                d1[axis] += d2[axis];
                d2[axis] += d3[axis];
            }
            const std::int32_t rx = round(value[0]), ry = round(value[1]);
            // Writes only when the rounded position changes. Between two lone points at x 0 and
            // 255, x moves at most about 0.62 columns a step, so no entry is missed.
            if (rx != px || ry != py) table[rx] = std::uint8_t(ry);
            px = rx;
            py = ry;
        }
    }
    // Rounding near a point may have overwritten its entry, so the given points are set again
    // last. Where two share an x, the later one wins.
    for (std::int32_t i = 0; i < n; ++i) table[clamp(x[i])] = std::uint8_t(clamp(y[i]));
}

// Releases the arrays but not the gradient itself. Clearing the pointers and counts makes a second
// call harmless and lets the record be filled again.
void PsdFreeGradient(PsdGradient* g) {
    std::free(g->gradientName);
    std::free(g->colorStops);
    std::free(g->transparencyStops);
    g->gradientName = nullptr;
    g->colorStops = nullptr;
    g->transparencyStops = nullptr;
    g->gradientNameLength = 0;
    g->colorStopCount = g->transparencyStopCount = 0;
}

// Only the name is allocated; the id lies inside the record.
void PsdFreePatternRef(PsdPatternRef* ref) {
    std::free(ref->patternRefName);
    ref->patternRefName = nullptr;
    ref->patternNameLength = 0;
}

}  // namespace file
