// Layered files written by Debian's ImageMagick: read by the reader and
// compared with python3-psd-tools reading the same files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "Core/File/PsdReader.h"
#include "Tests/Core/File/Psd/PsdTestUtil.h"
#include "Tests/Support/TempFolder.h"

namespace {

using psdtest::DocHolder;

const char* const kConvert = "/usr/bin/convert";

struct MagickCase {
    const char* file;
    const char* options;  // depth, compression, colour space
    int depth;
    int mode;
};

const MagickCase kCases[] = {
    {"rgb8-rle.psd", "-depth 8 -compress RLE", 8, 3},
    {"rgb8-raw.psd", "-depth 8 -compress none", 8, 3},
    {"rgb16.psd", "-depth 16", 16, 3},
    {"rgb8-zip.psd", "-depth 8 -compress zip", 8, 3},
    {"grey8.psd", "-colorspace gray -depth 8 -compress RLE", 8, 1},
};

bool HaveMagick() {
    int code = 0;
    psdtest::RunCommand(std::string(kConvert) + " -version >/dev/null 2>&1", &code);
    return code == 0;
}

// ImageMagick writes its first image as the merged one and the rest as layers.
std::string Make(const std::string& folder, const MagickCase& c) {
    const std::string path = folder + "/" + c.file;
    const std::string command =
        std::string(kConvert) +
        " -size 12x9 xc:'rgb(200,40,10)'"
        " \\( -size 12x9 xc:'rgb(200,40,10)' -set label bg \\)"
        " \\( -size 5x4 xc:'rgba(0,0,255,0.5)' -set label 'blue half' -repage +2+3 \\)"
        " \\( -size 3x2 xc:'rgb(0,255,0)' -set label 'gr\xc3\xbcn' -repage +8+1 \\) " +
        c.options + " '" + path + "' 2>&1";
    int code = 0;
    psdtest::RunCommand(command, &code);
    return code == 0 ? path : std::string();
}

// This ImageMagick stores the blend key "norm" byte-swapped, which psd-tools
// refuses; our reader takes any unknown key as normal. psd-tools gets a copy
// with the key mended and nothing else changed.
std::string MendedCopy(const std::string& path) {
    auto bytes = psdtest::ReadWholeFile(path);
    for (std::size_t i = 0; i + 8 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], "8BIMmron", 8) == 0) std::memcpy(&bytes[i + 4], "norm", 4);
    const std::string copy = path + ".mended.psd";
    psdtest::WriteWholeFile(copy, bytes);
    return copy;
}

TEST(PsdImageMagick, LayeredFilesReadAsWritten) {
    if (!HaveMagick()) GTEST_SKIP() << "ImageMagick is not installed";
    const testsupport::TempFolder temp("psd-magick");
    const std::string folder = temp.String();
    for (const MagickCase& c : kCases) {
        SCOPED_TRACE(c.file);
        const std::string path = Make(folder, c);
        ASSERT_FALSE(path.empty());
        DocHolder doc;
        ASSERT_EQ(file::PsdOpen(doc.out(), path.c_str()), 0);
        EXPECT_EQ(doc->width, 12);
        EXPECT_EQ(doc->height, 9);
        EXPECT_EQ(doc->depth, c.depth);
        EXPECT_EQ(doc->colorMode, c.mode);
        ASSERT_EQ(doc->layerCount, 3);
        EXPECT_STREQ(doc->layers[0].name, "bg");
        EXPECT_STREQ(doc->layers[1].name, "blue half");
        EXPECT_STREQ(doc->layers[2].name, "gr\xc3\xbcn");
        const file::PsdLayerRecord& blue = doc->layers[1];
        EXPECT_EQ(blue.left, 2);
        EXPECT_EQ(blue.top, 3);
        EXPECT_EQ(blue.width, 5);
        EXPECT_EQ(blue.height, 4);
        EXPECT_EQ(blue.opacity, 255);
        ASSERT_NE(blue.pixels, nullptr);
        const std::uint32_t p = blue.pixels[7];
        if (c.depth == 8) {  // at 16 bits this ImageMagick stores the half alpha as nearly opaque
            EXPECT_NEAR(int(p >> 24), 128, 1);
        }
        if (c.mode == 3) {
            EXPECT_EQ(p & 0xFFFFFFu, 0x0000FFu);
            EXPECT_EQ(doc->layers[2].pixels[0], 0xFF00FF00u);
            EXPECT_EQ(doc->layers[0].pixels[0], 0xFFC8280Au);
        }
        ASSERT_NE(doc->mergedPixels, nullptr);
        if (psdtest::HavePsdTools()) {
            EXPECT_TRUE(psdtest::ExpectAgreesWithPsdTools(path, MendedCopy(path)));
        }
    }
}

}  // namespace
