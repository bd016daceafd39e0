/*
 * Builds small DDS files in memory, decodes them and checks the open result, the level count, the
 * pixel words and the mask of solid pixels. The block helpers pack alpha and index bits by hand,
 * so a test can choose the alpha of a single pixel and predict its mask bit. Tests either take a
 * finished result from the fixture's Decode or, to make several calls on one image, create it
 * through the image loader and call Decode and DecodeLevel themselves. A bad header or missing
 * data shows in opened, a refused decode in the result code.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "Core/Render/ImageDataDDS.h"
#include "Tests/Core/Render/ImageFixtures.h"

namespace {

using fixture::Bytes;
using fixture::Decode;
using fixture::MakeDds;

// Makes the 8-byte block: two colour words, then 2 index bits per pixel with pixel 0 in the lowest
// bits. The order of c0 and c1 matters, because their comparison selects the three-colour or
// four-colour mode.
Bytes Dxt1Block(std::uint16_t c0, std::uint16_t c1, std::uint32_t indices) {
    Bytes b;
    fixture::PutU16(b, c0);
    fixture::PutU16(b, c1);
    fixture::PutU32(b, indices);
    return b;
}

// Colour part of a DXT3/DXT5 block; its content does not affect alpha.
const Bytes kColour = Dxt1Block(0xF800, 0x001F, 0);

// Packs 4-bit alphas two to a byte, the even pixel in the low half, so nibbles[1] = 1 makes the
// first byte 0x10. Values must stay within 0 to 15, or an even pixel would spill into its
// neighbour. The 8 alpha bytes precede the colour part, 16 bytes in total.
Bytes Dxt3Block(const std::array<std::uint8_t, 16>& nibbles) {
    Bytes b;
    for (int p = 0; p < 16; p += 2)
        b.push_back(static_cast<std::uint8_t>(nibbles[p] | (nibbles[p + 1] << 4)));
    fixture::Append(b, kColour);
    return b;
}

Bytes Dxt5Block(std::uint8_t a0, std::uint8_t a1, const std::array<std::uint8_t, 16>& indices) {
    Bytes b = {a0, a1};
    std::uint64_t bits = 0;
    // Pixel p owns bits 3p to 3p + 2. The cast to 64 bits comes before the shift because pixel 15
    // starts at bit 45, beyond a 32-bit value.
    for (int p = 0; p < 16; ++p) bits |= static_cast<std::uint64_t>(indices[p] & 7) << (3 * p);
    // The 48 index bits go out lowest byte first. With the two end values and the colour part the
    // block is 2 + 6 + 8 = 16 bytes.
    for (int i = 0; i < 6; ++i) b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    fixture::Append(b, kColour);
    return b;
}

Bytes Repeat(const Bytes& block, int times) {
    Bytes b;
    for (int i = 0; i < times; ++i) fixture::Append(b, block);
    return b;
}

int SolidCount(const fixture::Decoded& d) {
    int n = 0;
    for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; ++x) n += d.Solid(x, y);
    }
    return n;
}

TEST(DdsOpenTest, RefusesBadHeaders) {
    const Bytes good = MakeDds(4, 4, 1, "DXT1", Bytes(8, 0));
    Bytes wrongMagic = good;
    // The magic is four bytes long, so a reader that compared just the first three would still
    // accept this file.
    wrongMagic[3] = 'X';
    Bytes unknownCode = good;
    // The four-character code is at byte 84 of the file: 4 bytes of magic, then offset 80 in the
    // header.
    std::memcpy(unknownCode.data() + 84, "DXT2", 4);
    // The full payload for width 16385 means that the size limit alone can refuse it. The last
    // height is picked for its product: 0x80000000 / 4 = 0x20000000 block rows of 16 bytes make
    // 0x200000000, which is 0 in 32 bits, and an empty payload would then seem long enough.
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"short magic", {'D', 'D', 'S'}},
        {"wrong magic", wrongMagic},
        {"short header", Bytes(good.begin(), good.begin() + 100)},
        {"other four-character code", unknownCode},
        {"zero width", MakeDds(0, 4, 1, "DXT1", Bytes(8, 0))},
        {"zero height", MakeDds(4, 0, 1, nullptr, {})},
        {"width past the limit", MakeDds(16385, 1, 1, nullptr, Bytes(16385 * 4, 0))},
        {"width that overflows 32 bits", MakeDds(0xFFFFFFFFu, 0xFFFFFFFFu, 1, nullptr, {})},
        {"height that overflows 32 bits with DXT", MakeDds(4, 0x80000000u, 1, "DXT5", {})},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Decode(c.file, u".dds")->opened) << c.what;
    }
    // The unmodified file must open, otherwise the refusals of its altered copies would prove
    // nothing.
    EXPECT_TRUE(Decode(good, u".dds")->opened);
}

TEST(DdsOpenTest, KindFromTheFourCharacterCodeOnly) {
    const struct {
        const char* code;
        std::int32_t kind;
    } cases[] = {{"DXT1", 1}, {"DXT3", 2}, {"DXT5", 3}, {nullptr, 0}};
    for (const auto& c : cases) {
        // The 128 payload bytes are what 8 x 4 pixels need at 4 bytes each. DXT1 needs 16 and DXT3
        // or DXT5 32, so the same payload serves the four kinds.
        const auto d = Decode(MakeDds(8, 4, 0, c.code, Bytes(8 * 4 * 4, 0xFF)), u".dds");
        ASSERT_TRUE(d->opened);
        EXPECT_EQ(d->kind, c.kind);
        EXPECT_EQ(d->width, 8);
        EXPECT_EQ(d->height, 4);
        EXPECT_EQ(d->bytesPerPixel, 4);
        EXPECT_EQ(d->levels, 1);  // mip count 0 means one level
        EXPECT_EQ(d->result, RESULT_OK);
    }
    // Without the flag the code and the bit count are not consulted.
    Bytes coded = MakeDds(1, 1, 1, "DXT1", fixture::WordBytes({0x80112233}));
    // Byte 80 holds the low byte of the pixel format flags. The 4-byte payload is one 32-bit pixel
    // but less than one 8-byte DXT1 block, so the file can open only as uncompressed.
    coded[80] = 0;
    EXPECT_EQ(Decode(coded, u".dds")->kind, 0);
}

TEST(DdsOpenTest, LevelCountIsWhatTheFileHoldsWhole) {
    // 8x8 ARGB levels: 256, 64, 16 and 4 bytes. 0 levels: the open fails.
    const struct {
        std::uint32_t mipCount;
        std::size_t dataBytes;
        std::int32_t levels;
    } cases[] = {
        {4, 340, 4},            // the whole chain
        {4, 339, 3},            // the last level cut short
        {10, 340, 4},           // more than the chain of an 8x8 image
        {3, 256, 1},            // only the top level present
        {0xFFFFFFFFu, 340, 4},  //
        {2, 255, 0},            // not even the top level
        {1, 0, 0},
    };
    for (const auto& c : cases) {
        // Levels count while they fit completely: 256 + 64 + 16 = 336 bytes hold three, and the
        // fourth needs byte 340. The chain ends at 1 x 1, so a larger mip count adds nothing.
        const auto d = Decode(MakeDds(8, 8, c.mipCount, nullptr, Bytes(c.dataBytes, 0x40)), u".dds");
        ASSERT_EQ(d->opened, c.levels > 0) << c.mipCount << " " << c.dataBytes;
        if (!d->opened) continue;
        EXPECT_EQ(d->levels, c.levels) << c.mipCount << " " << c.dataBytes;
        EXPECT_EQ(d->result, RESULT_OK);
    }
    // A forged size is refused before anything of that size is made.
    EXPECT_FALSE(Decode(MakeDds(16384, 16384, 1, nullptr, Bytes(64, 0)), u".dds")->opened);
    // The two headers claim 1 GiB of pixels and 4096 x 4096 blocks of 8 bytes, 128 MiB, against
    // the 64 bytes present.
    EXPECT_FALSE(Decode(MakeDds(16384, 16384, 1, "DXT1", Bytes(64, 0)), u".dds")->opened);
}

TEST(DdsDecodeTest, UncompressedWordsRowsByPitchAndMaskAboveTen) {
    const std::vector<std::uint32_t> words = {0x0A000001, 0x0B000002, 0xFF123456,
                                              0x00FFFFFF, 0x80ABCDEF, 0x0AFFFFFF};
    // The pitch of 20 bytes exceeds the 12 bytes of a 3-pixel row, so two words after each row
    // must keep the fill value.
    const auto d = Decode(MakeDds(3, 2, 1, nullptr, fixture::WordBytes(words)), u".dds", nullptr, 20);
    ASSERT_EQ(d->result, RESULT_OK);
    const std::vector<std::uint32_t> expected = {
        0x0A000001, 0x0B000002, 0xFF123456, fixture::kUnwritten, fixture::kUnwritten,
        0x00FFFFFF, 0x80ABCDEF, 0x0AFFFFFF, fixture::kUnwritten, fixture::kUnwritten};
    EXPECT_EQ(d->words, expected);
    // A pixel is solid when its alpha is above 10: 0x0A is clear and 0x0B is solid, whatever the
    // colour bits hold.
    const bool solid[6] = {false, true, true, false, true, false};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d->Solid(i % 3, i / 3), solid[i]) << i;
}

TEST(DdsDecodeTest, ShortDataOrNarrowRowsFail) {
    // A 24-bit file is taken as 32-bit and is then too short.
    EXPECT_FALSE(Decode(MakeDds(4, 4, 1, nullptr, Bytes(4 * 4 * 3, 0xFF)), u".dds")->opened);
    // Four DXT5 blocks take 64 bytes, so 63 is one short. The DXT1 file below has exactly its 4 x
    // 8 = 32 bytes and passes.
    EXPECT_FALSE(Decode(MakeDds(8, 8, 1, "DXT5", Bytes(16 * 4 - 1, 0)), u".dds")->opened);
    EXPECT_EQ(Decode(MakeDds(8, 8, 1, "DXT1", Bytes(8 * 4, 0)), u".dds")->result, RESULT_OK);

    const Bytes file = MakeDds(4, 1, 1, nullptr, Bytes(16, 0xFF));
    base::MemoryStream stream(file.data(), static_cast<std::uint32_t>(file.size()));
    std::unique_ptr<render::ImageData> data(
        render::ImageLoader::GetInstance()->CreateImageData(&stream, u".dds", nullptr));
    ASSERT_NE(data, nullptr);
    std::uint32_t out[4] = {};
    // A row of 4 pixels needs 16 bytes, so a pitch of 12 is refused. The two failing calls must
    // leave the image usable, since the third call on the same object has to succeed. The mask is
    // optional and null here.
    EXPECT_EQ(data->Decode(12, out, nullptr), RESULT_FAIL);
    EXPECT_EQ(data->Decode(16, nullptr, nullptr), RESULT_FAIL);
    EXPECT_EQ(data->Decode(16, out, nullptr), RESULT_OK);
    EXPECT_EQ(out[3], 0xFFFFFFFFu);
}

TEST(DdsDecodeTest, CompressedBlocksStayAsStoredRowByPitch) {
    // 8x8 DXT1: 2 x 2 blocks of 8 bytes; the locked rows are 24 bytes apart.
    Bytes data;
    // Different colours and indices in each block make a swapped or repeated block visible in the
    // byte comparison.
    for (int i = 0; i < 4; ++i) fixture::Append(data, Dxt1Block(0x1000 + i, 0x0100, 0x11111111u * i));
    const auto d = Decode(MakeDds(8, 8, 1, "DXT1", data), u".dds", nullptr, 24);
    ASSERT_EQ(d->result, RESULT_OK);
    const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(d->words.data());
    // For compressed data the pitch separates rows of blocks, not rows of pixels. The first 16
    // bytes are blocks 0 and 1, and blocks 2 and 3 start at byte 24.
    EXPECT_EQ(0, std::memcmp(bytes, data.data(), 16));
    EXPECT_EQ(0, std::memcmp(bytes + 24, data.data() + 16, 16));
    // Word 4 covers bytes 16 to 19, the start of the gap behind the first block row.
    EXPECT_EQ(d->words[4], fixture::kUnwritten);
}

TEST(DdsMaskTest, Dxt1TransparentOnlyAtIndexThreeOfThreeColourBlocks) {
    // Indices 0,1,2,3 repeating along each row.
    const std::uint32_t indices = 0xE4E4E4E4u;
    // The colours compare as unsigned: 0x8000 is above 0x7FFF and gives four colours, where a
    // signed 16-bit compare would reverse it. Equal colours count as three-colour mode. There
    // index 3 is transparent, which clears one pixel in each of the 4 rows and leaves 12.
    const struct {
        std::uint16_t c0, c1;
        int solid;
    } cases[] = {{0x8000, 0x7FFF, 16}, {0x1234, 0x1234, 12}, {0x0001, 0x8000, 12}};
    for (const auto& c : cases) {
        const auto d = Decode(MakeDds(4, 4, 1, "DXT1", Dxt1Block(c.c0, c.c1, indices)), u".dds");
        ASSERT_EQ(d->result, RESULT_OK);
        EXPECT_EQ(SolidCount(*d), c.solid) << c.c0 << " " << c.c1;
        if (c.solid == 12) {
            for (int y = 0; y < 4; ++y) EXPECT_FALSE(d->Solid(3, y));
            EXPECT_TRUE(d->Solid(2, 0));
        }
    }
}

TEST(DdsMaskTest, Dxt3NibblesTimesSeventeen) {
    // Multiplying by 17 spreads 0 to 15 over 0 to 255. The smallest nonzero nibble becomes 17,
    // already above 10, so just a zero nibble is clear. Pixels 1, 6 and 15 use both halves of a
    // byte, and swapped halves would light 0, 7 and 14 instead.
    std::array<std::uint8_t, 16> nibbles{};
    nibbles[1] = 1;   // 17: solid
    nibbles[6] = 15;  // 255
    nibbles[15] = 1;
    const auto d = Decode(MakeDds(4, 4, 1, "DXT3", Dxt3Block(nibbles)), u".dds");
    ASSERT_EQ(d->result, RESULT_OK);
    for (int p = 0; p < 16; ++p) EXPECT_EQ(d->Solid(p % 4, p / 4), nibbles[p] != 0) << p;
}

TEST(DdsMaskTest, Dxt5InterpolatedAlphaTruncatesAgainstTen) {
    // With a0 above a1 the block has eight values, and index 7 is (a0 + 6 * a1) / 7. Otherwise it
    // has six, and index 2 is (4 * a0 + a1) / 5. The pairs 76 and 77, and 54 and 55, sit either
    // side of the step from 10 to 11, so rounding up instead of truncating would fail.
    const struct {
        std::uint8_t a0, a1, index;
        bool solid;
    } cases[] = {
        {10, 10, 0, false},                                        // exactly 10 is clear
        {11, 11, 0, true},  {11, 11, 1, true},  {77, 0, 7, true},  // 77 / 7 = 11
        {76, 0, 7, false},                                         // 76 / 7 = 10.86, truncated to 10
        {0, 255, 6, false},                                        // six-value mode: index 6 is 0
        {0, 0, 7, true},                                           // and index 7 is 255
        {0, 54, 2, false},                                         // 54 / 5 = 10.8
        {0, 55, 2, true},   {200, 10, 4, true},                    // (4 * 200 + 3 * 10) / 7
    };
    for (const auto& c : cases) {
        std::array<std::uint8_t, 16> indices;
        indices.fill(c.index);
        const auto d = Decode(MakeDds(4, 4, 1, "DXT5", Dxt5Block(c.a0, c.a1, indices)), u".dds");
        ASSERT_EQ(d->result, RESULT_OK);
        // The casts to int print the byte values as numbers instead of characters.
        EXPECT_EQ(SolidCount(*d), c.solid ? 16 : 0) << int(c.a0) << " " << int(c.a1) << " " << int(c.index);
    }
    // Each pixel takes its own 3-bit index.
    std::array<std::uint8_t, 16> indices{};
    // Pixels 5 and 10 occupy bits 15 to 17 and 30 to 32, so their indices cross byte borders.
    // Index 0 selects alpha 0 and index 1 selects 255.
    indices[5] = 1;
    indices[10] = 1;
    const auto d = Decode(MakeDds(4, 4, 1, "DXT5", Dxt5Block(0, 255, indices)), u".dds");
    for (int p = 0; p < 16; ++p) EXPECT_EQ(d->Solid(p % 4, p / 4), indices[p] == 1) << p;
}

TEST(DdsMaskTest, PartialEdgeBlocksStayClearAndBlockRowsKeepTheirStride) {
    // 6x8 DXT5: 2 stored blocks per row, of which only the first is whole.
    std::array<std::uint8_t, 16> zero{};
    const Bytes solid = Dxt5Block(255, 255, zero);
    const Bytes clear = Dxt5Block(0, 0, zero);
    Bytes data;
    fixture::Append(data, solid);  // block (0, 0)
    fixture::Append(data, solid);  // block (1, 0), partial
    // This clear block exposes a wrong stride. If rows were counted by whole blocks, one per row,
    // the second row would read block (1, 0), which is solid, and set pixels below y = 4.
    fixture::Append(data, clear);  // block (0, 1)
    fixture::Append(data, solid);  // block (1, 1), partial
    const auto d = Decode(MakeDds(6, 8, 1, "DXT5", data), u".dds");
    ASSERT_EQ(d->result, RESULT_OK);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 6; ++x) EXPECT_EQ(d->Solid(x, y), x < 4 && y < 4) << x << "," << y;
    }
    // 5x5 all solid: only the top-left 4x4 pixels are set.
    const auto e = Decode(MakeDds(5, 5, 1, "DXT1", Repeat(Dxt1Block(0xFFFF, 0, 0), 4)), u".dds");
    // 5 x 5 pixels round up to 2 x 2 blocks, hence the four copies. 0xFFFF is above 0, so every
    // stored pixel is opaque and the missing bits come from the partial blocks.
    ASSERT_EQ(e->result, RESULT_OK);
    EXPECT_EQ(SolidCount(*e), 16);
    EXPECT_FALSE(e->Solid(4, 0));
    EXPECT_FALSE(e->Solid(0, 4));
    // An image smaller than one block has no whole block at all.
    EXPECT_EQ(SolidCount(*Decode(MakeDds(2, 2, 1, "DXT1", Dxt1Block(0xFFFF, 0, 0)), u".dds")), 0);
}

TEST(DdsDecodeTest, FurtherLevelsComeFromTheirOwnOffsets) {
    // 8x8 ARGB with 4 levels, each filled with its own word.
    std::vector<std::uint32_t> words;
    // The sides run 8, 4, 2, 1, so the levels start at bytes 0, 256, 320 and 336 of the pixel
    // data.
    for (std::uint32_t level = 0, side = 8; level < 4; ++level, side /= 2) {
        words.insert(words.end(), side * side, 0x10000000u * (level + 1));
    }
    const Bytes file = MakeDds(8, 8, 4, nullptr, fixture::WordBytes(words));
    base::MemoryStream stream(file.data(), static_cast<std::uint32_t>(file.size()));
    std::unique_ptr<render::ImageData> data(
        render::ImageLoader::GetInstance()->CreateImageData(&stream, u".dds", nullptr));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetLevelCount(), 4);
    std::vector<std::uint32_t> top(64);
    HitMask mask;
    mask.Resize(64);
    ASSERT_EQ(data->Decode(32, top.data(), &mask), RESULT_OK);
    EXPECT_EQ(top[63], 0x10000000u);
    for (std::int32_t level = 1; level < 4; ++level) {
        const std::uint32_t side = 8u >> level;
        std::vector<std::uint32_t> out(side * side, 0);
        // The pitch is the tight row size of the level, 16, 8 and then 4 bytes. A level read from
        // a wrong offset would bring in another level's word.
        ASSERT_EQ(data->DecodeLevel(level, static_cast<std::int32_t>(side * 4), out.data()), RESULT_OK);
        for (std::uint32_t w : out) EXPECT_EQ(w, 0x10000000u * (level + 1));
    }
    std::uint32_t scratch[64];
    // DecodeLevel serves the levels below the top one. Level 0 is left to Decode, and level 4 is
    // one past the last.
    EXPECT_EQ(data->DecodeLevel(0, 32, scratch), RESULT_FAIL);
    EXPECT_EQ(data->DecodeLevel(4, 4, scratch), RESULT_FAIL);
}

}  // namespace
