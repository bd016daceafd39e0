// Header, colour-mode data, reading primitives, colour conversions and opening
// by path and through streams.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Core/Base/FrameStream.h"
#include "Core/Base/MainLog.h"
#include "Core/Base/MemoryStream.h"
#include "Core/Base/String.h"
#include "Core/File/PsdColor.h"
#include "Core/File/PsdInternal.h"
#include "Core/File/PsdReader.h"
#include "Tests/Core/File/Psd/PsdTestUtil.h"
#include "Tests/Support/PsdFixtureWriter.h"
#include "Tests/Support/TempFolder.h"

namespace {

using namespace psdtest;

// Writes the 26 header bytes with no check of the values, so that bad ones can be tested. Height
// comes before width, as in the file.
Bytes Header(std::uint16_t version, std::uint16_t channels, std::uint32_t h, std::uint32_t w,
             std::uint16_t depth, std::uint16_t mode) {
    BeWriter b;
    b.Key("8BPS").U16(version).Zeros(6).U16(channels).U32(h).U32(w).U16(depth).U16(mode);
    return b.Get();
}

// Adds zero lengths for colour data, resources and layers, then compression 0 for the merged image
// without any samples.
Bytes WithEmptySections(Bytes b) {
    BeWriter w;
    w.Raw(b).U32(0).U32(0).U32(0).U16(0);
    return w.Get();
}

TEST(PsdReader, HeadersAreCheckedInOrder) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::int32_t status;
    };
    // Each case breaks one thing in an otherwise valid header, so the status shows which check
    // caught it. The depth case also has a bad mode: the answer must be the depth, which is
    // checked first.
    Bytes notPsd = Header(1, 3, 4, 4, 8, 3);
    notPsd[0] = 'X';
    Bytes short25 = Header(1, 3, 4, 4, 8, 3);
    // One byte less than a full header.
    short25.pop_back();
    const Case cases[] = {
        {"empty file", {}, file::PSD_ERR_SHORT},
        {"25 bytes", short25, file::PSD_ERR_SHORT},
        {"signature", notPsd, file::PSD_ERR_SIGNATURE},
        {"version 2", Header(2, 3, 4, 4, 8, 3), file::PSD_ERR_VERSION},
        {"depth 32 with a bad mode too", Header(1, 3, 4, 4, 32, 6), file::PSD_ERR_DEPTH},
        {"mode 5", Header(1, 3, 4, 4, 8, 5), file::PSD_ERR_COLOR_MODE},
        {"mode 10", Header(1, 3, 4, 4, 8, 10), file::PSD_ERR_COLOR_MODE},
        {"width 0", Header(1, 3, 4, 0, 8, 3), file::PSD_ERR_SIZE},
        {"height 30001", Header(1, 3, 30001, 4, 8, 3), file::PSD_ERR_SIZE},
        {"width 0x80000000", Header(1, 3, 4, 0x80000000u, 8, 3), file::PSD_ERR_SIZE},
        {"no channels", Header(1, 0, 4, 4, 8, 3), file::PSD_ERR_CHANNELS},
        {"57 channels", Header(1, 57, 4, 4, 8, 3), file::PSD_ERR_CHANNELS},
        {"30000 square with no data", WithEmptySections(Header(1, 3, 30000, 30000, 8, 3)),
         file::PSD_ERR_TOO_LARGE},
        {"smallest valid", WithEmptySections(Header(1, 1, 1, 1, 8, 1)), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocHolder doc;
        EXPECT_EQ(OpenBytes(c.bytes, doc.out()), c.status);
        EXPECT_EQ(doc.get() == nullptr, c.status != 0);
    }
}

TEST(PsdReader, NullArgumentsAndMissingFiles) {
    // Starts from a pointer that is not null, so the check below can tell that a failed open
    // clears it.
    file::PsdDocument* doc = reinterpret_cast<file::PsdDocument*>(1);
    EXPECT_EQ(file::PsdOpen(nullptr, "x.psd"), file::PSD_ERR_NULL);
    EXPECT_EQ(file::PsdOpen(&doc, nullptr), file::PSD_ERR_OPEN);
    EXPECT_EQ(doc, nullptr);
    EXPECT_EQ(file::PsdOpen(&doc, "/nonexistent/x.psd"), file::PSD_ERR_OPEN);
    EXPECT_EQ(file::PsdFree(nullptr), file::PSD_ERR_NULL);
}

TEST(PsdReader, PaletteFromColourModeData) {
    // Runs with 768 bytes of colour data and with 770. The palette takes the first 768 and the
    // surplus must be skipped.
    for (int extra : {0, 2}) {
        FixtureImage img;
        img.mode = 2;
        img.channels = 1;
        img.width = 2;
        img.height = 1;
        // The palette is stored by plane: 256 reds, then the greens, then the blues. Entry 3 is
        // therefore 3, 13, 23, which is 0x030D17.
        for (int plane = 0; plane < 3; ++plane)
            for (int i = 0; i < 256; ++i) img.colorModeData.push_back(std::uint8_t(i + plane * 10));
        img.colorModeData.resize(img.colorModeData.size() + std::size_t(extra), 0xEE);
        BeWriter angle;
        angle.U32(120);
        // Resource 1037 is the global lighting angle.
        img.resources = ResourceBlock(1037, angle.Get());
        img.writeLayers = false;
        img.merged = {Bytes{3, 255}};
        DocHolder doc;
        ASSERT_EQ(OpenBytes(WritePsd(img), doc.out()), 0);
        EXPECT_EQ(doc->paletteCount, 256);
        EXPECT_EQ(doc->palette[3], 0xFF030D17u);
        EXPECT_EQ(doc->globalAngle, 120);  // the next section starts where it should
        // The merged sample is the index 3, so the pixel takes that palette colour.
        EXPECT_EQ(doc->mergedPixels[0], 0xFF030D17u);
    }
}

// Reads through a document set up by hand over a memory stream.
struct RawDoc {
    explicit RawDoc(const Bytes& bytes) : stream(bytes.data(), std::uint32_t(bytes.size())) {
        // Zeroed memory starts the document with an empty read buffer at position 0. Only the
        // stream and the file size need setting by hand.
        doc = static_cast<file::PsdDocument*>(std::calloc(1, sizeof(file::PsdDocument)));
        doc->file = &stream;
        doc->fileSize = std::int32_t(bytes.size());
    }
    ~RawDoc() {
        // The file is closed while the stream still exists, as members are destroyed after this
        // body. The document comes from calloc and so goes back through free.
        file::PsdCloseFile(doc);
        std::free(doc);
    }
    base::MemoryStream stream;
    file::PsdDocument* doc;
};

TEST(PsdReader, BufferedReadsAndSkips) {
    Bytes bytes(10000);
    // The i / 256 term shifts each page of 256 bytes. Without it the pattern would repeat every
    // 256 bytes and hide an offset wrong by a multiple of that.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 7 + i / 256);
    RawDoc raw(bytes);
    file::PsdDocument* doc = raw.doc;
    Bytes small(3996);
    ASSERT_EQ(file::PsdReadBytes(doc, small.data(), 3996), 3996);
    // The first read filled a buffer of 4096 bytes and used 3996 of them.
    EXPECT_EQ(doc->readBufferFill - doc->readBufferPos, 100);
    Bytes big(5000);
    // Takes the 100 buffered bytes and then 4900 from the stream. Had those gone through the
    // 4096-byte buffer, 3292 would be left in it; the check that it is empty shows they were read
    // directly.
    ASSERT_EQ(file::PsdReadBytes(doc, big.data(), 5000), 5000);
    EXPECT_EQ(doc->readBufferFill, doc->readBufferPos);
    EXPECT_TRUE(std::equal(big.begin(), big.end(), bytes.begin() + 3996));
    EXPECT_EQ(doc->position, 8996);
    EXPECT_EQ(file::PsdSkip(doc, 0), 0);
    EXPECT_EQ(file::PsdSkip(doc, 4), 4);
    EXPECT_EQ(file::PsdReadByte(doc), bytes[9000]);
    // Skips and reads stop at the end of the file.
    EXPECT_EQ(file::PsdSkip(doc, 100000), 999);
    EXPECT_EQ(doc->position, 10000);
    EXPECT_EQ(file::PsdReadU32(doc), 0u);
    EXPECT_EQ(file::PsdReadBytes(doc, small.data(), 10), 0);
    EXPECT_EQ(doc->position, 10000);
}

TEST(PsdReader, ValueReadersAreBigEndianAndZeroWhenShort) {
    BeWriter w;
    // 15 bytes in all. 0x3FF80000 followed by zero is the big-endian double 1.5, and the last byte
    // is half of a 16-bit value.
    w.U16(0xABCD).U32(0x01020304).U32(0x3FF80000).U32(0).U8(0x7);
    RawDoc raw(w.Get());
    EXPECT_EQ(file::PsdReadU16(raw.doc), 0xABCD);
    EXPECT_EQ(file::PsdReadU32(raw.doc), 0x01020304u);
    EXPECT_EQ(file::PsdReadDouble(raw.doc), 1.5);
    EXPECT_EQ(file::PsdReadU16(raw.doc), 0);  // one byte left: consumed, yields 0
    EXPECT_EQ(raw.doc->position, 15);
}

TEST(PsdReader, ColourRecordsAndBlendKeys) {
    auto color = [](std::int16_t space, std::uint16_t c0, std::uint16_t c1, std::uint16_t c2,
                    std::uint16_t c3) {
        BeWriter w;
        w.U16(std::uint16_t(space)).U16(c0).U16(c1).U16(c2).U16(c3);
        RawDoc raw(w.Get());
        return file::PsdReadColor(raw.doc);
    };
    // Components have 16 bits and only the upper byte is used: 0x1200 gives 0x12.
    EXPECT_EQ(color(0, 0x1200, 0x3400, 0x5600, 0), 0xFF123456u);
    EXPECT_EQ(color(2, 0, 0, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(color(4, 0, 0, 0, 0), 0x00FFFFFFu);
    EXPECT_EQ(color(8, 0, 0, 0, 0), 0x00FFFFFFu);
    EXPECT_EQ(color(1, 0, 0, 0x6400, 0), 0xFFFFFFFFu);  // no saturation, lightness 1
    std::int16_t c[4] = {0, 0, 0, 0};
    std::uint32_t out = 0;
    EXPECT_EQ(file::PsdColorToArgb(5, c, &out), file::PSD_ERR_COLOR_SPACE);
    EXPECT_EQ(file::PsdHslToArgb(0, 1.0, 0.5), 0xFFFF0000u);
    EXPECT_EQ(file::PsdHslToArgb(120, 1.0, 0.5), 0xFF00FF00u);
    EXPECT_EQ(file::PsdCmykToArgb(0, 0, 0, 1), 0xFF000000u);
    EXPECT_EQ(file::PsdLabToArgb(255, 100, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(file::PsdLabToArgb(0x80, 0, 0, 0), 0x80000000u);
    EXPECT_EQ(file::PsdBlendModeFromKey(file::PsdKey("norm")), 0);
    // An unknown key gives the same result as "norm", so a caller cannot tell them apart by the
    // value.
    EXPECT_EQ(file::PsdBlendModeFromKey(file::PsdKey("zzzz")), 0);
    EXPECT_EQ(file::PsdBlendModeFromKey(file::PsdKey("pass")), 23);
    // Keys have four characters, so the trailing space belongs to this one.
    EXPECT_EQ(file::PsdBlendModeFromKey(file::PsdKey("lum ")), 22);
}

// Two equal layers of colour 10, 20, 30 without a transparency channel, so their pixels must come
// out opaque as 0xFF0A141E. The merged image has other values, 1, 2, 3, so the two cannot be
// confused.
Bytes SmallLayered() {
    FixtureImage img;
    img.width = 3;
    img.height = 2;
    FixtureLayer l;
    l.name = "a";
    l.bottom = 2;
    l.right = 3;
    l.compression = 1;
    l.channels = {{0, Bytes(6, 10)}, {1, Bytes(6, 20)}, {2, Bytes(6, 30)}};
    img.layers = {l, l};
    img.merged = {Bytes(6, 1), Bytes(6, 2), Bytes(6, 3)};
    img.mergedCompression = 1;
    return WritePsd(img);
}

// A file inside a pack is a window of a larger stream; a file on disk opens by path.
TEST(PsdReader, OpensThroughAFrameStreamAndByPath) {
    const Bytes psd = SmallLayered();
    BeWriter packWriter;
    // Puts 777 bytes before the document and 333 after it. Positions and the file size must count
    // from the window, not from the start of the pack.
    packWriter.Raw(Bytes(777, 0xCC)).Raw(psd).Raw(Bytes(333, 0xDD));
    const Bytes& pack = packWriter.Get();
    auto* inner = new base::MemoryStream(pack.data(), std::uint32_t(pack.size()));
    base::FrameStream frame(inner, true, 777, std::uint32_t(psd.size()));
    DocHolder framed;
    ASSERT_EQ(file::PsdOpenStream(framed.out(), &frame), 0);
    EXPECT_EQ(framed->layers[1].pixels[5], 0xFF0A141Eu);
    EXPECT_EQ(framed->mergedPixels[0], 0xFF010203u);
    // The caller's stream must not stay attached to the document once it is open.
    EXPECT_EQ(framed->file, nullptr);

    const testsupport::TempFolder temp("psd-path");
    const std::string folder = temp.String();
    const std::string path = folder + "/small.psd";
    ASSERT_TRUE(WriteWholeFile(path, psd));
    DocHolder byPath;
    ASSERT_EQ(file::PsdOpen(byPath.out(), path.c_str()), 0);
    EXPECT_EQ(byPath->layers[1].pixels[5], 0xFF0A141Eu);
    EXPECT_EQ(byPath->stage, 5);
}

TEST(PsdReader, RunLengthRowsStayInsideTheirBounds) {
    struct Case {
        Bytes packed;
        int rows, rowBytes;
        std::int32_t status;
        Bytes out;
    };
    // Each row has a big-endian 16-bit count in front of all the data. A header n up to 127 copies
    // n + 1 bytes and one above 128 repeats the next byte 257 - n times: 0x02 copies three and
    // 0xFE repeats 0x44 three times. In the two-row case the second row starts where the first
    // count says, not where the cut literal stopped.
    const Case cases[] = {
        {{0, 6, 0x02, 0x41, 0x42, 0x43, 0xFE, 0x44}, 1, 6, 0, {0x41, 0x42, 0x43, 0x44, 0x44, 0x44}},
        {{0, 2, 0x80, 0xFF, 0x09}, 1, 3, 0, {0, 0, 0}},  // 128 is a no-op; a run header without its byte
        {{0, 2, 0x81, 0x07}, 1, 4, 0, {7, 7, 7, 7}},     // a run of 128 cut at the row
        {{0, 4, 0, 2, 0x05, 1, 2, 3, 0x00, 9},
         2,
         2,
         0,
         {1, 2, 9, 0}},                                          // a literal of 6 cut at the data and the row
        {{0, 9, 0x00, 1}, 1, 2, file::PSD_ERR_OVERRUN, {0, 0}},  // a row count past the data
        {{0}, 1, 2, file::PSD_ERR_OVERRUN, {0, 0}},              // the count table itself missing
    };
    for (const Case& c : cases) {
        // Zeroed first, since bytes that a short row does not reach are expected to stay 0.
        Bytes out(c.out.size(), 0);
        EXPECT_EQ(file::PsdDecodeRle(c.packed.data(), std::int64_t(c.packed.size()), out.data(), c.rows,
                                     c.rowBytes),
                  c.status);
        if (c.status == 0) {
            EXPECT_EQ(out, c.out);
        }
    }
}

TEST(PsdReader, PredictionUndoesWholeRowsOnly) {
    // Packs the bytes as plain zip, method 2, so that the differences below are stored as given.
    // The first two bytes, the method number, are dropped to leave the bare zlib stream.
    auto deflate = [](const Bytes& data) {
        Bytes channel = EncodeChannel(data, 2, 1, std::int64_t(data.size()), 8);
        return Bytes(channel.begin() + 2, channel.end());
    };
    Bytes packed = deflate({0x10, 0x01, 0x01, 0x01});
    Bytes out(4);
    ASSERT_EQ(file::PsdInflatePredicted(packed.data(), std::int32_t(packed.size()), out.data(), 4, 4, 8), 0);
    // Each byte adds to its left neighbour: 0x10, then 0x11, 0x12, 0x13.
    EXPECT_EQ(out, (Bytes{0x10, 0x11, 0x12, 0x13}));
    // 16-bit samples with a carry; a capacity of 7 bytes holds one whole row of 2 samples.
    packed = deflate({0x00, 0xF0, 0x00, 0x20, 0x00, 0x01, 0x00});
    Bytes wide(7);
    ASSERT_EQ(file::PsdInflatePredicted(packed.data(), std::int32_t(packed.size()), wide.data(), 7, 2, 16),
              0);
    // 0x00F0 + 0x0020 = 0x0110, so the sum carries into the upper byte. The three bytes behind the
    // whole row stay as inflated.
    EXPECT_EQ(wide, (Bytes{0x00, 0xF0, 0x01, 0x10, 0x00, 0x01, 0x00}));
    Bytes junk = {1, 2, 3};
    EXPECT_EQ(file::PsdInflate(junk.data(), 3, out.data(), 4), file::PSD_ERR_INFLATE);
}

}  // namespace

namespace {

TEST(PsdReader, RefusedFilesAreLogged) {
    const testsupport::TempFolder temp("psd-log");
    const std::string folder = temp.String();
    const std::string logPath = folder + "/log.html";
    // The log is shared by the whole process, so this test adds a file of its own to read back.
    auto* log = base::MainLog::GetInstance();
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->AddHtmlFile(base::ToWide(base::ENCODING_UTF8, logPath)), RESULT_OK);
    psdtest::BeWriter w;
    // A bare header whose only fault is the depth of 32.
    w.Key("8BPS").U16(1).Zeros(6).U16(3).U32(4).U32(4).U16(32).U16(3);
    psdtest::DocHolder doc;
    EXPECT_EQ(psdtest::OpenBytes(w.Get(), doc.out()), file::PSD_ERR_DEPTH);
    // The writers are closed before the file is read, so that buffered text is on disk.
    log->CloseWriters();
    const auto bytes = psdtest::ReadWholeFile(logPath);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("unsupported depth"), std::string::npos);
    // -18 is the number behind PSD_ERR_DEPTH; changing that constant breaks this line.
    EXPECT_NE(text.find("status -18"), std::string::npos);
}

}  // namespace
