// The fixture writer makes real Photoshop files: python3-psd-tools reads each
// of them as the reader does.
#include <gtest/gtest.h>

#include <filesystem>

#include "Tests/Core/File/Psd/PsdTestUtil.h"
#include "Tests/Support/PsdFixtureWriter.h"
#include "Tests/Support/TempFolder.h"

namespace {

using namespace psdtest;

// The rectangle is 4 rows by 7 columns, which is why the planes below hold 28 samples. Changing an
// edge means changing those loops as well.
FixtureLayer Layer(const char* name, int colours, int compression, int depth) {
    FixtureLayer l;
    l.name = name;
    l.top = 1;
    l.left = 2;
    l.bottom = 5;
    l.right = 9;
    l.opacity = 180;
    l.compression = compression;
    Bytes alpha;
    // The first two rows are opaque and the last two run from 70 to 135, so runs and changing
    // values both occur.
    for (int i = 0; i < 28; ++i) alpha.push_back(std::uint8_t(i < 14 ? 255 : i * 5));
    l.channels.push_back({-1, Samples(alpha, depth)});
    for (int c = 0; c < colours; ++c) {
        Bytes p;
        // Values come in runs of three that cross row ends. The cast wraps at 256: for c = 3 and i
        // = 27, 153 + 180 = 333 is stored as 77.
        for (int i = 0; i < 28; ++i) p.push_back(std::uint8_t((i / 3) * 17 + c * 60));
        l.channels.push_back({std::int16_t(c), Samples(p, depth)});
    }
    return l;
}

TEST(PsdFixtures, PsdToolsReadsThemAsWeDo) {
    if (!HavePsdTools()) GTEST_SKIP() << "python3-psd-tools is not installed";
    const testsupport::TempFolder temp("psd-fixtures");
    const std::string folder = temp.String();
    for (int mode : {1, 3, 4, 9})
        for (int depth : {8, 16})
            for (int compression : {0, 1, 2, 3}) {
                const std::string name = "m" + std::to_string(mode) + "-d" + std::to_string(depth) + "-c" +
                                         std::to_string(compression) + ".psd";
                SCOPED_TRACE(name);
                const int colours = mode == 4 ? 4 : mode == 1 ? 1 : 3;
                FixtureImage img;
                img.width = 12;
                img.height = 7;
                img.mode = std::uint16_t(mode);
                img.depth = std::uint16_t(depth);
                img.channels = std::uint16_t(colours);
                // Layers are stored from the bottom up, so the divider that ends a group comes
                // before its members and the group's own record after them.
                FixtureLayer end = Layer("</Layer group>", 0, 0, depth);
                end.sectionType = 3;
                end.channels.clear();
                end.top = end.left = end.bottom = end.right = 0;
                // Copied after the channels and rectangle were emptied, so the group record
                // carries no pixels either.
                FixtureLayer group = end;
                group.name = "menu";
                group.sectionType = 1;
                FixtureLayer named = Layer("play|box", colours, compression, depth);
                named.unicodeName = u"pl\u00e4y \u2603";
                img.layers = {Layer("bg", colours, compression, depth), end, named,
                              Layer("spot|center", colours, compression, depth), group};
                // Photoshop keeps the layers of 16-bit documents in an "Lr16" block instead of the
                // main layer block.
                img.layersInLr16 = depth == 16;
                img.mergedCompression = compression;
                const std::string path = folder + "/" + name;
                ASSERT_TRUE(WriteWholeFile(path, WritePsd(img)));
                // Both arguments name the same file, as nothing has to be mended for psd-tools
                // here.
                EXPECT_TRUE(ExpectAgreesWithPsdTools(path, path));
            }
}

}  // namespace
