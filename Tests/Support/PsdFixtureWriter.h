#pragma once
// Writes real layered Photoshop files from code for the reader's tests: any
// depth and colour mode, raw, run-length, zip and zip-with-prediction
// channels, groups, unicode names, resources and hand-made damage.
#include <cstdint>
#include <string>
#include <vector>

namespace psdtest {

using Bytes = std::vector<std::uint8_t>;

// Big-endian byte building.
class BeWriter {
public:
    BeWriter& U8(std::uint32_t v);
    BeWriter& U16(std::uint32_t v);
    BeWriter& U32(std::uint32_t v);
    BeWriter& Key(const char* fourChars);
    BeWriter& Raw(const Bytes& bytes);
    BeWriter& Raw(const std::string& bytes);
    BeWriter& Zeros(std::size_t count);
    // Length-prefixed name padded so that length byte + name fill a multiple of `pad`.
    BeWriter& Pascal(const std::string& name, int pad);
    std::size_t Size() const { return mBytes.size(); }
    void PatchU32(std::size_t at, std::uint32_t v);
    const Bytes& Get() const { return mBytes; }

private:
    Bytes mBytes;
};

struct FixtureChannel {
    std::int16_t id;
    Bytes plane;  // samples at the file's depth (16-bit samples big-endian; 1-bit rows padded)
};

struct FixtureLayer {
    std::string name;
    std::int32_t top = 0, left = 0, bottom = 0, right = 0;
    std::uint8_t opacity = 255;
    std::uint8_t flags = 0;
    const char* blendKey = "norm";
    std::vector<FixtureChannel> channels;
    int compression = 0;
    int sectionType = -1;        // an "lsct" block when 0..3
    std::u16string unicodeName;  // a "luni" block when not empty
    Bytes mask;                  // mask block body (written with its length); empty: none
                                 // (channels -2 and -3 take their rows from its rectangles)
    bool writeBlendingRanges = true;
    Bytes blendingRanges;               // body; empty with writeBlendingRanges: grey + one range per channel
    Bytes extraTail;                    // raw bytes after the standard blocks (more tagged blocks)
    std::int32_t extraLengthDelta = 0;  // added to the declared extra-data length (damage)
};

struct FixtureImage {
    std::int32_t width = 1, height = 1;
    std::uint16_t depth = 8, mode = 3, channels = 3;
    Bytes colorModeData;
    Bytes resources;  // concatenated resource blocks
    bool writeLayers = true;
    std::vector<FixtureLayer> layers;
    bool negativeLayerCount = false;  // as Photoshop marks a merged alpha
    bool layersInLr16 = false;        // records in an "Lr16" block, as Photoshop writes 16-bit files
    Bytes layerSectionTail;           // extra bytes after the layer blocks, inside the section
    std::vector<Bytes> merged;        // one plane per channel; empty planes are written as zeros
    int mergedCompression = 0;
};

// One channel's data: the 2-byte compression, then the encoded rows.
Bytes EncodeChannel(const Bytes& plane, int compression, std::int64_t rows, std::int64_t rowWidth, int depth);
// PackBits rows with their 16-bit count table (no compression field).
Bytes EncodeRle(const Bytes& plane, std::int64_t rows, std::int64_t rowBytes);
Bytes WritePsd(const FixtureImage& image);

Bytes ResourceBlock(std::uint16_t id, const Bytes& data, const std::string& name = "");
Bytes TaggedBlock(const char* key, const Bytes& data);
Bytes UnicodeNameBlock(const std::u16string& name);
Bytes SectionBlock(int type);

// Action descriptors, as fill and effect blocks hold them. Keys of four
// characters are written in key form (length 0), others as text.
namespace desc {
Bytes Key(const std::string& key);
Bytes Unicode(const std::u16string& text);
Bytes Descriptor(const std::string& classId, const std::vector<Bytes>& items);  // head and items
Bytes Item(const std::string& key, const Bytes& typedValue);
Bytes Bool(bool value);
Bytes Long(std::int32_t value);
Bytes Doub(double value);
Bytes UntF(const char* unit, double value);
Bytes Enum(const std::string& typeId, const std::string& value);
Bytes Text(const std::u16string& text);
Bytes Obj(const std::string& classId, const std::vector<Bytes>& items);
Bytes List(const std::vector<Bytes>& typedValues);
Bytes Rgb(double red, double green, double blue);  // an "Objc" RGB colour
}  // namespace desc

// One pattern of a "Patt" block (its length first): 8-bit planes of
// width x height, each written with `compression`.
struct FixturePattern {
    std::uint32_t mode = 3;
    int width = 2, height = 2;
    std::u16string name = u"pat";
    std::string id = "id-1";
    std::vector<Bytes> planes;
    int compression = 0;
    Bytes palette;  // 768 bytes, written for mode 2
    std::uint32_t version = 1;
    std::int32_t planeCountDelta = 0;   // added to the listed plane count
    std::int32_t planeLengthDelta = 0;  // added to each plane's declared length (damage)
    int headerCompression = -1;         // the compression the plane headers name; -1: `compression`
};
Bytes PatternData(const FixturePattern& pattern);
// "8BIM" "Patt" with its length and the patterns.
Bytes PatternBlock(const std::vector<Bytes>& patterns);

// Concatenation, for building sections from blocks.
Bytes operator+(const Bytes& a, const Bytes& b);

// Planes from 8-bit samples: at depth 16 each sample v becomes the big-endian v * 257.
Bytes Samples(const Bytes& eightBit, int depth);
// A 1-bit plane from 0/1 values, rows padded to whole bytes.
Bytes Bits(const std::vector<int>& values, int width, int height);

}  // namespace psdtest
