/*
 * Builds Photoshop files and parts of them as byte vectors, including ones whose length fields
 * disagree with their contents. Blocks are mostly assembled inside out: a part is written to its
 * own BeWriter, and the enclosing one then puts its size in front. WritePsd joins header, colour
 * data, resources, layers and merged image; LayerInfo and PatternData pass their planes through
 * EncodeChannel, which puts the compression code ahead of the samples. The functions in desc build
 * typed values that nest into descriptors.
 */
#include "Tests/Support/PsdFixtureWriter.h"

#include <zlib.h>

#include <cstring>

namespace psdtest {

// Keeps the low eight bits only; U16 and U32 rely on that when they pass shifted values down, high
// part first, so U16(0x1234) appends 12 34.
BeWriter& BeWriter::U8(std::uint32_t v) {
    mBytes.push_back(std::uint8_t(v));
    return *this;
}
BeWriter& BeWriter::U16(std::uint32_t v) { return U8(v >> 8).U8(v); }
BeWriter& BeWriter::U32(std::uint32_t v) { return U16(v >> 16).U16(v); }
// Reads exactly four characters, so `k` must hold at least that many.
BeWriter& BeWriter::Key(const char* k) {
    for (int i = 0; i < 4; ++i) U8(std::uint8_t(k[i]));
    return *this;
}
BeWriter& BeWriter::Raw(const Bytes& b) {
    const std::size_t at = mBytes.size();
    mBytes.resize(at + b.size());
    // An empty vector may have a null data pointer, which memcpy must not get even for zero bytes.
    if (!b.empty()) std::memcpy(mBytes.data() + at, b.data(), b.size());
    return *this;
}
BeWriter& BeWriter::Raw(const std::string& b) {
    mBytes.insert(mBytes.end(), b.begin(), b.end());
    return *this;
}
BeWriter& BeWriter::Zeros(std::size_t n) {
    mBytes.insert(mBytes.end(), n, 0);
    return *this;
}
// The length byte counts towards the padding: "ab" with pad 4 gives 02 61 62 00, and an empty name
// with pad 2 gives 00 00. One byte holds the length, so names end at 255 characters.
BeWriter& BeWriter::Pascal(const std::string& name, int pad) {
    U8(std::uint32_t(name.size()));
    Raw(name);
    std::size_t total = 1 + name.size();
    while (total % std::size_t(pad)) {
        U8(0);
        ++total;
    }
    return *this;
}
// Overwrites four bytes already written, without growing the buffer; `at` + 3 must lie inside it.
void BeWriter::PatchU32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) mBytes[at + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
}

namespace {

// PackBits for one row: a run is stored as 257 - length and the byte, a literal stretch as length
// - 1 and its bytes. The row 05 05 05 07 08 becomes FE 05 01 07 08. Both kinds stop at 128 bytes,
// so the header value 128 is never written.
Bytes PackBitsRow(const std::uint8_t* row, std::int64_t n) {
    Bytes out;
    std::int64_t i = 0;
    while (i < n) {
        std::int64_t run = 1;
        while (i + run < n && run < 128 && row[i + run] == row[i]) ++run;
        if (run >= 2) {
            out.push_back(std::uint8_t(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        std::int64_t start = i, lit = 0;
        // A literal ends just before two equal bytes, leaving them to be coded as a run.
        while (i < n && lit < 128 && !(i + 1 < n && row[i + 1] == row[i])) {
            ++i;
            ++lit;
        }
        if (lit == 0) {  // a pair starts here; emit it as a run next round
            continue;
        }
        out.push_back(std::uint8_t(lit - 1));
        out.insert(out.end(), row + start, row + start + lit);
    }
    return out;
}

Bytes Deflate(const Bytes& data) {
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    compress2(out.data(), &size, data.data(), uLong(data.size()), 9);
    out.resize(size);
    return out;
}

}  // namespace

// All row lengths come first, two bytes each, then the packed rows. `plane` must hold rows *
// rowBytes bytes, and a packed row must fit a 16-bit length.
Bytes EncodeRle(const Bytes& plane, std::int64_t rows, std::int64_t rowBytes) {
    BeWriter counts;
    Bytes body;
    for (std::int64_t r = 0; r < rows; ++r) {
        Bytes row = PackBitsRow(plane.data() + r * rowBytes, rowBytes);
        counts.U16(std::uint32_t(row.size()));
        body.insert(body.end(), row.begin(), row.end());
    }
    Bytes out = counts.Get();
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The result opens with the two-byte compression code, and an empty plane yields nothing else.
// `rowWidth` is in pixels: at depth 1, ten pixels take two bytes.
Bytes EncodeChannel(const Bytes& plane, int compression, std::int64_t rows, std::int64_t rowWidth,
                    int depth) {
    BeWriter w;
    w.U16(std::uint32_t(compression));
    const std::int64_t rowBytes = depth == 1 ? (rowWidth + 7) / 8 : depth == 16 ? rowWidth * 2 : rowWidth;
    if (plane.empty()) return w.Get();
    // Damaged fixtures may give a rectangle that does not match the plane: its bytes go as they are.
    const bool fits = rows > 0 && rowBytes > 0 && rows * rowBytes == std::int64_t(plane.size());
    // Codes 1 and 3 work row by row and need a matching rectangle; 2 packs the plane as a whole
    // and does not. In the raw fallback the code written above still names the requested
    // compression.
    switch (fits || compression == 2 ? compression : 0) {
        case 1:
            w.Raw(EncodeRle(plane, rows, rowBytes));
            break;
        case 2:
            w.Raw(Deflate(plane));
            break;
        case 3: {
            Bytes delta = plane;
            // Each row keeps its first sample and stores the others as differences from their left
            // neighbour. Differences come from the untouched plane, not from `delta`, which
            // already holds results.
            for (std::int64_t r = 0; r < rows; ++r) {
                std::uint8_t* row = delta.data() + r * rowBytes;
                const std::uint8_t* src = plane.data() + r * rowBytes;
                if (depth == 16) {
                    for (std::int64_t i = rowBytes - 2; i >= 2; i -= 2) {
                        unsigned cur = (unsigned(src[i]) << 8) | src[i + 1];
                        unsigned prev = (unsigned(src[i - 2]) << 8) | src[i - 1];
                        // Wraps modulo 65536 across both bytes: 0x0100 after 0x00FF gives 00 01,
                        // where separate byte differences would give 01 01.
                        unsigned d = (cur - prev) & 0xFFFF;
                        row[i] = std::uint8_t(d >> 8);
                        row[i + 1] = std::uint8_t(d);
                    }
                } else {
                    // Wraps modulo 256: 10, 12, 11 becomes 10, 2, 255.
                    for (std::int64_t i = rowBytes - 1; i >= 1; --i)
                        row[i] = std::uint8_t(src[i] - src[i - 1]);
                }
            }
            w.Raw(Deflate(delta));
            break;
        }
        default:
            w.Raw(plane);
            break;
    }
    return w.Get();
}

// The length field holds the unpadded size: three data bytes are announced as 3 and followed by
// one zero.
Bytes ResourceBlock(std::uint16_t id, const Bytes& data, const std::string& name) {
    BeWriter w;
    w.Key("8BIM").U16(id).Pascal(name, 2).U32(std::uint32_t(data.size())).Raw(data);
    if (data.size() & 1) w.U8(0);
    return w.Get();
}

// Adds no padding, so data that needs an aligned length must arrive already padded, as
// UnicodeNameBlock sends it.
Bytes TaggedBlock(const char* key, const Bytes& data) {
    BeWriter w;
    w.Key("8BIM").Key(key).U32(std::uint32_t(data.size())).Raw(data);
    return w.Get();
}

Bytes UnicodeNameBlock(const std::u16string& name) {
    BeWriter w;
    w.U32(std::uint32_t(name.size()));
    for (char16_t c : name) w.U16(c);
    // The size is 4 + 2 * length, so one zero unit is enough: three characters make 10 bytes,
    // padded to 12. The count in front stays 3.
    if (w.Size() % 4) w.U16(0);  // Photoshop pads this block to four bytes
    return TaggedBlock("luni", w.Get());
}

Bytes SectionBlock(int type) {
    BeWriter w;
    w.U32(std::uint32_t(type)).Key("8BIM").Key("norm");
    return TaggedBlock("lsct", w.Get());
}

Bytes operator+(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Doubling the byte multiplies it by 257, so 0 stays 0 and 255 becomes 65535, the ends of the
// 16-bit range.
Bytes Samples(const Bytes& eightBit, int depth) {
    if (depth != 16) return eightBit;
    Bytes out;
    for (std::uint8_t v : eightBit) {
        out.push_back(v);
        out.push_back(v);
    }
    return out;
}

// Packs left to right from the highest bit, each row starting on a new byte. With width 10, x = 9
// sets 0x40 in the row's second byte. `values` needs width * height entries.
Bytes Bits(const std::vector<int>& values, int width, int height) {
    const int rowBytes = (width + 7) / 8;
    Bytes out(std::size_t(rowBytes) * std::size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (values[std::size_t(y * width + x)])
                out[std::size_t(y * rowBytes + x / 8)] |= std::uint8_t(0x80 >> (x & 7));
    return out;
}

namespace {

Bytes LayerInfo(const FixtureImage& image) {
    BeWriter records;
    std::vector<Bytes> channelData;
    std::int32_t count = std::int32_t(image.layers.size());
    // A negative count is kept in two's complement: two layers give FFFE.
    records.U16(std::uint32_t(image.negativeLayerCount ? -count : count));
    for (const FixtureLayer& l : image.layers) {
        records.U32(std::uint32_t(l.top))
            .U32(std::uint32_t(l.left))
            .U32(std::uint32_t(l.bottom))
            .U32(std::uint32_t(l.right));
        records.U16(std::uint32_t(l.channels.size()));
        std::vector<Bytes> encoded;
        for (const FixtureChannel& c : l.channels) {
            // The user mask (-2) has the mask block's first rectangle, the
            // real mask (-3) the one at byte 20 of a block of 36 or more.
            const bool mask = c.id == -2 || c.id == -3;
            const std::size_t rect = c.id == -3 ? 20 : 0;
            std::int64_t rows = mask ? 0 : std::int64_t(l.bottom) - l.top;
            std::int64_t width = mask ? 0 : std::int64_t(l.right) - l.left;
            // With a mask block too short for its rectangle, rows and width stay 0, and
            // EncodeChannel then treats the plane as not fitting.
            if (mask && l.mask.size() >= rect + 16) {
                auto at = [&](std::size_t i) {
                    i += rect;
                    return std::int32_t((l.mask[i] << 24) | (l.mask[i + 1] << 16) | (l.mask[i + 2] << 8) |
                                        l.mask[i + 3]);
                };
                rows = at(8) - at(0);
                width = at(12) - at(4);
            }
            encoded.push_back(EncodeChannel(c.plane, l.compression, rows, width, image.depth));
            // The length includes the two-byte compression code, as EncodeChannel returned both
            // together.
            records.U16(std::uint16_t(c.id)).U32(std::uint32_t(encoded.back().size()));
        }
        // Channel data waits until all records are written; its order must stay that of the
        // records, which carry only lengths.
        for (Bytes& e : encoded) channelData.push_back(std::move(e));
        records.Key("8BIM").Key(l.blendKey).U8(l.opacity).U8(0).U8(l.flags).U8(0);
        BeWriter extra;
        extra.U32(std::uint32_t(l.mask.size())).Raw(l.mask);
        if (l.writeBlendingRanges) {
            if (l.blendingRanges.empty()) {
                BeWriter ranges;
                // Writes one pair more than there are channels: three channels give four pairs, 32
                // bytes.
                for (std::size_t i = 0; i <= l.channels.size(); ++i) ranges.U32(0x0000FFFF).U32(0x0000FFFF);
                extra.U32(std::uint32_t(ranges.Size())).Raw(ranges.Get());
            } else {
                extra.U32(std::uint32_t(l.blendingRanges.size())).Raw(l.blendingRanges);
            }
        } else {
            extra.U32(0);
        }
        extra.Pascal(l.name, 4);
        if (l.sectionType >= 0) extra.Raw(SectionBlock(l.sectionType));
        if (!l.unicodeName.empty()) extra.Raw(UnicodeNameBlock(l.unicodeName));
        extra.Raw(l.extraTail);
        // The delta changes only the announced length; the bytes written stay the same.
        records.U32(std::uint32_t(std::int64_t(extra.Size()) + l.extraLengthDelta)).Raw(extra.Get());
    }
    for (const Bytes& d : channelData) records.Raw(d);
    BeWriter info;
    Bytes body = records.Get();
    // Padded before the size is taken, so the length counts the zero, unlike in ResourceBlock.
    if (body.size() & 1) body.push_back(0);
    info.U32(std::uint32_t(body.size())).Raw(body);
    return info.Get();
}

}  // namespace

Bytes WritePsd(const FixtureImage& image) {
    BeWriter w;
    w.Key("8BPS")
        .U16(1)
        .Zeros(6)
        .U16(image.channels)
        .U32(std::uint32_t(image.height))
        .U32(std::uint32_t(image.width));
    w.U16(image.depth).U16(image.mode);
    w.U32(std::uint32_t(image.colorModeData.size())).Raw(image.colorModeData);
    w.U32(std::uint32_t(image.resources.size())).Raw(image.resources);
    if (image.writeLayers) {
        BeWriter section;
        if (image.layersInLr16) {
            section.U32(0);  // empty main block
            section.U32(0);  // no global mask
            Bytes info = LayerInfo(image);
            // The info begins with its own length, which serves as the length of this block;
            // TaggedBlock would write a second one.
            section.Key("8BIM").Key("Lr16").Raw(info);
        } else {
            section.Raw(LayerInfo(image));
            section.U32(0);
        }
        section.Raw(image.layerSectionTail);
        w.U32(std::uint32_t(section.Size())).Raw(section.Get());
    } else {
        w.U32(0);
    }
    const std::int64_t rowBytes = image.depth == 1    ? (image.width + 7) / 8
                                  : image.depth == 16 ? image.width * 2
                                                      : image.width;
    const std::size_t planeBytes = std::size_t(rowBytes * image.height);
    Bytes all;
    for (int c = 0; c < image.channels; ++c) {
        Bytes plane = std::size_t(c) < image.merged.size() ? image.merged[std::size_t(c)] : Bytes();
        // Missing or short planes are filled with zeros and long ones cut, so the total matches
        // the rectangle passed to EncodeChannel.
        plane.resize(planeBytes, 0);
        all.insert(all.end(), plane.begin(), plane.end());
    }
    // All channels go in as one tall plane, so there is a single compression code, and with code 1
    // the row lengths of every channel precede the first packed row.
    w.Raw(EncodeChannel(all, image.mergedCompression, std::int64_t(image.height) * image.channels,
                        image.width, image.depth));
    return w.Get();
}

namespace desc {

// A four-character key is written with length 0, other keys with their real length: "norm" gives 0
// and the key, "layerID" gives 7 and the key.
Bytes Key(const std::string& key) {
    BeWriter w;
    if (key.size() == 4)
        w.U32(0).Raw(key);
    else
        w.U32(std::uint32_t(key.size())).Raw(key);
    return w.Get();
}

// The count is in UTF-16 units, so a surrogate pair counts as two; no terminator is added.
Bytes Unicode(const std::u16string& text) {
    BeWriter w;
    w.U32(std::uint32_t(text.size()));
    for (char16_t c : text) w.U16(c);
    return w.Get();
}

// Each item must already be a key followed by a typed value, as Item makes it; the count is simply
// the number of vectors.
Bytes Descriptor(const std::string& classId, const std::vector<Bytes>& items) {
    BeWriter w;
    w.Raw(Unicode(u"")).Raw(Key(classId)).U32(std::uint32_t(items.size()));
    for (const Bytes& item : items) w.Raw(item);
    return w.Get();
}

Bytes Item(const std::string& key, const Bytes& typedValue) { return Key(key) + typedValue; }

Bytes Bool(bool value) { return BeWriter().Key("bool").U8(value ? 1 : 0).Get(); }

Bytes Long(std::int32_t value) { return BeWriter().Key("long").U32(std::uint32_t(value)).Get(); }

namespace {
void PutDouble(BeWriter& w, double value) {
    std::uint64_t bits;
    // Copies the bit pattern so that the high word can go first: 1.0 becomes 3FF00000 00000000.
    std::memcpy(&bits, &value, sizeof bits);
    w.U32(std::uint32_t(bits >> 32)).U32(std::uint32_t(bits));
}
}  // namespace

Bytes Doub(double value) {
    BeWriter w;
    w.Key("doub");
    PutDouble(w, value);
    return w.Get();
}

Bytes UntF(const char* unit, double value) {
    BeWriter w;
    w.Key("UntF").Key(unit);
    PutDouble(w, value);
    return w.Get();
}

Bytes Enum(const std::string& typeId, const std::string& value) {
    return BeWriter().Key("enum").Raw(Key(typeId)).Raw(Key(value)).Get();
}

Bytes Text(const std::u16string& text) { return BeWriter().Key("TEXT").Raw(Unicode(text)).Get(); }

Bytes Obj(const std::string& classId, const std::vector<Bytes>& items) {
    return BeWriter().Key("Objc").Raw(Descriptor(classId, items)).Get();
}

// Takes bare typed values such as Long or Obj return, without the keys a Descriptor needs.
Bytes List(const std::vector<Bytes>& typedValues) {
    BeWriter w;
    w.Key("VlLs").U32(std::uint32_t(typedValues.size()));
    for (const Bytes& v : typedValues) w.Raw(v);
    return w.Get();
}

Bytes Rgb(double red, double green, double blue) {
    // The spaces fill the names to four characters, which makes Key write them in its zero-length
    // form.
    return Obj("RGBC", {Item("Rd  ", Doub(red)), Item("Grn ", Doub(green)), Item("Bl  ", Doub(blue))});
}

}  // namespace desc

Bytes PatternData(const FixturePattern& p) {
    BeWriter body;
    body.U32(p.version).U32(p.mode).U16(std::uint32_t(p.height)).U16(std::uint32_t(p.width));
    body.Raw(desc::Unicode(p.name));
    body.U8(std::uint32_t(p.id.size())).Raw(p.id);
    if (p.mode == 2) {
        Bytes palette = p.palette;
        // The palette takes exactly 768 bytes whatever the fixture gives: zeros fill it, any
        // excess is cut.
        palette.resize(768, 0);
        body.Raw(palette);
    }
    BeWriter list;
    list.U32(0).U32(0).U32(std::uint32_t(p.height)).U32(std::uint32_t(p.width));
    list.U32(std::uint32_t(std::int32_t(p.planes.size()) + p.planeCountDelta));
    for (const Bytes& plane : p.planes) {
        Bytes data = EncodeChannel(plane, p.compression, p.height, p.width, 8);
        data.erase(data.begin(), data.begin() + 2);  // the plane header carries the compression
        // The 23 bytes are the fields between this length and the data: depth 4, rectangle 16,
        // second depth 2, compression 1. Ten data bytes thus give 33 before the delta.
        list.U32(1).U32(std::uint32_t(std::int64_t(23 + data.size()) + p.planeLengthDelta)).U32(8);
        list.U32(0).U32(0).U32(std::uint32_t(p.height)).U32(std::uint32_t(p.width));
        // A headerCompression of 0 or more replaces the code in the header only; the data stays
        // packed by `compression`.
        list.U16(8)
            .U8(std::uint32_t(p.headerCompression >= 0 ? p.headerCompression : p.compression))
            .Raw(data);
    }
    body.U32(3).U32(std::uint32_t(list.Size())).Raw(list.Get());
    BeWriter w;
    // The length leaves out the zeros added below, which bring the whole entry to a multiple of
    // four.
    w.U32(std::uint32_t(body.Size())).Raw(body.Get());
    while (w.Size() % 4) w.U8(0);
    return w.Get();
}

// Patterns are joined without separators, so each must bring its own length and padding, as
// PatternData provides.
Bytes PatternBlock(const std::vector<Bytes>& patterns) {
    Bytes all;
    for (const Bytes& p : patterns) all = all + p;
    BeWriter w;
    w.Key("8BIM").Key("Patt").U32(std::uint32_t(all.size())).Raw(all);
    return w.Get();
}

}  // namespace psdtest
