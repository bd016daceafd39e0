// Image resources, the JPEG thumbnail and the merged image.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "Core/File/PsdReader.h"
#include "Tests/Core/File/Psd/PsdTestUtil.h"
#include "Tests/Support/PsdFixtureWriter.h"

namespace {

using namespace psdtest;

// Sample values name their own place: plane c holds 10c+1 to 10c+4 in pixel order. The expected
// values of later tests rest on this pattern. Pixel 0 of an RGB image is (1, 11, 21), packed as
// 0xFF010B15, and pixel 3 is (4, 14, 24), packed as 0xFF040E18.
FixtureImage Flat(int channels, int mode = 3) {
    FixtureImage img;
    img.width = 2;
    img.height = 2;
    img.mode = std::uint16_t(mode);
    img.channels = std::uint16_t(channels);
    img.writeLayers = false;
    for (int c = 0; c < channels; ++c)
        img.merged.push_back(Bytes{std::uint8_t(10 * c + 1), std::uint8_t(10 * c + 2),
                                   std::uint8_t(10 * c + 3), std::uint8_t(10 * c + 4)});
    return img;
}

Bytes U32s(std::initializer_list<std::uint32_t> values) {
    BeWriter w;
    for (auto v : values) w.U32(v);
    return w.Get();
}

// The reader finds a block only where the one before it ended, so the blocks with awkward padding
// stand ahead of the plain ones. A single miscounted padding byte would make it look for the next
// signature in the wrong place, and the values of the later blocks, down to the caption in the
// last, would not arrive.
TEST(PsdResources, BlocksAreWalkedByTheirPaddedSizes) {
    FixtureImage img = Flat(3);
    BeWriter r;
    r.Raw(ResourceBlock(1049, U32s({45}), "abc"));     // odd name: 3 bytes after the length
    // No field is checked for this id; the block is here to be stepped over.
    r.Raw(ResourceBlock(4000, Bytes{1, 2, 3, 4, 5}));  // odd size: 6 bytes
    r.Raw(ResourceBlock(1024, Bytes{0, 2}, ""));       // empty name: 2 bytes
    r.Raw(ResourceBlock(1037, U32s({120})));
    // The count comes from the size of the data: 6 bytes at 2 per layer give the 3 entries
    // expected below.
    r.Raw(ResourceBlock(1026, Bytes{0, 1, 0, 2, 0, 3}));
    // The leading 3 is the string's length byte, which must not show up in the caption.
    r.Raw(ResourceBlock(1008, Bytes{3, 'c', 'a', 'p'}));
    img.resources = r.Get();
    DocHolder doc;
    ASSERT_EQ(OpenBytes(WritePsd(img), doc.out()), 0);
    EXPECT_EQ(doc->globalAltitude, 45);
    EXPECT_EQ(doc->targetLayer, 2);
    EXPECT_EQ(doc->globalAngle, 120);
    ASSERT_EQ(doc->layerGroupCount, 3);
    EXPECT_EQ(doc->layerGroups[2], 3);
    EXPECT_STREQ(doc->caption, "cap");

    // An angle without an altitude block is expected to bring the altitude 30 with it, while a
    // file with neither block keeps both at 0. The 30 therefore depends on the angle having been
    // read and is no general default of the document.
    FixtureImage angleOnly = Flat(3);
    angleOnly.resources = ResourceBlock(1037, U32s({120}));
    DocHolder second;
    ASSERT_EQ(OpenBytes(WritePsd(angleOnly), second.out()), 0);
    EXPECT_EQ(second->globalAngle, 120);
    EXPECT_EQ(second->globalAltitude, 30);
    DocHolder none;
    ASSERT_EQ(OpenBytes(WritePsd(Flat(3)), none.out()), 0);
    EXPECT_EQ(none->globalAngle, 0);
    EXPECT_EQ(none->globalAltitude, 0);
}

TEST(PsdResources, AlphaChannelNamesNeverOutnumberTheChannels) {
    {
        FixtureImage img = Flat(4);
        // Two names on four channels claim the last two, channels 2 and 3, and leave
        // colorChannelCount at 4 - 2 = 2. The second name thus belongs to channel 3, whose last
        // sample is 10 * 3 + 4 = 34.
        img.resources = ResourceBlock(1006, Bytes{1, 'A', 2, 'B', 'C'});
        BeWriter u;
        // Each Unicode name is a 32-bit count of 16-bit units followed by the units. The second
        // has 2 units, so its stored length is 2 and not its 4 bytes.
        u.U32(1).U16('x').U32(2).U16(0x00E9).U16('!');
        img.resources = img.resources + ResourceBlock(1045, u.Get());
        DocHolder doc;
        ASSERT_EQ(OpenBytes(WritePsd(img), doc.out()), 0);
        EXPECT_EQ(doc->alphaChannelCount, 2);
        EXPECT_EQ(doc->colorChannelCount, 2);
        EXPECT_STREQ(doc->alphaChannels[0].name, "A");
        EXPECT_STREQ(doc->alphaChannels[1].name, "BC");
        EXPECT_EQ(doc->alphaChannels[1].unicodeNameLength, 2);
        EXPECT_EQ(doc->alphaChannels[1].unicodeName[1], 0xE9);
        ASSERT_NE(doc->alphaChannels[1].plane, nullptr);
        EXPECT_EQ(doc->alphaChannels[1].plane[3], 34);  // channel 3
    }
    {
        FixtureImage img = Flat(3);
        // Five names meet three channels. The count is held to 3, which leaves 3 - 3 = 0 colour
        // channels and makes alpha entry 2 the third plane, starting with 21. Without the limit
        // the colour count would be negative and names 4 and 5 would have no plane.
        img.resources = ResourceBlock(1006, Bytes{1, 'A', 1, 'B', 1, 'C', 1, 'D', 1, 'E'});
        DocHolder doc;
        ASSERT_EQ(OpenBytes(WritePsd(img), doc.out()), 0);
        EXPECT_EQ(doc->alphaChannelCount, 3);
        EXPECT_EQ(doc->colorChannelCount, 0);
        EXPECT_EQ(doc->alphaChannels[2].plane[0], 21);
    }
    {
        // Unicode names whose counts run past the resource: only whole names count.
        FixtureImage img = Flat(4);
        BeWriter u;
        // The first name is whole; the second claims 0x7FFFFFFF units with one present. Doubling
        // that count for a byte size also exceeds a signed 32-bit integer. The file still opens,
        // with one alpha channel.
        u.U32(1).U16('x').U32(0x7FFFFFFF).U16('y');
        img.resources = ResourceBlock(1045, u.Get());
        DocHolder doc;
        ASSERT_EQ(OpenBytes(WritePsd(img), doc.out()), 0);
        EXPECT_EQ(doc->alphaChannelCount, 1);
    }
}

TEST(PsdResources, VersionInfoNamesAreBounded) {
    FixtureImage img = Flat(3);
    BeWriter v;
    // In order: the version, the flag for real merged data, the writer's name of 2 units, the
    // reader's name of 1 unit and the file version 7. The last field can be found only if both
    // name lengths are counted in 16-bit units.
    v.U32(1).U8(1).U32(2).U16('P').U16('s').U32(1).U16('R').U32(7);
    img.resources = ResourceBlock(1057, v.Get());
    DocHolder doc;
    ASSERT_EQ(OpenBytes(WritePsd(img), doc.out()), 0);
    EXPECT_EQ(doc->hasVersionInfo, 1);
    EXPECT_EQ(doc->hasRealMergedData, 1);
    EXPECT_EQ(doc->writerNameLength, 2);
    EXPECT_EQ(doc->readerNameLength, 1);
    EXPECT_EQ(doc->fileVersion, 7u);
    BeWriter bad;
    // 0x40000000 units make 0x80000000 bytes, one more than a signed 32-bit integer can hold, so a
    // bound checked on the doubled number could be passed by wrapping. Unlike the channel names
    // above, a name that overruns here fails the whole open.
    bad.U32(1).U8(1).U32(0x40000000).U16('P');
    img.resources = ResourceBlock(1057, bad.Get());
    EXPECT_EQ(OpenBytes(WritePsd(img), doc.out()), file::PSD_ERR_OVERRUN);
}

TEST(PsdResources, DamagedSectionsAreRefused) {
    struct Case {
        const char* what;
        Bytes resources;
        std::int32_t status;
    };
    Bytes noSignature = ResourceBlock(1037, U32s({1}));
    noSignature[0] = 'X';
    Bytes tooLong = ResourceBlock(1037, U32s({1}));
    // The signature takes 4 bytes, the id 2 and the empty name 2, so the big-endian size fills
    // bytes 8 to 11 and this is its lowest byte.
    tooLong[11] = 0x40;  // data size 0x40 where 4 bytes follow
    const Bytes angle = ResourceBlock(1037, U32s({1}));
    const Case cases[] = {
        {"without 8BIM", noSignature, file::PSD_ERR_RESOURCE},
        {"size past the section", tooLong, file::PSD_ERR_OVERRUN},
        // Four bytes or more after the last block must be a block, as other
        // readers take them too; fewer are padding (below).
        {"four stray bytes after the last block", angle + Bytes{0, 0, 0, 0}, file::PSD_ERR_RESOURCE},
        {"a block header cut by the section's end", angle + Bytes{'8', 'B', 'I', 'M', 3, 0xED},
         file::PSD_ERR_OVERRUN},
        {"two bytes of padding", angle + Bytes{0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureImage img = Flat(3);
        img.resources = c.resources;
        // The recorder is shared by the whole process, so it is emptied here to make sure that the
        // padding message found below was written by this case.
        ClearLog();
        DocHolder doc;
        EXPECT_EQ(OpenBytes(WritePsd(img), doc.out()), c.status);
        if (c.status == 0) {
            EXPECT_EQ(doc->globalAngle, 1);
            EXPECT_NE(LogText().find("2 bytes of padding after the last image resource"), std::string::npos)
                << LogText();
        }
    }
}

// The component count must match the colour space, because it also selects the source colour and
// the row length in Jpeg.
struct JpegKind {
    J_COLOR_SPACE space;
    int components;
    bool progressive;
    bool noisy;  // noise below row 32 makes a stream of many 4096-byte chunks
};

// A JPEG of one colour (plus noise when asked): RGB (250, 20, 20), grey 90, or
// CMYK whose Adobe-convention values decode to pure red.
Bytes Jpeg(int width, int height, JpegKind kind = {JCS_RGB, 3, false, false}) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The error handler has to be in place before jpeg_create_compress, which already reports
    // through it. The standard handler ends the process on a fatal error, so a failing encoder
    // stops the test run instead of returning a bad stream.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer makes libjpeg allocate the output with malloc and enlarge it as
    // needed. The final pointer and size are stored when compression finishes.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = kind.components;
    cinfo.in_color_space = kind.space;
    // The defaults are derived from in_color_space, so that field must be set first. For CMYK they
    // also turn on the Adobe marker that the CMYK case depends on.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kind.noisy ? 100 : 95, TRUE);
    if (kind.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // Adobe stores CMYK inverted, with 255 meaning no ink. The values 255, 0, 0, 255 are therefore
    // no cyan, full magenta, full yellow and no black, which is pure red.
    const std::uint8_t rgb[3] = {250, 20, 20}, grey[1] = {90}, cmyk[4] = {255, 0, 0, 255};
    const std::uint8_t* colour = kind.components == 3 ? rgb : kind.components == 1 ? grey : cmyk;
    std::vector<unsigned char> row(std::size_t(width) * std::size_t(kind.components));
    unsigned seed = 1;
    while (cinfo.next_scanline < cinfo.image_height) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            // A fixed seed gives the same noise on each run, and unsigned arithmetic wraps by
            // definition. The top byte is used because the low bits of such a generator repeat
            // after short periods.
            seed = seed * 1103515245u + 12345u;
            // The first 32 rows stay flat so that the pixel tested in row 1 keeps its known colour
            // even in a noisy image. Images 8 rows high never reach the noise.
            row[i] = kind.noisy && cinfo.next_scanline >= 32 ? std::uint8_t(seed >> 24)
                                                             : colour[i % std::size_t(kind.components)];
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Destroying the compressor does not release the memory destination's buffer, so it is copied
    // here and then freed by hand.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Passing 0 as the declared size stands for the true size of the JPEG; other values let a case lie
// about it. The remaining header describes a 16 x 8 image of 24 bits: 16 * 3 = 48 bytes per row
// and 48 * 8 = 384 in total, whatever the JPEG really holds.
Bytes Thumbnail(std::uint32_t format, const Bytes& jpeg, std::uint32_t declared) {
    if (declared == 0) declared = std::uint32_t(jpeg.size());
    BeWriter t;
    t.U32(format).U32(16).U32(8).U32(48).U32(384).U32(declared).U16(24).U16(1).Raw(jpeg);
    return ResourceBlock(1036, t.Get());
}

TEST(PsdResources, Thumbnails) {
    const Bytes jpeg = Jpeg(16, 8);
    struct Case {
        const char* what;
        Bytes resource;
        std::int32_t status;
        std::uint32_t pixel;  // at (4, 1), within 6 per channel
    };
    const Bytes noisy = Jpeg(160, 128, {JCS_RGB, 3, true, true});
    // The size matters twice: the stream must span several 4096-byte chunks, and the loop below
    // recognises this case by its resource being larger than 3 * 4096.
    EXPECT_GT(noisy.size(), 3u * 4096);
    // The payload of the format 0 case is no JPEG, so its success shows that nothing tried to
    // decode it. Among the decoded cases, 0xFA1414 is (250, 20, 20) and 0x5A is grey 90.
    const Case cases[] = {
        {"format 0 is skipped", Thumbnail(0, Bytes(40, 0xAB), 40), 0, 0},
        {"decoded", Thumbnail(1, jpeg, std::uint32_t(jpeg.size())), 0, 0xFFFA1414u},
        {"many chunks, progressive", Thumbnail(1, noisy, std::uint32_t(noisy.size())), 0, 0xFFFA1414u},
        {"greyscale", Thumbnail(1, Jpeg(16, 8, {JCS_GRAYSCALE, 1, true, false}), 0), 0, 0xFF5A5A5Au},
        {"CMYK with the Adobe marker", Thumbnail(1, Jpeg(16, 8, {JCS_CMYK, 4, false, false}), 0), 0,
         0xFFFF0000u},
        {"JPEG cut in its header", Thumbnail(1, Bytes(jpeg.begin(), jpeg.begin() + 200), 200),
         file::PSD_ERR_THUMBNAIL, 0},
        {"JPEG cut in its scan",
         Thumbnail(1, Bytes(jpeg.begin(), jpeg.end() - 30), std::uint32_t(jpeg.size() - 30)),
         file::PSD_ERR_THUMBNAIL, 0},
        {"size past the resource", Thumbnail(1, jpeg, std::uint32_t(jpeg.size()) + 1000),
         file::PSD_ERR_THUMBNAIL, 0},
        {"not a JPEG", Thumbnail(1, Bytes(64, 0x11), 64), file::PSD_ERR_THUMBNAIL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureImage img = Flat(3);
        img.resources = c.resource;
        DocHolder doc;
        ASSERT_EQ(OpenBytes(WritePsd(img), doc.out()), c.status);
        // A refused file leaves no document to look at, so the checks below must not run.
        if (c.status != 0) continue;
        EXPECT_EQ(doc->hasThumbnail, 1);
        // This width comes from the resource header and stays 16 for the 160-pixel JPEG too; the
        // decoded width is a separate field.
        EXPECT_EQ(doc->thumbnailWidth, 16u);
        if (doc->thumbnailFormat == 0) {
            EXPECT_EQ(doc->thumbnailPixels, nullptr);
            continue;
        }
        ASSERT_NE(doc->thumbnailPixels, nullptr);
        const int w = doc->thumbnailPixelWidth;
        EXPECT_EQ(w, c.resource.size() > 3 * 4096 ? 160 : 16);
        const std::uint32_t p = doc->thumbnailPixels[w * 1 + 4];
        EXPECT_EQ(p >> 24, 0xFFu);
        // JPEG is lossy, so the colour bytes may differ by up to 6, while alpha is checked exactly
        // above.
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(int((p >> shift) & 255), int((c.pixel >> shift) & 255), 6) << shift;
    }
}

TEST(PsdMerged, FlatFilesGetOneLayerOfTheMergedImage) {
    struct Case {
        int channels;
        std::uint32_t first;  // merged pixel 0
        int lastId;           // id of the synthetic layer's last channel
    };
    // Planes hold 1.., 11.., 21.., 31..: with four channels the fourth is the transparency.
    const Case cases[] = {{3, 0xFF010B15u, 2}, {4, 0x1F010B15u, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        DocHolder doc;
        ASSERT_EQ(OpenBytes(WritePsd(Flat(c.channels)), doc.out()), 0);
        EXPECT_EQ(doc->mergedPixels[0], c.first);
        ASSERT_EQ(doc->layerCount, 1);
        const file::PsdLayerRecord& r = doc->layers[0];
        EXPECT_STREQ(r.name, "");
        EXPECT_EQ(r.width, 2);
        EXPECT_EQ(r.height, 2);
        EXPECT_EQ(r.opacity, 255);
        EXPECT_EQ(r.visible, 1);
        ASSERT_EQ(r.channelCount, c.channels);
        EXPECT_EQ(r.channelInfo[c.channels - 1].id, c.lastId);
        // The 16 bytes are the four pixels at 4 bytes each.
        EXPECT_EQ(std::memcmp(r.pixels, doc->mergedPixels, 16), 0);
    }
    // A layer block that holds no records also leaves the merged image as the one layer.
    FixtureImage empty = Flat(3);
    empty.writeLayers = true;
    DocHolder doc;
    ASSERT_EQ(OpenBytes(WritePsd(empty), doc.out()), 0);
    ASSERT_EQ(doc->layerCount, 1);
    EXPECT_EQ(doc->layers[0].pixels[0], 0xFF010B15u);
}

TEST(PsdMerged, EveryCompressionAndTheFaults) {
    // The compression may change the stored bytes but not the result, so all four codes must give
    // the same last pixel.
    for (int compression : {0, 1, 2, 3}) {
        FixtureImage img = Flat(3);
        img.mergedCompression = compression;
        DocHolder doc;
        ASSERT_EQ(OpenBytes(WritePsd(img), doc.out()), 0) << compression;
        EXPECT_EQ(doc->mergedPixels[3], 0xFF040E18u);
    }
    struct Case {
        const char* what;
        FixtureImage img;
        std::int32_t status;
    };
    FixtureImage badCompression = Flat(3);
    badCompression.mergedCompression = 4;
    FixtureImage oneChannelRgb = Flat(1);  // colour planes missing: read as 0, never past the buffer
    Case cases[] = {{"compression 4", badCompression, file::PSD_ERR_COMPRESSION},
                    {"RGB with one channel", oneChannelRgb, 0}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocHolder doc;
        ASSERT_EQ(OpenBytes(WritePsd(c.img), doc.out()), c.status);
        if (c.status == 0) {
            // Red is the one plane present, with 1 as its first sample; green and blue are 0.
            EXPECT_EQ(doc->mergedPixels[0], 0xFF010000u);
        }
    }
    // Run-length counts past the end of the file.
    FixtureImage rle = Flat(3);
    rle.mergedCompression = 1;
    Bytes bytes = WritePsd(rle);
    // Run-length rows need all the bytes their counts promise, so this loss is an error, unlike
    // the raw case below.
    bytes.resize(bytes.size() - 4);
    DocHolder doc;
    EXPECT_EQ(OpenBytes(bytes, doc.out()), file::PSD_ERR_OVERRUN);
    // Raw data cut short is read as far as it goes.
    Bytes raw = WritePsd(Flat(3));
    raw.resize(raw.size() - 5);
    EXPECT_EQ(OpenBytes(raw, doc.out()), 0);
}

// Each pixel goes from index to palette entry, and an index without a usable entry becomes
// 0x00FFFFFF, transparent white. Resource 1046 limits how many entries count, so with 2 of them
// index 3 is lost as well. A limit of 200 on a palette of 4 changes nothing. Resource 1047 names
// one index as transparent, here index 1.
TEST(PsdMerged, IndexedColour) {
    struct Case {
        const char* what;
        Bytes resources;
        std::uint32_t pixels[4];
    };
    BeWriter count200, count2, transparent1;
    count200.U16(200);
    count2.U16(2);
    transparent1.U16(1);
    // The palette is stored by plane: 10 to 13, then 20 to 23, then 30 to 33. Entry 0 is thus (10,
    // 20, 30), or 0x0A141E, and entry 3 is (13, 23, 33), or 0x0D1721.
    const std::uint32_t c0 = 0xFF0A141Eu, c1 = 0xFF0B151Fu, c3 = 0xFF0D1721u;
    const Case cases[] = {
        {"without 1046 and 1047 every entry is a colour", {}, {c0, c1, 0x00FFFFFFu, c3}},
        {"1046 past the palette", ResourceBlock(1046, count200.Get()), {c0, c1, 0x00FFFFFFu, c3}},
        {"1046 of 2", ResourceBlock(1046, count2.Get()), {c0, c1, 0x00FFFFFFu, 0x00FFFFFFu}},
        {"1047 index 1", ResourceBlock(1047, transparent1.Get()), {c0, 0x00FFFFFFu, 0x00FFFFFFu, c3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureImage img = Flat(1, 2);
        // A palette of 4 entries; index 9 lies past it.
        for (int plane = 0; plane < 3; ++plane)
            for (int i = 0; i < 4; ++i) img.colorModeData.push_back(std::uint8_t(10 + i + plane * 10));
        img.merged = {Bytes{0, 1, 9, 3}};
        img.resources = c.resources;
        // Layers of an indexed image (Photoshop itself writes none) convert the same way.
        img.writeLayers = true;
        FixtureLayer l;
        l.name = "idx";
        l.bottom = 2;
        l.right = 2;
        l.compression = 1;
        l.channels = {{0, Bytes{0, 1, 9, 3}}};
        // The checks look at the second of two equal layers, so conversion has to work beyond the
        // first one.
        img.layers = {l, l};
        DocHolder doc;
        ASSERT_EQ(OpenBytes(WritePsd(img), doc.out()), 0);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(doc->mergedPixels[i], c.pixels[i]) << i;
            EXPECT_EQ(doc->layers[1].pixels[i], c.pixels[i]) << i;
        }
    }
}

}  // namespace
