// Fill, effect and pattern blocks of files written by other programs, as
// python3-psd-tools reads them.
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

namespace {

using psdtest::DocHolder;

const void* Info(const file::PsdLayerRecord& r, std::int32_t type) {
    for (std::int32_t i = 0; i < r.infoCount; ++i)
        if (r.infoTypes[i] == type) return r.infoData[i];
    return nullptr;
}

// Compares one dump line with the document; returns false for a kind of line it does not know.
bool Compare(const file::PsdDocument* doc, const std::string& line) {
    std::istringstream words(line);
    std::string kind;
    int index = 0;
    words >> kind >> index;
    SCOPED_TRACE(line);
    if (kind == "pattern") {
        int mode, top, left, bottom, right;
        std::string crc;
        words >> mode >> top >> left >> bottom >> right >> crc;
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
        EXPECT_EQ(p.patternHeight, bottom - top);
        EXPECT_EQ(p.patternWidth, right - left);
        // The first plane is red (RGB) or grey, stored unconverted in the pixels.
        if (doc->depth == 8 && (mode == 1 || mode == 3) && p.patternPixels) {
            std::vector<std::uint8_t> plane(std::size_t(p.patternWidth) * std::size_t(p.patternHeight));
            for (std::size_t i = 0; i < plane.size(); ++i) plane[i] = std::uint8_t(p.patternPixels[i] >> 16);
            EXPECT_EQ(std::uint32_t(::crc32(0, plane.data(), uInt(plane.size()))),
                      std::stoul(crc, nullptr, 16));
        }
        return true;
    }
    if (index >= doc->layerCount) {
        ADD_FAILURE() << "record " << index << " of " << doc->layerCount;
        return true;
    }
    const file::PsdLayerRecord& r = doc->layers[index];
    if (kind == "solid") {
        int red, green, blue;
        words >> red >> green >> blue;
        auto* fill = static_cast<const file::PsdSolidColor*>(Info(r, file::PSD_INFO_SOLID_COLOR));
        if (!fill) return ADD_FAILURE() << "no solid fill", true;
        EXPECT_EQ(r.kind, 3);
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
        EXPECT_GT(fill->pattern.patternNameLength, 0);
        return true;
    }
    if (kind == "effects") {
        int count, master, glowOpacity;
        words >> count >> master >> glowOpacity;
        auto* fx = static_cast<const file::PsdLayerEffects*>(Info(r, file::PSD_INFO_EFFECTS2));
        if (!fx) return ADD_FAILURE() << "no lfx2 effects", true;
        EXPECT_EQ(fx->effectCount, count);
        EXPECT_EQ(fx->masterSwitch, master);
        if (glowOpacity >= 0) {
            EXPECT_EQ(fx->effectRead[file::PSD_FX_OUTER_GLOW], 1);
            EXPECT_EQ(fx->outerGlow.opacity, glowOpacity);
        }
        return true;
    }
    return false;
}

TEST(PsdBlocksInterop, FillsEffectsAndPatternsAgreeWithPsdTools) {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(psdtest::InteropDir() + "/psd", ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".psd") files.push_back(it->path().string());
    if (files.empty()) GTEST_SKIP() << "no interoperability files";
    if (!psdtest::HavePsdTools()) GTEST_SKIP() << "python3-psd-tools is not installed";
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
            patterns += line.rfind("pattern ", 0) == 0;
            seenPatterns += line.rfind("pattern ", 0) == 0;
            fills += line.rfind("solid", 0) == 0 || line.rfind("patternfill", 0) == 0;
            effects += line.rfind("effects", 0) == 0;
        }
        EXPECT_EQ(doc->patternCount, seenPatterns);
    }
    EXPECT_GT(patterns, 5);
    EXPECT_GT(fills, 5);
    EXPECT_GT(effects, 5);
}

}  // namespace
