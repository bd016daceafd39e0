/*
 * Builds small images in memory, opens them through the image loader and compares the decoded
 * words, sizes and hit masks with values worked out by hand. Most tests go through Decode, which
 * reports a refused open apart from a failed decode; the two that need a stream or decoder in a
 * particular state call the loader themselves. Files take their reader from the extension, while a
 * layer marked raw takes its size from an ImageInfo. The refusal tests damage one field of a valid
 * file at a time. Decoding good files afterwards shows that earlier failures or abandoned decoders
 * left the shared library usable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "Core/Render/ImageDataDevil.h"
#include "Tests/Core/Render/ImageFixtures.h"

namespace {

using fixture::Bytes;
using fixture::Decode;

TEST(HitMaskTest, FreshBitsAreClearAndPackedLeastSignificantFirst) {
    HitMask mask;
    EXPECT_TRUE(mask.IsEmpty());
    // 17 bits need three bytes, the last with a single bit in use, which exercises the partly
    // filled end.
    ASSERT_EQ(mask.Resize(17), RESULT_OK);
    EXPECT_EQ(mask.GetCount(), 17u);
    for (std::uint32_t i = 0; i < 17; ++i) mask.Set(true, i);
    // Bit 9 is bit 1 of byte 1, so that byte goes from FF to FD. Bit 16 is the lowest of byte 2,
    // whose seven spare bits stay clear.
    mask.Set(false, 9);
    EXPECT_EQ(mask.GetBytes()[0], 0xFF);
    EXPECT_EQ(mask.GetBytes()[1], 0xFD);
    EXPECT_EQ(mask.GetBytes()[2], 0x01);
    EXPECT_FALSE(mask.Get(9));
    EXPECT_TRUE(mask.Get(16));

    // Outside the mask nothing is read or written.
    mask.Set(true, 17);
    EXPECT_FALSE(mask.Get(17));
    // The largest index also catches a bound check that adds to the index and wraps round.
    EXPECT_FALSE(mask.Get(0xFFFFFFFFu));

    // A resize drops the old bits.
    ASSERT_EQ(mask.Resize(24), RESULT_OK);
    // 17 and 24 bits both fit in three bytes, so the clearing must happen even when the storage
    // need not grow.
    for (std::uint32_t i = 0; i < 24; ++i) EXPECT_FALSE(mask.Get(i)) << i;
    ASSERT_EQ(mask.Resize(0), RESULT_OK);
    EXPECT_TRUE(mask.IsEmpty());
    EXPECT_EQ(mask.GetBytes(), nullptr);
}

// 2x2, top row: opaque red, alpha 49 green; bottom row: alpha 50 blue, clear white.
const std::vector<std::uint32_t> kQuad = {0xFFFF0000, 0x3100FF00, 0x320000FF, 0x00FFFFFF};

TEST(ImageLoaderTest, ExtensionPicksTheDecoderCaseSensitively) {
    const Bytes png = fixture::MakePng(2, 2, kQuad);
    const Bytes dds = fixture::MakeDds(4, 4, 1, "DXT1", Bytes(8, 0));
    // The cases point at two shared files, so a row that fails differs from one that opens by its
    // extension or by the pairing of the two.
    const struct {
        const char16_t* extension;
        const Bytes* file;
        bool decoded;
    } cases[] = {
        {u".png", &png, true},
        {u".PNG", &png, false},
        {u".Png", &png, false},
        {u".jpeg", &png, false},
        {u"", &png, false},
        {u".pn", &png, false},
        {u".pngx", &png, true},  // only the first four
                                 // characters count
        {u".bmp", &png, false},  // the extension, not the content, picks the reader
        {u".dds", &dds, true},
        {u".DDS", &dds, false},
        {u".png", &dds, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Decode(*c.file, c.extension)->opened, c.decoded)
            << std::string(c.extension, c.extension + std::char_traits<char16_t>::length(c.extension));
    }
}

TEST(DevilDecodeTest, PngWordsRowsFromTheTopAndMaskAtFifty) {
    // A pitch of 12 bytes is three words for a row of two pixels. The third word of each row must
    // keep kUnwritten, which catches a decoder that ignores the pitch or writes into the padding.
    const auto d = Decode(fixture::MakePng(2, 2, kQuad), u".png", nullptr, 12);
    ASSERT_TRUE(d->opened);
    ASSERT_EQ(d->result, RESULT_OK);
    EXPECT_EQ(d->kind, 0);
    EXPECT_EQ(d->levels, 1);
    const std::vector<std::uint32_t> expected = {kQuad[0], kQuad[1], fixture::kUnwritten,
                                                 kQuad[2], kQuad[3], fixture::kUnwritten};
    EXPECT_EQ(d->words, expected);
    EXPECT_TRUE(d->Solid(0, 0));
    EXPECT_FALSE(d->Solid(1, 0));  // alpha 49
    EXPECT_TRUE(d->Solid(0, 1));   // alpha 50
    EXPECT_FALSE(d->Solid(1, 1));
}

// 3x2 with distinct rows, for orientation.
const std::vector<std::uint32_t> kRows = {0xFF102030, 0x00405060, 0xFF708090,
                                          0xFFA0B0C0, 0xFFD0E0F0, 0x80010203};

TEST(DevilDecodeTest, BmpAndTgaInEitherRowOrderComeOutTopRowFirst) {
    // The BMP fixture stores no alpha, so its pixels must come back opaque, while the TGA keeps
    // the alpha of kRows. The second pixel is therefore solid in the BMP and clear in the TGA.
    const std::vector<std::uint32_t> opaque = {0xFF102030, 0xFF405060, 0xFF708090,
                                               0xFFA0B0C0, 0xFFD0E0F0, 0xFF010203};
    const struct {
        const char* what;
        Bytes file;
        const char16_t* extension;
        const std::vector<std::uint32_t>* expected;
    } cases[] = {
        {"bmp bottom-up", fixture::MakeBmp(3, 2, kRows, false), u".bmp", &opaque},
        {"bmp top-down", fixture::MakeBmp(3, 2, kRows, true), u".bmp", &opaque},
        {"tga bottom-up", fixture::MakeTga(3, 2, kRows, false), u".tga", &kRows},
        {"tga top-down", fixture::MakeTga(3, 2, kRows, true), u".tga", &kRows},
    };
    for (const auto& c : cases) {
        const auto d = Decode(c.file, c.extension);
        ASSERT_TRUE(d->opened) << c.what;
        ASSERT_EQ(d->result, RESULT_OK) << c.what;
        EXPECT_EQ(d->words, *c.expected) << c.what;
        for (int i = 0; i < 6; ++i) {
            // Index i maps to column i % 3 and row i / 3, so the mask must follow the same
            // top-down order as the words.
            EXPECT_EQ(d->Solid(i % 3, i / 3), fixture::A((*c.expected)[i]) >= 50) << c.what << " " << i;
        }
    }
}

TEST(DevilDecodeTest, GifPaletteAndJpegColours) {
    const std::uint32_t palette[4] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // The palette has no alpha, so index 1 comes out as FFFF0000, and index 0 as opaque black, not
    // as a transparent pixel.
    const auto gif = Decode(fixture::MakeGif(3, 2, palette, {1, 2, 3, 3, 0, 1}), u".gif");
    ASSERT_TRUE(gif->opened);
    ASSERT_EQ(gif->result, RESULT_OK);
    const std::vector<std::uint32_t> expected = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                                 0xFF0000FF, 0xFF000000, 0xFFFF0000};
    EXPECT_EQ(gif->words, expected);

    // 16x16, the top half one colour and the bottom half another (lossy: near).
    std::vector<std::uint32_t> pixels(256, 0xFFC86432);
    // 128 pixels are 8 rows of 16, so the colour changes exactly between two rows of 8x8 JPEG
    // blocks. No block holds both colours, which keeps the loss small enough for the tolerance of
    // 8.
    std::fill(pixels.begin() + 128, pixels.end(), 0xFF3264C8);
    const auto jpg = Decode(fixture::MakeJpeg(16, 16, pixels), u".jpg");
    ASSERT_TRUE(jpg->opened);
    ASSERT_EQ(jpg->result, RESULT_OK);
    ASSERT_EQ(jpg->width, 16);
    // 0 and 40 lie in the top half, 200 and 255 in the bottom half.
    for (std::size_t i : {std::size_t{0}, std::size_t{40}, std::size_t{200}, std::size_t{255}}) {
        const std::uint32_t want = pixels[i], got = jpg->words[i];
        EXPECT_EQ(fixture::A(got), 255);
        EXPECT_NEAR(fixture::R(got), fixture::R(want), 8) << i;
        EXPECT_NEAR(fixture::G(got), fixture::G(want), 8) << i;
        EXPECT_NEAR(fixture::B(got), fixture::B(want), 8) << i;
    }
    EXPECT_TRUE(jpg->Solid(15, 15));
}

Bytes Patched(Bytes file, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    // The copy is changed, so the intact file stays usable for the other cases and for the check
    // at the end.
    for (std::uint8_t b : bytes) file.at(at++) = b;
    return file;
}

// Gives the offset of the baseline frame marker, or 0 when there is none. The frame height follows
// 5 bytes after it.
std::size_t FindJpegFrame(const Bytes& jpeg) {
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return i;
    }
    return 0;
}

TEST(DevilDecodeTest, BrokenOrOversizedFilesFailTheOpen) {
    const Bytes png = fixture::MakePng(4, 4, std::vector<std::uint32_t>(16, 0xFF00FF00));
    std::vector<std::uint32_t> noise(256 * 128);
    // The multiplication scatters the low 32 bits, so deflate finds little to shrink. The pixel
    // data then fills most of the file, and cutting or patching at half its size lands inside the
    // pixels.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint32_t>(i * 2654435761u);
    const Bytes bigPng = fixture::MakePng(256, 128, noise);
    Bytes badCrc = png;
    // The signature takes 8 bytes, the header chunk 25 and the next chunk's length 4, so byte 40
    // is the last letter of that chunk's type. Flipping it leaves the chunk with a CRC that no
    // longer matches.
    badCrc[40] ^= 0xFF;
    const std::uint32_t palette[4] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    const Bytes gif = fixture::MakeGif(3, 2, palette, {1, 2, 3, 3, 0, 1});
    const Bytes jpeg = fixture::MakeJpeg(8, 8, std::vector<std::uint32_t>(64, 0xFF808080));
    const Bytes tga = fixture::MakeTga(3, 2, kRows, false);
    const Bytes bmp = fixture::MakeBmp(3, 2, kRows, false);
    // Each patch hits one header field. The little-endian bytes 01 40 make a side of 16385; a BMP
    // height of 00 00 00 80 is -2^31, which has no positive counterpart in 32 bits. In the GIF, 13
    // header bytes, 12 of palette and the separator put the frame's left edge at 26 and its top at
    // 28: left 2 plus width 3 passes the screen width of 3. The PNG's end chunk is its last 12
    // bytes.
    const struct {
        const char* what;
        Bytes file;
        const char16_t* extension;
    } cases[] = {
        {"empty", {}, u".png"},
        {"garbage", Bytes(200, 0x5A), u".png"},
        {"cut short", Bytes(png.begin(), png.begin() + 45), u".png"},
        {"cut inside its pixels", Bytes(bigPng.begin(), bigPng.begin() + bigPng.size() / 2), u".png"},
        // Whole chunks, but libpng gives up half way through the rows; what the
        // image library allocated on the way is freed all the same (the
        // sanitizer build checks for leaks).
        {"damaged inside its pixels", Patched(bigPng, bigPng.size() / 2, {0x00, 0xFF, 0x00, 0xFF}), u".png"},
        {"corrupt data", badCrc, u".png"},
        {"png wider than any texture", fixture::MakePng(16385, 1, {}), u".png"},
        {"png header of 2^31 rows", Patched(png, 20, {0x80, 0, 0, 0}), u".png"},
        {"tga header past the limit", Patched(tga, 12, {0x01, 0x40}), u".tga"},
        {"bmp header past the limit", Patched(bmp, 18, {0x01, 0x40, 0, 0}), u".bmp"},
        {"bmp of -2^31 rows", Patched(bmp, 22, {0, 0, 0, 0x80}), u".bmp"},
        // The library would allocate 7.5 GB of colour table, or read its
        // channel masks and pixels from outside the file.
        {"bmp colour count past any table", Patched(bmp, 46, {0x70, 0x70, 0x70, 0x70}), u".bmp"},
        {"bmp pixels inside the header", Patched(bmp, 10, {0, 0, 0, 0}), u".bmp"},
        {"bmp channel masks past the end", Patched(Bytes(bmp.begin(), bmp.begin() + 54), 28, {16, 0, 3}),
         u".bmp"},
        {"bmp header past the end", Patched(Bytes(bmp.begin(), bmp.begin() + 40), 14, {40}), u".bmp"},
        {"jpeg frame past the limit", Patched(jpeg, FindJpegFrame(jpeg) + 5, {0x40, 0x01}), u".jpg"},
        {"gif screen past the limit", Patched(gif, 6, {0x01, 0x40}), u".gif"},
        // The library would write this frame past the end of its image.
        {"gif frame outside the screen", Patched(gif, 26, {2, 0}), u".gif"},
        {"gif frame below the screen", Patched(gif, 28, {1, 0}), u".gif"},
        {"gif cut inside a frame", Bytes(gif.begin(), gif.end() - 4), u".gif"},
        // A chunk that claims more than the file holds had the library read
        // on past the end, one error at a time, for minutes.
        {"png chunk longer than the file", Patched(png, 33, {0x7F, 0xFF, 0xFF, 0x00}), u".png"},
        {"png without its end chunk", Bytes(png.begin(), png.end() - 12), u".png"},
        {"garbage bmp", Bytes(60, 0x01), u".bmp"},
        {"garbage jpg", Bytes(300, 0xFF), u".jpg"},
        // The library would skip a segment past the end without ever stopping.
        {"jpeg comment past the end",
         [&] {
             Bytes b = Bytes(jpeg.begin(), jpeg.begin() + 20);
             // The comment segment claims 0x00D9 = 217 bytes, its two length bytes included, but
             // only one byte follows them.
             b.insert(b.end(), {0xFF, 0xFE, 0x00, 0xD9, 'x'});
             return b;
         }(),
         u".jpg"},
        {"jpeg cut inside its scan", Bytes(jpeg.begin(), jpeg.end() - 10), u".jpg"},
        {"garbage gif", Bytes(30, 0x47), u".gif"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Decode(c.file, c.extension)->opened) << c.what;
    }
    // A failed open leaves nothing behind that would break the next image.
    for (const auto& [file, extension] :
         {std::pair{png, u".png"}, std::pair{gif, u".gif"}, std::pair{jpeg, u".jpg"}, std::pair{tga, u".tga"},
          std::pair{bmp, u".bmp"}}) {
        const auto d = Decode(file, extension);
        ASSERT_TRUE(d->opened);
        EXPECT_EQ(d->result, RESULT_OK);
    }
}

// A colour-mapped TGA: 3x2 top-down, 8-bit indices into a 24-bit map.
Bytes ColourMappedTga(std::uint16_t mapLength, std::size_t padding) {
    // No image ID, a colour map present, image type 1 (uncompressed, mapped), first map entry 0.
    Bytes b = {0, 1, 1, 0, 0};
    fixture::PutU16(b, mapLength);
    b.push_back(24);
    b.insert(b.end(), {0, 0, 0, 0});
    fixture::PutU16(b, 3);
    fixture::PutU16(b, 2);
    b.insert(b.end(), {8, 0x20});
    // Three entries are written whatever mapLength says. The padding makes up the rest when a
    // longer map is to be really there.
    b.insert(b.end(), {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF});  // blue, green, red (BGR)
    b.insert(b.end(), padding, 0);
    b.insert(b.end(), {0, 1, 2, 2, 1, 0});
    return b;
}

TEST(DevilDecodeTest, ColourMapsAreBoundedBeforeTheLibraryAllocates) {
    // Index 0 is the blue entry, so the first row reads blue, green, red and the second runs
    // backwards. In the refusals below, the padding for 0x8000 entries supplies the whole map, so
    // that file is not refused for being short. The map of 200 entries needs 600 bytes where the
    // file has 33 in all.
    const auto d = Decode(ColourMappedTga(3, 0), u".tga");
    ASSERT_TRUE(d->opened);
    ASSERT_EQ(d->result, RESULT_OK);
    const std::vector<std::uint32_t> expected = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000,
                                                 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    EXPECT_EQ(d->words, expected);
    // The library reads the length as signed and would ask for about 4 GiB.
    EXPECT_FALSE(Decode(ColourMappedTga(0x8000, 0x8000 * 3), u".tga")->opened);
    // A map longer than the file.
    EXPECT_FALSE(Decode(ColourMappedTga(200, 0), u".tga")->opened);
}

TEST(DevilDecodeTest, ADecoderDestroyedUndecodedReleasesTheLibrary) {
    const Bytes png = fixture::MakePng(2, 2, kQuad);
    for (int i = 0; i < 3; ++i) {
        // The stream is declared before the decoder and so destroyed after it, which keeps it
        // alive for as long as the decoder might use it.
        base::MemoryStream stream(png.data(), static_cast<std::uint32_t>(png.size()));
        std::unique_ptr<render::ImageData> data(
            render::ImageLoader::GetInstance()->CreateImageData(&stream, u".png", nullptr));
        ASSERT_NE(data, nullptr);
    }
    // Three abandoned decoders must leave no library state behind that blocks or alters this
    // decode.
    const auto d = Decode(png, u".png");
    ASSERT_EQ(d->result, RESULT_OK);
    EXPECT_EQ(d->words, kQuad);
}

base::ImageInfo RawLayer(float width, float height) {
    base::ImageInfo info(u"layer", 0, 0, 0, 0, 255, 3, true, true, 1.0f);
    // The size is a float and is set after construction, so a test can pass fractions, negatives
    // and NaN.
    info.width = width;
    info.height = height;
    return info;
}

TEST(RawDecodeTest, WordsPassUnchangedAndMaskFromAlphaTen) {
    // The fraction is cut off, not rounded: 2.9 gives a width of 2, which matches the four words
    // supplied.
    const base::ImageInfo info = RawLayer(2.9f, 2.0f);
    // Alpha 10 is solid and alpha 9 is not, a lower threshold than the 50 used for image files.
    // The colour bits of the second word must not affect that.
    const std::vector<std::uint32_t> words = {0x0A000000, 0x09FFFFFF, 0xFF000000, 0x00000000};
    // The raw flag wins over any extension.
    for (const char16_t* extension : {u".png", u".dds", u"", u".psd"}) {
        const auto d = Decode(fixture::WordBytes(words), extension, &info, 12);
        ASSERT_TRUE(d->opened);
        ASSERT_EQ(d->result, RESULT_OK);
        EXPECT_EQ(d->width, 2);
        EXPECT_EQ(d->height, 2);
        const std::vector<std::uint32_t> expected = {words[0], words[1], fixture::kUnwritten,
                                                     words[2], words[3], fixture::kUnwritten};
        EXPECT_EQ(d->words, expected);
        EXPECT_TRUE(d->Solid(0, 0));
        EXPECT_FALSE(d->Solid(1, 0));
        EXPECT_TRUE(d->Solid(0, 1));
        EXPECT_FALSE(d->Solid(1, 1));
    }
    // Without the raw flag the description is not used.
    base::ImageInfo notRaw = info;
    // With the flag off the extension decides again, and .psd opens no reader here.
    notRaw.raw = false;
    EXPECT_FALSE(Decode(fixture::WordBytes(words), u".psd", &notRaw)->opened);
}

TEST(RawDecodeTest, ShortPixelsFailAtOnceAndOddSizesAreRefused) {
    const base::ImageInfo info = RawLayer(2.0f, 2.0f);
    // Three words are 12 bytes, while a 2x2 layer needs 16.
    EXPECT_FALSE(Decode(fixture::WordBytes({0x11111111, 0x22222222, 0x33333333}), u"", &info)->opened);

    // A stream that is short by the time of the decode.
    const Bytes file = fixture::WordBytes({0x11111111, 0x22222222, 0x33333333, 0x44444444, 0x55555555});
    base::MemoryStream stream(file.data(), static_cast<std::uint32_t>(file.size()));
    std::unique_ptr<render::ImageData> data(
        render::ImageLoader::GetInstance()->CreateImageData(&stream, u"", &info));
    ASSERT_NE(data, nullptr);
    stream.Seek(8, base::Stream::SEEK_FROM_START);
    std::vector<std::uint32_t> out(4, fixture::kUnwritten);
    // Reports the failure but keeps what was read: the first row and half of the second are
    // written, the last word is untouched. Passing no mask is allowed.
    EXPECT_EQ(data->Decode(8, out.data(), nullptr), RESULT_FAIL);
    const std::vector<std::uint32_t> expected = {0x33333333, 0x44444444, 0x55555555, fixture::kUnwritten};
    EXPECT_EQ(out, expected);

    // 0.9 is cut to 0 and is refused like it. Converting NaN, infinity or 1e30 to a 32-bit integer
    // is undefined in C++, so such sizes have to be caught while still floats. The 64 bytes would
    // be ample for the sizes below 1, so those are not refused for lack of data.
    for (float size : {0.0f, 0.9f, -3.0f, 16385.0f, 1e30f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()}) {
        const base::ImageInfo odd = RawLayer(size, 1.0f);
        EXPECT_FALSE(Decode(Bytes(64, 0xFF), u"", &odd)->opened) << size;
    }
}

}  // namespace
