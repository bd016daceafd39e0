// Files written by other programs: every one is read or refused with a status
// code, and what is read agrees with python3-psd-tools reading the same file.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "Core/File/PsdReader.h"
#include "Tests/Core/File/Psd/PsdTestUtil.h"

namespace {

using psdtest::DocHolder;

// Lists the .psd files below the folder. A missing folder sets ec, the loop body never runs and
// the empty list makes the callers skip their tests.
std::vector<std::string> InteropFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    const std::filesystem::path root = psdtest::InteropDir() + "/psd";
    // Increments through ec so that an unreadable directory ends the walk instead of throwing. The
    // files found up to then are kept.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".psd") files.push_back(it->path().string());
    // Directory order is unspecified; sorting keeps the order of the runs and their traces stable.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(PsdInterop, EveryFileIsReadOrRefused) {
    const auto files = InteropFiles();
    if (files.empty()) GTEST_SKIP() << "no interoperability files under " << psdtest::InteropDir();
    int read = 0;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        DocHolder doc;
        std::int32_t status = file::PsdOpen(doc.out(), path.c_str());
        // 32-bit files are the one expected refusal: the status must name the depth and no
        // document may be left behind.
        if (psdtest::FileDepth(path) == 32) {
            EXPECT_EQ(status, file::PSD_ERR_DEPTH);
            EXPECT_EQ(doc.get(), nullptr);
            continue;
        }
        ASSERT_EQ(status, 0);
        ASSERT_NE(doc.get(), nullptr);
        EXPECT_GE(doc->layerCount, 1);
        EXPECT_NE(doc->mergedPixels, nullptr);
        ++read;
    }
    // Guards against a nearly empty folder passing: at least 31 files must have been read.
    EXPECT_GT(read, 30);
}

TEST(PsdInterop, AgreesWithPsdTools) {
    const auto files = InteropFiles();
    if (files.empty()) GTEST_SKIP() << "no interoperability files";
    if (!psdtest::HavePsdTools()) GTEST_SKIP() << "python3-psd-tools is not installed";
    int compared = 0;
    for (const std::string& path : files) {
        if (psdtest::FileDepth(path) == 32) continue;
        SCOPED_TRACE(path);
        // The result is only counted here; at least 21 comparisons have to succeed.
        if (psdtest::ExpectAgreesWithPsdTools(path, path)) ++compared;
    }
    EXPECT_GT(compared, 20);
}

}  // namespace
