// Layer records and channels from files the fixture writer makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Core/File/PsdColor.h"
#include "Core/File/PsdReader.h"
#include "Tests/Core/File/Psd/PsdTestUtil.h"
#include "Tests/Support/PsdFixtureWriter.h"

namespace {

using namespace psdtest;

// The odd width leaves a lone sample at the end of each row after two pairs, so a run-length row
// holds runs and a single value.
constexpr int kW = 5, kH = 3;

// Samples of channel c at (x, y): repeats along x so that run-length rows hold runs.
std::uint8_t Sample(int c, int x, int y) { return std::uint8_t((x / 2) * 41 + y * 23 + c * 67 + 5); }

// Builds the plane row by row in 8-bit samples and lets Samples bring it to the wanted depth.
// Expected can therefore work from the same 8-bit values at both depths.
Bytes Plane(int c, int depth) {
    Bytes eight;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) eight.push_back(Sample(c, x, y));
    return Samples(eight, depth);
}

// Colour channels without alpha: four for CMYK (4), one for grey (1), three for RGB (3) and Lab
// (9).
int ColourCount(int mode) { return mode == 4 ? 4 : mode == 1 ? 1 : 3; }

// Works out the ARGB pixel the reader should give at (x, y) of a ColourLayer, from Sample and not
// from the file. Coordinates count from the layer's own corner, not the canvas.
std::uint32_t Expected(int mode, int x, int y) {
    // Channel 9 is the pattern ColourLayer writes as transparency; the two must use the same
    // number.
    const std::uint32_t a = Sample(9, x, y);
    auto s = [&](int c) -> std::uint32_t { return Sample(c, x, y); };
    switch (mode) {
        case 1:
            return (a << 24) | (s(0) << 16) | (s(0) << 8) | s(0);
        case 3:
            return (a << 24) | (s(0) << 16) | (s(1) << 8) | s(2);
        case 4: {
            // CMYK samples are stored inverted, 255 meaning no ink.
            const std::uint32_t k = s(3);
            auto ink = [&](std::uint32_t v) {
                // With v and k both 255 this gives 65535 >> 8 = 255; with k = 0 it gives 255 >> 8
                // = 0 whatever v is. The bracketed terms add up to at most 65280, so the unsigned
                // subtraction cannot wrap.
                return std::uint32_t((65535 - (255 - v) * k - (255 - k) * 256) >> 8);
            };
            return (a << 24) | (ink(s(0)) << 16) | (ink(s(1)) << 8) | ink(s(2));
        }
        default: {
            // Scales the stored lightness to whole steps: 128 gives 3200 >> 6 = 50 and 255 gives
            // 6375 >> 6 = 99. The a and b channels are stored with 128 as their zero.
            const double l = double(((s(0) * 25) >> 6) & 0x7F);
            return file::PsdLabToArgb(a, l, double(int(s(1)) - 128), double(int(s(2)) - 128));
        }
    }
}

// Makes a layer that lies inside the canvas of Image, away from its corner. Transparency goes in
// first, so colour channel c sits at index c + 1 of the record, which the tests on channelInfo
// rely on.
FixtureLayer ColourLayer(int mode, int depth, int compression) {
    FixtureLayer l;
    l.name = "layer";
    l.top = 1;
    l.left = 2;
    l.bottom = 1 + kH;
    l.right = 2 + kW;
    l.compression = compression;
    l.channels.push_back({-1, Plane(9, depth)});
    for (int c = 0; c < ColourCount(mode); ++c) l.channels.push_back({std::int16_t(c), Plane(c, depth)});
    return l;
}

// The canvas is larger than the layer, so a layer decoded at canvas size would not match the
// expected width and height. The channel count covers colours only; the layers bring their own
// transparency channel.
FixtureImage Image(int mode, int depth) {
    FixtureImage img;
    img.width = 8;
    img.height = 6;
    img.depth = std::uint16_t(depth);
    img.mode = std::uint16_t(mode);
    img.channels = std::uint16_t(ColourCount(mode));
    return img;
}

TEST(PsdLayers, EveryModeDepthAndCompressionDecodes) {
    for (int mode : {1, 3, 4, 9})
        for (int depth : {8, 16})
            for (int compression : {0, 1, 2, 3}) {
                SCOPED_TRACE("mode " + std::to_string(mode) + " depth " + std::to_string(depth) +
                             " compression " + std::to_string(compression));
                FixtureImage img = Image(mode, depth);
                // Channel data follows all the records, so the second layer decodes properly only
                // if the data of the first was consumed to its exact end. That is why the checks
                // look at layers[1].
                img.layers = {ColourLayer(mode, depth, compression), ColourLayer(mode, depth, compression)};
                img.layers[1].name = "second";
                img.layers[1].opacity = 77;
                // 16-bit layers go into the "Lr16" block, so this loop covers both places where
                // layers can be stored.
                img.layersInLr16 = depth == 16;
                DocHolder doc;
                ASSERT_EQ(OpenBytes(WritePsd(img), doc.out()), 0);
                ASSERT_EQ(doc->layerCount, 2);
                const file::PsdLayerRecord& r = doc->layers[1];
                EXPECT_STREQ(r.name, "second");
                EXPECT_EQ(r.opacity, 77);
                EXPECT_EQ(r.left, 2);
                EXPECT_EQ(r.top, 1);
                EXPECT_EQ(r.width, kW);
                EXPECT_EQ(r.height, kH);
                ASSERT_NE(r.pixels, nullptr);
                // The expected value does not depend on depth or compression: all eight files of a
                // mode must decode to the same pixels.
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                        ASSERT_EQ(r.pixels[y * kW + x], Expected(mode, x, y)) << x << "," << y;
            }
}

TEST(PsdLayers, BitmapLayersAtOneBit) {
    // Ten pixels take two bytes per packed row, the last six bits being padding. A reader that did
    // not restart at a byte for the second row would go wrong from pixel 10 on.
    const int w = 10, h = 2;
    std::vector<int> bits;
    // Sets every third bit: 0, 3, 6 and 9 in the first row, then 12, 15 and 18, which are columns
    // 2, 5 and 8 of the second. The rows differ, so a repeated row shows.
    for (int i = 0; i < w * h; ++i) bits.push_back((i * 7) % 3 == 0);
    for (int compression : {0, 1, 2, 3}) {
        SCOPED_TRACE(compression);
        FixtureImage img;
        img.width = w;
        img.height = h;
        img.depth = 1;
        img.mode = 0;
        img.channels = 1;
        FixtureLayer l;
        l.name = "bits";
        l.bottom = h;
        l.right = w;
        l.compression = compression;
        l.channels.push_back({0, Bits(bits, w, h)});
        img.layers = {l, l};
        img.merged = {Bits(bits, w, h)};
        img.mergedCompression = compression;
        DocHolder doc;
        ASSERT_EQ(OpenBytes(WritePsd(img), doc.out()), 0);
        for (int i = 0; i < w * h; ++i) {
            // In bitmap mode a set bit is black and a clear one white; both come out opaque.
            const std::uint32_t want = bits[std::size_t(i)] ? 0xFF000000u : 0xFFFFFFFFu;
            ASSERT_EQ(doc->layers[1].pixels[i], want) << i;
            ASSERT_EQ(doc->mergedPixels[i], want) << i;
        }
    }
}

// Zip data of a 1-bit layer that inflates to more than the packed plane (one
// byte per pixel) must stop at the plane.
TEST(PsdLayers, OneBitZipStopsAtThePackedPlane) {
    const int side = 128;  // packed plane 2 KiB; one byte per pixel would be 16 KiB, past the scratch
    FixtureImage img;
    img.width = side;
    img.height = side;
    img.depth = 1;
    img.mode = 0;
    img.channels = 1;
    FixtureLayer l;
    l.name = "big";
    l.bottom = side;
    l.right = side;
    l.compression = 2;
    // Passes one byte per pixel, 16384 in all, without packing through Bits, so the zip stream
    // inflates to eight times the plane.
    l.channels.push_back({0, Bytes(side * side, 0xFF)});
    img.layers = {l, l};
    DocHolder doc;
    // The surplus is no error: the layer opens with what fits into the plane.
    ASSERT_EQ(OpenBytes(WritePsd(img), doc.out()), 0);
    // The last pixel comes from the last bit of the 2048th byte, so this also shows that the plane
    // was filled to its end.
    EXPECT_EQ(doc->layers[1].pixels[side * side - 1], 0xFF000000u);
}

TEST(PsdLayers, GroupsDividersUnicodeNamesAndMarkers) {
    FixtureImage img = Image(3, 8);
    auto plain = [](const char* name) {
        FixtureLayer l = ColourLayer(3, 8, 1);
        l.name = name;
        return l;
    };
    FixtureLayer end = plain("</Layer group>");
    end.sectionType = 3;
    // Group records and their dividers have no pixels of their own, so channels and rectangle are
    // emptied before the group copies them.
    end.channels.clear();
    end.bottom = end.top = end.left = end.right = 0;
    FixtureLayer group = end;
    group.name = "buttons";
    group.sectionType = 1;
    FixtureLayer box = plain("play|box");
    FixtureLayer center = plain("spot|center");
    center.unicodeName = u"K\u00e4se\u20ac";
    // Bottom to top: the divider at index 1 opens the range and the group record at index 4 closes
    // it. The two layers between them are the group's members.
    img.layers = {plain("bg"), end, box, center, group};
    DocHolder doc;
    ASSERT_EQ(OpenBytes(WritePsd(img), doc.out()), 0);
    ASSERT_EQ(doc->layerCount, 5);
    // Kind 0 is an ordinary layer, 1 the divider that ends a group and 2 the group record.
    const int kinds[] = {0, 1, 0, 0, 2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(doc->layers[i].kind, kinds[i]) << i;
    EXPECT_EQ(doc->layers[4].sectionType, 1);
    EXPECT_EQ(doc->layers[1].sectionType, 3);
    EXPECT_STREQ(doc->layers[2].name, "play|box");
    EXPECT_STREQ(doc->layers[3].name, "spot|center");
    // The parent stands later in the array than its members, so it cannot be known yet when their
    // records are read in file order.
    EXPECT_EQ(doc->layers[2].parent, &doc->layers[4]);
    EXPECT_EQ(doc->layers[3].parent, &doc->layers[4]);
    EXPECT_EQ(doc->layers[0].parent, nullptr);
    // The length counts UTF-16 units, not bytes, and takes in no terminator.
    ASSERT_EQ(doc->layers[3].unicodeNameLength, 5);
    // The name stays in the file's big-endian order: U+20AC is the bytes 0x20, 0xAC. Comparing
    // bytes keeps the test independent of the host's byte order.
    const std::uint8_t units[] = {0, 'K', 0, 0xE4, 0, 's', 0, 'e', 0x20, 0xAC};
    EXPECT_EQ(std::memcmp(doc->layers[3].unicodeName, units, sizeof units), 0);
    EXPECT_NE(doc->layers[2].pixels, nullptr);
}

TEST(PsdLayers, NegativeCountEmptyLayerAndSecondBlock) {
    FixtureImage img = Image(3, 8);
    FixtureLayer empty;
    empty.name = "empty";
    // The channels are present but hold no samples. The reader has to step over their entries to
    // reach the third layer, which is checked below.
    empty.channels = {{-1, {}}, {0, {}}, {1, {}}, {2, {}}};
    img.layers = {ColourLayer(3, 8, 0), empty, ColourLayer(3, 8, 2)};
    // A negative count is a flag in the format, saying that the merged image has transparency; its
    // absolute value is the number of layers, here 3.
    img.negativeLayerCount = true;
    {
        DocHolder doc;
        ASSERT_EQ(OpenBytes(WritePsd(img), doc.out()), 0);
        ASSERT_EQ(doc->layerCount, 3);
        EXPECT_EQ(doc->layers[1].pixels, nullptr);
        EXPECT_EQ(doc->layers[2].pixels[0], Expected(3, 0, 0));
    }
    // Records in the main block and again in an "Lr16" block: the second replace the first.
    FixtureImage second = Image(3, 8);
    second.layers = {ColourLayer(3, 8, 1)};
    second.layers[0].name = "from Lr16";
    Bytes tail = WritePsd(second);
    FixtureImage outer = img;
    BeWriter lr16;
    {
        FixtureImage only = second;
        only.layersInLr16 = true;
        Bytes whole = WritePsd(only);
        // The "Lr16" block of `only` starts after header (26), the empty colour
        // data (4), resources (4), section length (4), empty main block (4) and no mask (4).
        const std::size_t start = 26 + 4 + 4 + 4 + 8;
        // The block starts with a four-byte signature and a four-byte key, so its big-endian
        // length stands at bytes 8 to 11 and its body begins at byte 12.
        const std::size_t length =
            (std::size_t(whole[start + 8]) << 24 | std::size_t(whole[start + 9]) << 16 |
             std::size_t(whole[start + 10]) << 8 | whole[start + 11]);
        lr16.Raw(Bytes(whole.begin() + std::ptrdiff_t(start),
                       whole.begin() + std::ptrdiff_t(start + 12 + length)));
    }
    // The file now has three layers in the main block and one in the "Lr16" block behind it. A
    // count of 1 below proves replacement, where 4 would mean appending.
    outer.layerSectionTail = lr16.Get();
    DocHolder doc;
    ASSERT_EQ(OpenBytes(WritePsd(outer), doc.out()), 0);
    ASSERT_EQ(doc->layerCount, 1);
    EXPECT_STREQ(doc->layers[0].name, "from Lr16");
    EXPECT_EQ(doc->layers[0].pixels[4], Expected(3, 4, 0));
}

// Builds a mask block of the given length. The basic part takes 18 bytes and the real mask another
// 18, which makes 36; what is left is filled with 0x5A. A length below 18 would cut the rectangle
// short.
Bytes MaskBody(int length) {
    BeWriter w;
    // The edges go top, left, bottom, right, so 0, 0, 2, 3 is a mask 3 wide and 2 high.
    w.U32(0).U32(0).U32(2).U32(3).U8(0).U8(0);                      // 3 x 2 mask, colour 0, flags 0
    // The second rectangle, 1, 1, 3, 5, is 4 wide and 2 high, so it cannot be mistaken for the
    // first.
    if (length >= 36) w.U8(4).U8(200).U32(1).U32(1).U32(3).U32(5);  // real flags, background, rectangle
    Bytes b = w.Get();
    b.resize(std::size_t(length), 0x5A);
    return b;
}

// Mask blocks of 20, 28 and 36 bytes, blending ranges of 0, 8 and 16 bytes and
// blocks declared longer than their reader takes: the record after them is
// still read where it starts.
TEST(PsdLayers, RecordPartsRealignToTheirDeclaredEnds) {
    struct Case {
        int maskLength;
        int rangesLength;  // -1: default (grey + one per channel)
        int maskWidth, maskHeight;
        std::uint8_t maskColor;
        int realWidth = 0, realHeight = 0;  // the real mask of a block of 36 bytes or more
        std::uint8_t realColor = 0;
    };
    // The user mask keeps the first rectangle, which its channel was written for.
    const Case cases[] = {{20, -1, 3, 2, 0},
                          {28, -1, 3, 2, 0},
                          {36, 0, 3, 2, 0, 4, 2, 200},
                          {0, 8, 0, 0, 255},
                          {0, 12, 0, 0, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maskLength);
        FixtureImage img = Image(3, 8);
        FixtureLayer l = ColourLayer(3, 8, 1);
        if (c.maskLength) l.mask = MaskBody(c.maskLength);
        // A negative length leaves the writer's own ranges in place; zero switches them off.
        if (c.rangesLength >= 0) {
            l.writeBlendingRanges = c.rangesLength > 0;
            l.blendingRanges = Bytes(std::size_t(c.rangesLength), 0);
        }
        BeWriter tail;
        // Each of these pieces ends somewhere else than a field-by-field read would. The name
        // block after them is found only if the reader goes by declared lengths.
        tail.Raw(TaggedBlock("lnsr", {'c', 'o', 'n', 't', 0, 0, 0, 0}));  // 8 bytes where 4 are read
        tail.Raw(TaggedBlock("shmd", Bytes(30, 1)));                      // a block not read; skipped
        tail.Raw(UnicodeNameBlock(u"after"));
        tail.Raw(Bytes{1, 2, 3});  // stray bytes before the record's end
        l.extraTail = tail.Get();
        FixtureLayer next = ColourLayer(3, 8, 2);
        next.name = "next";
        img.layers = {l, next};
        DocHolder doc;
        ASSERT_EQ(OpenBytes(WritePsd(img), doc.out()), 0);
        const file::PsdLayerRecord& r = doc->layers[0];
        EXPECT_EQ(r.maskWidth, c.maskWidth);
        EXPECT_EQ(r.maskHeight, c.maskHeight);
        EXPECT_EQ(r.maskDefaultColor, c.maskColor);
        EXPECT_EQ(r.realMaskWidth, c.realWidth);
        EXPECT_EQ(r.realMaskHeight, c.realHeight);
        EXPECT_EQ(r.realMaskDefaultColor, c.realColor);
        // The key "cont" read as one big-endian number.
        EXPECT_EQ(r.nameSourceKey, 0x636F6E74);
        EXPECT_EQ(r.unicodeNameLength, 5);
        // The first range belongs to the grey blend and is not counted. The default gives one for
        // each of the four channels, 8 bytes give none, and 12 bytes leave a partial range that
        // does not count.
        EXPECT_EQ(r.channelRangeCount, c.rangesLength >= 0 ? 0 : 4);
        EXPECT_STREQ(doc->layers[1].name, "next");
        // Index 14 is the last pixel, x = 4 and y = 2. It is right only if the whole channel data
        // of both layers lined up.
        EXPECT_EQ(doc->layers[1].pixels[14], Expected(3, 4, 2));
    }
}

TEST(PsdLayers, TaggedBlocksOfTheRecord) {
    auto u32 = [](std::uint32_t v) {
        BeWriter w;
        w.U32(v);
        return w.Get();
    };
    BeWriter fxrp;
    fxrp.U32(0x40290000).U32(0).U32(0xC0100000).U32(0);  // 12.5 and -4.0
    BeWriter tail;
    tail.Raw(TaggedBlock("lyid", u32(77)))
        .Raw(TaggedBlock("lyvr", u32(3)))
        .Raw(TaggedBlock("clbl", Bytes{0, 0, 0, 0}))
        .Raw(TaggedBlock("knko", Bytes{5, 0, 0, 0}))
        .Raw(TaggedBlock("iOpa", Bytes{128, 0, 0, 0}))
        .Raw(TaggedBlock("lspf", u32(0x80000005)))
        .Raw(TaggedBlock("lclr", Bytes{0x12, 0x34, 0x56, 0, 0, 0, 0, 0}))
        .Raw(TaggedBlock("fxrp", fxrp.Get()))
        .Raw(TaggedBlock("brst", u32(2)));
    FixtureImage img = Image(3, 8);
    FixtureLayer l = ColourLayer(3, 8, 0);
    // Bit 8 states that bit 16 carries meaning, so both are needed to mark the pixel data as
    // irrelevant.
    l.flags = 2 | 8 | 16;  // hidden; pixel data irrelevant
    l.extraTail = tail.Get();
    img.layers = {l, ColourLayer(3, 8, 0)};
    DocHolder doc;
    ASSERT_EQ(OpenBytes(WritePsd(img), doc.out()), 0);
    const file::PsdLayerRecord& r = doc->layers[0];
    EXPECT_EQ(r.layerId, 77);
    EXPECT_EQ(r.layerVersion, 3);
    // The "clbl" block clears this; the second layer has no such block and keeps the default of 1,
    // checked at the end.
    EXPECT_EQ(r.blendClipped, 0);
    // The stored byte is 5, so the reader reduces a non-zero value to 1.
    EXPECT_EQ(r.knockout, 1);
    EXPECT_EQ(r.fillOpacity, 128);
    // 0x80000005 has bits 0 and 2 set, for transparency and position. Bit 1, for the composite, is
    // clear, and the top bit must not disturb the three.
    EXPECT_EQ(r.protectTransparency, 1);
    EXPECT_EQ(r.protectComposite, 0);
    EXPECT_EQ(r.protectPosition, 1);
    EXPECT_EQ(r.sheetColor, 0xFF123456u);
    // The fraction is dropped: 12.5 becomes 12.
    EXPECT_EQ(r.referencePointX, 12);
    EXPECT_EQ(r.referencePointY, -4);
    // "brst" names channel ids, not positions. Id 2 is at index 3 because the transparency channel
    // comes first.
    EXPECT_EQ(r.channelInfo[3].restricted, 1);  // channel id 2
    EXPECT_EQ(r.channelInfo[1].restricted, 0);
    EXPECT_EQ(r.visible, 0);
    EXPECT_EQ(r.pixelDataIrrelevant, 1);
    EXPECT_EQ(doc->layers[1].visible, 1);
    EXPECT_EQ(doc->layers[1].blendClipped, 1);
}

TEST(PsdLayers, UserMaskIsDecoded) {
    FixtureImage img = Image(3, 8);
    FixtureLayer l = ColourLayer(3, 8, 1);
    l.mask = MaskBody(20);
    // Id -2 is the user mask. Its six samples match the 3 x 2 rectangle of MaskBody, not the
    // layer's 5 x 3, so its plane has to be sized from the mask.
    l.channels.push_back({-2, Bytes{10, 20, 30, 40, 50, 60}});
    img.layers = {l, l};
    DocHolder doc;
    ASSERT_EQ(OpenBytes(WritePsd(img), doc.out()), 0);
    ASSERT_NE(doc->layers[1].maskPixels, nullptr);
    EXPECT_EQ(doc->layers[1].maskPixels[5], 60);
    // The mask channel must not upset the colour channels that stand before it.
    EXPECT_EQ(doc->layers[1].pixels[0], Expected(3, 0, 0));
}

// Damaged records: each is refused with its code, never read past.
TEST(PsdLayers, DamagedRecordsAreRefused) {
    // The damage is a plain function pointer, so the lambdas may not capture anything. Each
    // changes a valid two-layer image before it is written.
    struct Case {
        const char* what;
        void (*damage)(FixtureImage&);
        std::int32_t status;
    };
    const Case cases[] = {
        {"blending ranges of 4 bytes", [](FixtureImage& i) { i.layers[0].blendingRanges = Bytes(4, 0); },
         file::PSD_ERR_BLEND_RANGES},
        {"huge height",
         [](FixtureImage& i) {
             // Each edge fits a signed 32-bit integer but their distance, 4000000000, does not.
             // The height has to be checked without overflowing.
             i.layers[0].top = -2000000000;
             i.layers[0].bottom = 2000000000;
         },
         file::PSD_ERR_LAYER_RECT},
        {"57 channels",
         [](FixtureImage& i) {
             // One more than the 56 channels the format allows.
             i.layers[0].channels.resize(57, {0, Bytes(15, 1)});
         },
         file::PSD_ERR_LAYER_CHANNELS},
        {"extra data past the block", [](FixtureImage& i) { i.layers[1].extraLengthDelta = 100000; },
         file::PSD_ERR_OVERRUN},
        {"tagged block past the record",
         [](FixtureImage& i) {
             BeWriter w;
             // The block declares 400 bytes and brings 4.
             w.Key("8BIM").Key("lyid").U32(400).U32(7);
             i.layers[0].extraTail = w.Get();
         },
         file::PSD_ERR_OVERRUN},
        {"tagged block without 8BIM",
         [](FixtureImage& i) {
             // Key and length are well formed, so only the signature can be the cause of the
             // refusal.
             i.layers[0].extraTail = Bytes{'x', 'x', 'x', 'x', 'l', 'y', 'i', 'd', 0, 0, 0, 0};
         },
         file::PSD_ERR_TAGGED_BLOCK},
        {"unknown compression", [](FixtureImage& i) { i.layers[0].compression = 7; },
         file::PSD_ERR_COMPRESSION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureImage img = Image(3, 8);
        img.layers = {ColourLayer(3, 8, 1), ColourLayer(3, 8, 1)};
        c.damage(img);
        DocHolder doc;
        EXPECT_EQ(OpenBytes(WritePsd(img), doc.out()), c.status);
        // A refused file must leave no document, and an accepted one must leave one.
        EXPECT_EQ(doc.get() == nullptr, c.status != 0);
    }
}

// What other readers open does not cost the document: a rectangle whose edges
// cross is an empty layer or mask (fill layers store (0, 0, -1, 0)), a block
// that cannot be read is passed over, and each is logged; the layers after
// them are read where they start.
TEST(PsdLayers, EmptyRectanglesAndUnreadableBlocksAreKeptAndLogged) {
    // Each case changes the first layer, names the text the log must hold and checks the record
    // that results. The second layer is left alone to show that reading stayed aligned.
    struct Case {
        const char* what;
        void (*change)(FixtureImage&);
        const char* logged;
        void (*check)(const file::PsdLayerRecord&);
    };
    const Case cases[] = {
        {"negative width", [](FixtureImage& i) { i.layers[0].right = -5; }, "layer rectangle (1, 2, 4, -5)",
         [](const file::PsdLayerRecord& r) {
             // Right (-5) lies left of left (2), so the width becomes 0. The height keeps its real
             // value, 4 - 1 = 3, and there is still no pixel buffer.
             EXPECT_EQ(r.width, 0);
             EXPECT_EQ(r.height, 3);
             EXPECT_EQ(r.pixels, nullptr);
         }},
        {"the empty rectangle of a fill layer",
         [](FixtureImage& i) {
             i.layers[0].top = i.layers[0].left = i.layers[0].right = 0;
             i.layers[0].bottom = -1;
             // An empty rectangle has no samples, so the planes must go too.
             for (FixtureChannel& c : i.layers[0].channels) c.plane.clear();
         },
         "layer rectangle (0, 0, -1, 0) at offset",
         [](const file::PsdLayerRecord& r) {
             EXPECT_EQ(r.width, 0);
             EXPECT_EQ(r.height, 0);
             // The edge is kept as stored; only the derived width and height are brought to 0.
             EXPECT_EQ(r.bottom, -1);
             EXPECT_EQ(r.pixels, nullptr);
         }},
        {"mask of negative size",
         [](FixtureImage& i) {
             i.layers[0].mask = MaskBody(20);
             // Bytes 8 to 11 hold the bottom edge, stored as 0, 0, 0, 2. Clearing the last and
             // setting the first to 0x80 gives -2147483648, from which a height cannot be taken
             // without care for overflow.
             i.layers[0].mask[11] = 0;
             i.layers[0].mask[8] = 0x80;
         },
         "layer mask rectangle (0, 0, -2147483648, 3)",
         [](const file::PsdLayerRecord& r) {
             EXPECT_EQ(r.maskWidth, 3);
             EXPECT_EQ(r.maskHeight, 0);
             EXPECT_EQ(r.maskPixels, nullptr);
             // A bad mask costs the layer its mask only, not its pixels.
             EXPECT_NE(r.pixels, nullptr);
         }},
        {"luni count past its block",
         [](FixtureImage& i) {
             BeWriter w;
             // Claims 0x40000000 characters where four bytes follow. Doubled into bytes the count
             // is 2^31, just past a signed 32-bit integer.
             w.U32(0x40000000).U32(0);
             i.layers[0].extraTail = TaggedBlock("luni", w.Get());
         },
         "layer block 'luni' cannot be read (status -7); it is skipped",
         [](const file::PsdLayerRecord& r) { EXPECT_EQ(r.unicodeNameLength, 0); }},
        {"lsct without 8BIM",
         [](FixtureImage& i) {
             BeWriter w;
             // The section type comes before the bad signature, so it is already read when the
             // block fails.
             w.U32(1).Key("8BIX").Key("norm");
             i.layers[0].extraTail = TaggedBlock("lsct", w.Get());
         },
         "layer block 'lsct' cannot be read (status -529)",
         [](const file::PsdLayerRecord& r) {
             // The type read before the failure stands, so the layer is still a group. Its blend
             // mode is 23, pass through, although the key after the bad signature says "norm".
             EXPECT_EQ(r.sectionType, 1);
             EXPECT_EQ(r.kind, 2);
             EXPECT_EQ(r.sectionBlendMode, 23);
         }},
        {"blending ranges of 12 bytes", [](FixtureImage& i) { i.layers[0].blendingRanges = Bytes(12, 0); },
         "blending ranges of 12 bytes end in a partial range",
         [](const file::PsdLayerRecord& r) { EXPECT_EQ(r.channelRangeCount, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureImage img = Image(3, 8);
        img.layers = {ColourLayer(3, 8, 1), ColourLayer(3, 8, 1)};
        img.layers[1].name = "after";
        c.change(img);
        // Empties the log so that the text searched below can only come from this case.
        ClearLog();
        DocHolder doc;
        ASSERT_EQ(OpenBytes(WritePsd(img), doc.out()), 0);
        ASSERT_EQ(doc->layerCount, 2);
        c.check(doc->layers[0]);
        EXPECT_STREQ(doc->layers[1].name, "after");
        ASSERT_NE(doc->layers[1].pixels, nullptr);
        EXPECT_EQ(doc->layers[1].pixels[14], Expected(3, 4, 2));
        EXPECT_NE(LogText().find(c.logged), std::string::npos) << LogText();
    }
}

// Channel data whose own bytes are damaged after the writer encoded it.
TEST(PsdLayers, DamagedChannelDataIsRefused) {
    FixtureImage img = Image(3, 8);
    img.layers = {ColourLayer(3, 8, 1)};
    Bytes good = WritePsd(img);
    // Find the first channel's data: compression 1, then kH row counts.
    Bytes rle = EncodeChannel(Plane(9, 8), 1, kH, kW, 8);
    // Encodes the transparency plane once more on its own and looks for those bytes, which saves
    // working out the offset from the record layout.
    auto at = std::search(good.begin(), good.end(), rle.begin(), rle.end());
    ASSERT_NE(at, good.end());
    const std::size_t offset = std::size_t(at - good.begin());
    struct Case {
        const char* what;
        std::size_t index;
        std::uint8_t value;
        std::int32_t status;
    };
    // Fields are big-endian, so offset + 1 is the low byte of the compression and offset + 3 that
    // of the first row count. The count becomes 240 bytes, far more than the channel has; method 2
    // makes run-length bytes pass for a zip stream.
    const Case cases[] = {
        {"row count past the channel", offset + 3, 0xF0, file::PSD_ERR_OVERRUN},
        {"zip that does not inflate", offset + 1, 2, file::PSD_ERR_INFLATE},
        {"unknown compression", offset + 1, 9, file::PSD_ERR_COMPRESSION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        bad[c.index] = c.value;
        DocHolder doc;
        EXPECT_EQ(OpenBytes(bad, doc.out()), c.status);
    }
    // A channel declared longer than what is left of the layer block.
    std::size_t lengthField = 0;
    // Starts behind the header and looks for id -1 followed by the two upper bytes of a small
    // length, which are zero.
    for (std::size_t i = 26; i + 10 < good.size(); ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xFF && good[i + 2] == 0 &&
            good[i + 3] == 0) {  // id -1, length
            lengthField = i + 2;
            break;
        }
    ASSERT_NE(lengthField, 0u);
    Bytes longer = good;
    // Raises the declared length by 0x100000, one MiB, while the data stays as it was.
    longer[lengthField + 1] = 0x10;
    DocHolder doc;
    EXPECT_EQ(OpenBytes(longer, doc.out()), file::PSD_ERR_SHORT);
}

TEST(PsdLayers, LayerCountThatCannotBeHeld) {
    FixtureImage img = Image(3, 8);
    img.layers = {ColourLayer(3, 8, 0)};
    Bytes bytes = WritePsd(img);
    // header 26, colour data 4, resources 4, section length 4, info length 4 -> count
    const std::size_t count = 26 + 4 + 4 + 4 + 4;
    // 0x8000 is -32768, whose absolute value does not fit 16 signed bits, so the count itself is
    // refused.
    bytes[count] = 0x80;
    bytes[count + 1] = 0x00;
    DocHolder doc;
    EXPECT_EQ(OpenBytes(bytes, doc.out()), file::PSD_ERR_LAYER_COUNT);
    // 32767 is a valid count, but the block holds a single record. The failure now comes from
    // running past the block.
    bytes[count] = 0x7F;
    bytes[count + 1] = 0xFF;
    EXPECT_EQ(OpenBytes(bytes, doc.out()), file::PSD_ERR_OVERRUN);
}

// Section lengths are checked against the file before anything is skipped.
TEST(PsdLayers, SectionsLongerThanTheFileAreRefused) {
    FixtureImage img = Image(3, 8);
    img.layers = {ColourLayer(3, 8, 1)};
    const Bytes good = WritePsd(img);
    struct Case {
        const char* what;
        std::size_t field;
    };
    // Colour data and resources are empty, so the four length fields follow the 26-byte header
    // directly, four bytes apart.
    const Case cases[] = {
        {"colour-mode data", 26},
        {"image resources", 30},
        {"layer and mask section", 34},
        {"layer information", 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        bad[c.field] = 0x10;  // 256 MiB
        DocHolder doc;
        EXPECT_EQ(OpenBytes(bad, doc.out()), file::PSD_ERR_OVERRUN);
    }
}

// A layer whose pixels would take far more memory than such a small file can carry.
TEST(PsdLayers, PixelsBeyondTheFileBoundAreRefused) {
    FixtureImage img = Image(3, 8);
    FixtureLayer l;
    l.name = "huge";
    // Each edge is acceptable alone, but the area is 40 billion pixels, or 160 GB at four bytes
    // each. The product also needs more than 32 bits.
    l.bottom = 200000;
    l.right = 200000;
    l.channels = {{0, {}}};
    img.layers = {l};
    DocHolder doc;
    EXPECT_EQ(OpenBytes(WritePsd(img), doc.out()), file::PSD_ERR_TOO_LARGE);
}

}  // namespace
