// Fill, effect and pattern blocks of files written by other programs, as
// python3-psd-tools reads them; and files in the forms other readers open,
// made by the fixture writer, read the same way.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "Core/File/PsdAdjustments.h"
#include "Core/File/PsdFills.h"
#include "Core/File/PsdLayerEffects.h"
#include "Core/File/PsdReader.h"
#include "Tests/Core/File/Psd/PsdTestUtil.h"
#include "Tests/Support/PsdFixtureWriter.h"
#include "Tests/Support/TempFolder.h"

namespace {

using psdtest::DocHolder;

// Searches the two parallel arrays and returns the first block of the type, or null if the layer
// has none. The result is untyped, so the caller must cast it to the struct that belongs to the
// type it asked for.
const void* Info(const file::PsdLayerRecord& r, std::int32_t type) {
    for (std::int32_t i = 0; i < r.infoCount; ++i)
        if (r.infoTypes[i] == type) return r.infoData[i];
    return nullptr;
}

// Compares one dump line with the document; returns false for a kind of line it does not know.
bool Compare(const file::PsdDocument* doc, const std::string& line) {
    // A line holds the kind, an index and then fields in a fixed order for that kind, separated by
    // blanks. The reads below must keep the order in which the script prints them.
    std::istringstream words(line);
    std::string kind;
    int index = 0;
    words >> kind >> index;
    SCOPED_TRACE(line);
    // Patterns belong to the document, so the index counts in its pattern list; for the other
    // kinds it is a layer index.
    if (kind == "pattern") {
        int mode, top, left, bottom, right;
        std::string crc;
        words >> mode >> top >> left >> bottom >> right >> crc;
        // Checked before the array is touched. The line still counts as known, so the result is
        // true and the failure is reported once.
        if (index >= doc->patternCount) {
            ADD_FAILURE() << "pattern " << index << " of " << doc->patternCount;
            return true;
        }
        const file::PsdPattern& p = doc->patterns[index];
        EXPECT_EQ(p.mode, mode);
        EXPECT_EQ(p.boundsTop, top);
        EXPECT_EQ(p.boundsLeft, left);
        EXPECT_EQ(p.boundsBottom, bottom);
        EXPECT_EQ(p.boundsRight, right);
        // The sizes are stored apart from the bounds and must agree with them.
        EXPECT_EQ(p.patternHeight, bottom - top);
        EXPECT_EQ(p.patternWidth, right - left);
        // The first plane is red (RGB) or grey, stored unconverted in the pixels.
        if (doc->depth == 8 && (mode == 1 || mode == 3) && p.patternPixels) {
            std::vector<std::uint8_t> plane(std::size_t(p.patternWidth) * std::size_t(p.patternHeight));
            // Takes bits 16 to 23 of the pixel: 0xFF336699 shifted by 16 is 0xFF33, and the cast
            // keeps 0x33.
            for (std::size_t i = 0; i < plane.size(); ++i) plane[i] = std::uint8_t(p.patternPixels[i] >> 16);
            // The dump has only a checksum of the plane, in hexadecimal, so a mismatch tells that
            // some byte differs but not which one.
            EXPECT_EQ(std::uint32_t(::crc32(0, plane.data(), uInt(plane.size()))),
                      std::stoul(crc, nullptr, 16));
        }
        return true;
    }
    // Guards the layer access that the remaining kinds share.
    if (index >= doc->layerCount) {
        ADD_FAILURE() << "record " << index << " of " << doc->layerCount;
        return true;
    }
    const file::PsdLayerRecord& r = doc->layers[index];
    if (kind == "solid") {
        int red, green, blue;
        words >> red >> green >> blue;
        auto* fill = static_cast<const file::PsdSolidColor*>(Info(r, file::PSD_INFO_SOLID_COLOR));
        // The comma makes the function return true after the failure is recorded: the kind is
        // known, only the block is absent.
        if (!fill) return ADD_FAILURE() << "no solid fill", true;
        // The layer's kind must match the block it holds, here and in the branches below.
        EXPECT_EQ(r.kind, 3);
        // Packs the colour behind a full alpha byte: 10, 20, 30 gives 0xFF0A141E.
        EXPECT_EQ(fill->color, 0xFF000000u | std::uint32_t((red & 255) << 16) |
                                   std::uint32_t((green & 255) << 8) | std::uint32_t(blue & 255));
        return true;
    }
    if (kind == "patternfill") {
        std::string id;
        words >> id;
        auto* fill = static_cast<const file::PsdPatternFill*>(Info(r, file::PSD_INFO_PATTERN_FILL));
        if (!fill) return ADD_FAILURE() << "no pattern fill", true;
        EXPECT_EQ(r.kind, 19);
        EXPECT_EQ(std::string(fill->pattern.patternRefId), id);
        // The dump has no name to compare with, so it is only checked that one was read.
        EXPECT_GT(fill->pattern.patternNameLength, 0);
        return true;
    }
    if (kind == "gradientmap") {
        int version, colours, opacities;
        std::string method;
        words >> version >> method >> colours >> opacities;
        auto* map = static_cast<const file::PsdGradientMap*>(Info(r, file::PSD_INFO_GRADIENT_MAP));
        if (!map) return ADD_FAILURE() << "no gradient map", true;
        EXPECT_EQ(r.kind, 16);
        EXPECT_EQ(map->version, version);
        // The method is printed in hexadecimal, unlike the counts after it.
        EXPECT_EQ(map->method, std::uint32_t(std::stoul(method, nullptr, 16)));
        EXPECT_EQ(map->colorStopCount, colours);
        EXPECT_EQ(map->transparencyStopCount, opacities);
        return true;
    }
    if (kind == "photofilter") {
        int version, density, luminosity, space;
        words >> version >> density >> luminosity >> space;
        auto* filter = static_cast<const file::PsdPhotoFilter*>(Info(r, file::PSD_INFO_PHOTO_FILTER));
        if (!filter) return ADD_FAILURE() << "no photo filter", true;
        EXPECT_EQ(r.kind, 17);
        EXPECT_EQ(filter->version, version);
        EXPECT_EQ(filter->density, density);
        EXPECT_EQ(filter->preserveLuminosity, luminosity);
        // For other colour spaces the colour is not compared, only the fields above.
        if (space == 0) {  // RGB: the first byte of each 16-bit component
            std::uint32_t red, green, blue;
            words >> red >> green >> blue;
            // The components 0xFF00, 0x8000 and 0x1000 give 0xFFFF8010.
            EXPECT_EQ(filter->colorRecord, 0xFF000000u | (red >> 8) << 16 | (green >> 8) << 8 | (blue >> 8));
        }
        return true;
    }
    if (kind == "effects") {
        int count, master, glowOpacity;
        words >> count >> master >> glowOpacity;
        auto* fx = static_cast<const file::PsdLayerEffects*>(Info(r, file::PSD_INFO_EFFECTS2));
        if (!fx) return ADD_FAILURE() << "no lfx2 effects", true;
        EXPECT_EQ(fx->effectCount, count);
        EXPECT_EQ(fx->masterSwitch, master);
        // A negative opacity in the dump means there is no outer glow value to compare.
        if (glowOpacity >= 0) {
            EXPECT_EQ(fx->effectRead[file::PSD_FX_OUTER_GLOW], 1);
            EXPECT_EQ(fx->outerGlow.opacity, glowOpacity);
        }
        return true;
    }
    // The callers expect true, so a new kind of line in the script fails until a branch is added
    // for it.
    return false;
}

// Runs the dump script over each sample file and compares line by line. Files of depth 32 and
// those the script fails on are passed over, so the totals at the end prove that enough was
// compared.
TEST(PsdBlocksInterop, FillsEffectsAndPatternsAgreeWithPsdTools) {
    std::vector<std::string> files;
    std::error_code ec;
    // The error code keeps a missing folder from throwing: the loop is then not entered, the list
    // stays empty and the test is skipped.
    for (auto it = std::filesystem::recursive_directory_iterator(psdtest::InteropDir() + "/psd", ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".psd") files.push_back(it->path().string());
    if (files.empty()) GTEST_SKIP() << "no interoperability files";
    if (!psdtest::HavePsdTools()) GTEST_SKIP() << "python3-psd-tools is not installed";
    // Directory order is not fixed; sorting gives the same sequence on each run.
    std::sort(files.begin(), files.end());
    const std::string script = psdtest::SourceDir() + "/Tests/Core/File/Psd/psd_tools_blocks.py";
    int patterns = 0, fills = 0, effects = 0;
    for (const std::string& path : files) {
        if (psdtest::FileDepth(path) == 32) continue;
        SCOPED_TRACE(path);
        int code = 0;
        const std::string dump =
            psdtest::RunCommand("/usr/bin/python3 '" + script + "' '" + path + "' 2>/dev/null", &code);
        if (code != 0) continue;  // a file psd-tools itself cannot read
        DocHolder doc;
        ASSERT_EQ(file::PsdOpen(doc.out(), path.c_str()), 0);
        std::istringstream lines(dump);
        std::string line;
        int seenPatterns = 0;
        while (std::getline(lines, line)) {
            EXPECT_TRUE(Compare(doc.get(), line)) << line;
            // The blank in the prefix keeps patternfill lines out of this count; they are counted
            // as fills.
            patterns += line.rfind("pattern ", 0) == 0;
            seenPatterns += line.rfind("pattern ", 0) == 0;
            fills += line.rfind("solid", 0) == 0 || line.rfind("patternfill", 0) == 0;
            effects += line.rfind("effects", 0) == 0;
        }
        // Compare sees only what the dump lists, so this is what catches a pattern that the
        // document has and the dump lacks.
        EXPECT_EQ(doc->patternCount, seenPatterns);
    }
    // Without these totals the test would pass even if the dumps were empty.
    EXPECT_GT(patterns, 5);
    EXPECT_GT(fills, 5);
    EXPECT_GT(effects, 5);
}

namespace fx = psdtest;

// A 6 x 4 RGB layer at the origin, run-length coded so that every channel's
// rows must match the rectangle it is read with.
fx::FixtureLayer Layer6x4(const char* name) {
    fx::FixtureLayer l;
    l.name = name;
    l.bottom = 4;
    l.right = 6;
    l.compression = 1;
    // Channel -1 is the alpha plane and is fully opaque. The colours rise by 9 for each pixel and
    // start 40 apart, so that swapped channels or shifted rows show: the last pixel of channel 1
    // is 23 * 9 + 40 = 247, that of channel 2 is 287, which wraps to 31.
    for (std::int16_t id : {-1, 0, 1, 2}) {
        fx::Bytes plane;
        for (int i = 0; i < 24; ++i) plane.push_back(std::uint8_t(id == -1 ? 255 : (i * 9 + id * 40) & 0xFF));
        l.channels.push_back({id, plane});
    }
    return l;
}

// A plane of distinct steps for masks, modulo 256: size 6 with seed 30 gives 30, 37 and so on up
// to 65.
fx::Bytes Plane(std::size_t size, std::uint8_t seed) {
    fx::Bytes plane;
    for (std::size_t i = 0; i < size; ++i) plane.push_back(std::uint8_t(seed + i * 7));
    return plane;
}

// Files in forms that other readers open, each with the part this reader used
// to refuse: the document opens, its layers agree with psd-tools (rectangles,
// pixels, masks) and so do its blocks.
TEST(PsdBlocksInterop, FilesOtherReadersOpenAreReadAsTheyReadThem) {
    if (!psdtest::HavePsdTools()) GTEST_SKIP() << "python3-psd-tools is not installed";
    const testsupport::TempFolder temp("psd-other-readers");
    const std::string script = psdtest::SourceDir() + "/Tests/Core/File/Psd/psd_tools_blocks.py";
    // build fills in the image before it is written, and check looks at fields the general
    // comparisons do not cover. Both are function pointers, so the lambdas cannot capture
    // anything.
    struct Case {
        const char* name;
        void (*build)(fx::FixtureImage&);
        void (*check)(const file::PsdDocument&);
    };
    const Case cases[] = {
        {"mask block of 36 bytes",
         [](fx::FixtureImage& img) {
             // The mask block adds up to 16 + 4 + 16 = 36 bytes. Rectangles are written top, left,
             // bottom, right, so 1, 1, 3, 4 is 3 wide and 2 high.
             fx::FixtureLayer l = Layer6x4("masked");
             // The user mask (3 x 2 at 1, 1), its background and flags, then the
             // real mask's flags, background and rectangle (6 x 4 at the origin).
             l.mask = fx::BeWriter()
                          .U32(1)
                          .U32(1)
                          .U32(3)
                          .U32(4)
                          .U8(0)
                          .U8(0)
                          .U8(0)
                          .U8(255)
                          .U32(0)
                          .U32(0)
                          .U32(4)
                          .U32(6)
                          .Get();
             // The plane sizes must fit the two rectangles: 3 x 2 = 6 bytes for the user mask in
             // channel -2 and 6 x 4 = 24 for the real mask in channel -3.
             l.channels.push_back({-2, Plane(6, 30)});
             l.channels.push_back({-3, Plane(24, 90)});
             // The second layer's channel data follows the masks, so a mask plane read with the
             // wrong size would also spoil this layer.
             img.layers = {l, Layer6x4("above")};
         },
         [](const file::PsdDocument& doc) {
             const file::PsdLayerRecord& r = doc.layers[0];
             EXPECT_EQ(r.maskWidth, 3);
             EXPECT_EQ(r.maskHeight, 2);
             EXPECT_EQ(r.realMaskWidth, 6);
             EXPECT_EQ(r.realMaskHeight, 4);
             EXPECT_EQ(r.realMaskDefaultColor, 255);
             ASSERT_NE(r.maskPixels, nullptr);
             // These are the bytes of channel -2; the real mask's plane starts with 90 and would
             // not match.
             EXPECT_EQ(fx::Bytes(r.maskPixels, r.maskPixels + 6), Plane(6, 30));
         }},
        {"gradient map of version 3",
         [](fx::FixtureImage& img) {
             fx::BeWriter g;
             // The last number written here is the count of colour stops and must equal the number
             // of rounds in the loop below. The same holds for the count before the second loop,
             // so the dump should report two of each.
             g.U16(3).U8(0).U8(1).Key("Lnr ").Raw(fx::desc::Unicode(u"map")).U16(2);
             for (std::uint32_t at : {0u, 4096u})
                 g.U32(at).U32(50).U16(0).U16(at >> 4).U16(0x8000).U16(0).U16(0).U16(0);
             g.U16(2);
             for (std::uint32_t at : {0u, 4096u}) g.U32(at).U32(50).U16(100);
             g.U16(2).U16(4096).U16(32).U16(0).U32(7).U16(0).U16(0).U32(2048).U16(3);
             g.U16(0).U16(0).U16(0).U16(0).U16(0xFFFF).U16(0xFFFF).U16(0xFFFF).U16(0).U16(0);
             fx::FixtureLayer l = Layer6x4("gradient map");
             // The block goes into the layer's extra data, where the reader collects it as one
             // info entry.
             l.extraTail = fx::TaggedBlock("grdm", g.Get());
             img.layers = {l};
         },
         [](const file::PsdDocument& doc) { EXPECT_EQ(doc.layers[0].infoCount, 1); }},
        {"photo filter of version 2",
         [](fx::FixtureImage& img) {
             fx::FixtureLayer l = Layer6x4("photo filter");
             // Compare turns the three large components into 0xFFFF8010, and expects density 25
             // and the luminosity switch at 1.
             l.extraTail = fx::TaggedBlock("phfl", fx::BeWriter()
                                                       .U16(2)
                                                       .U16(0)
                                                       .U16(0xFF00)
                                                       .U16(0x8000)
                                                       .U16(0x1000)
                                                       .U16(0)
                                                       .U32(25)
                                                       .U8(1)
                                                       .U8(0)
                                                       .Get());
             img.layers = {l};
         },
         [](const file::PsdDocument& doc) { EXPECT_EQ(doc.layers[0].infoCount, 1); }},
        {"fill layer of the empty rectangle (0, 0, -1, 0)",
         [](fx::FixtureImage& img) {
             fx::FixtureLayer fill = Layer6x4("colour fill");
             // The bottom edge lies above the top, so the plain difference would be a height of
             // -1. The reader has to report 0 for both sizes and hold no pixels.
             fill.bottom = -1;
             fill.right = 0;
             fill.compression = 0;
             // Drops the 24 bytes that Layer6x4 put in each channel, since an empty rectangle has
             // no rows. The channels themselves stay listed.
             for (fx::FixtureChannel& c : fill.channels) c.plane.clear();
             fill.extraTail = fx::TaggedBlock(
                 "SoCo",
                 fx::BeWriter()
                     .U32(16)
                     .Raw(fx::desc::Descriptor("null", {fx::desc::Item("Clr ", fx::desc::Rgb(10, 20, 30))}))
                     .Get());
             // The fill sits between two ordinary layers, so the one above it is found only if the
             // empty channels are stepped over correctly.
             img.layers = {Layer6x4("below"), fill, Layer6x4("above")};
         },
         [](const file::PsdDocument& doc) {
             const file::PsdLayerRecord& r = doc.layers[1];
             EXPECT_EQ(r.width, 0);
             EXPECT_EQ(r.height, 0);
             EXPECT_EQ(r.pixels, nullptr);
             // Shows that reading carried on at the right place after the fill layer.
             ASSERT_NE(doc.layers[2].pixels, nullptr);
         }},
        {"blending ranges of 12 bytes, 2 bytes after the last resource",
         [](fx::FixtureImage& img) {
             fx::FixtureLayer l = Layer6x4("ranges");
             // Three numbers of four bytes make the 12 bytes; the reader is expected to accept
             // them and report no channel ranges.
             l.blendingRanges = fx::BeWriter().U32(0x0000FFFF).U32(0x0000FFFF).U32(0x0000FFFF).Get();
             img.layers = {l};
             img.resources = fx::ResourceBlock(1037, fx::BeWriter().U32(90).Get());
             // Two bytes are too few for the signature that starts a resource, so they must be
             // passed over and not read as another one.
             img.resources.insert(img.resources.end(), {0, 0});
         },
         [](const file::PsdDocument& doc) {
             EXPECT_EQ(doc.layers[0].channelRangeCount, 0);
             // The resource before the stray bytes still has to be read.
             EXPECT_EQ(doc.globalAngle, 90);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fx::FixtureImage img;
        img.width = 6;
        img.height = 4;
        c.build(img);
        // The first 12 characters tell the present cases apart; a new case should differ there
        // too, to get a file of its own.
        const std::string path = (temp / (std::string(c.name).substr(0, 12) + ".psd")).string();
        ASSERT_TRUE(psdtest::WriteWholeFile(path, fx::WritePsd(img)));
        DocHolder doc;
        ASSERT_EQ(file::PsdOpen(doc.out(), path.c_str()), 0);
        // Compares rectangles, pixels and masks. A false result means psd-tools could not read the
        // file, which would leave nothing to agree with.
        EXPECT_TRUE(psdtest::ExpectAgreesWithPsdTools(path, path)) << "psd-tools cannot read it";
        int code = 0;
        const std::string dump =
            psdtest::RunCommand("/usr/bin/python3 '" + script + "' '" + path + "' 2>/dev/null", &code);
        // Stricter than the test above: these files are made to be readable, so a failing script
        // is an error and not a reason to move on.
        ASSERT_EQ(code, 0);
        std::istringstream lines(dump);
        for (std::string line; std::getline(lines, line);) EXPECT_TRUE(Compare(doc.get(), line)) << line;
        c.check(*doc.get());
    }
}

}  // namespace
