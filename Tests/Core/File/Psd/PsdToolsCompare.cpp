// Comparison of the reader with python3-psd-tools reading the same file.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "Core/File/PsdReader.h"
#include "Tests/Core/File/Psd/PsdTestUtil.h"

namespace psdtest {

namespace {

// Hex digits keep a name with spaces in one word of the dump, and "-" keeps an empty name from
// vanishing and shifting the words after it. The cast to an unsigned byte prevents sign extension:
// a signed 0xE9 would print as ffffffe9 and be cut to "ff".
std::string Hex(const char* name) {
    std::string out;
    char b[3];
    for (const char* p = name; *p; ++p) {
        std::snprintf(b, sizeof b, "%02x", unsigned(std::uint8_t(*p)));
        out += b;
    }
    return out.empty() ? "-" : out;
}

// The channel's samples as our pixels hold them, where the mode stores them
// unconverted (RGB and greyscale); empty otherwise.
bool ChannelFromPixels(const file::PsdDocument* doc, const file::PsdLayerRecord& r, int id,
                       std::uint32_t* crc) {
    int shift;
    if (id == -1) {
        shift = 24;
    } else if (doc->colorMode == 3 && id >= 0 && id <= 2) {
        // Pixels are packed as alpha, red, green, blue from the top byte down, so ids 0, 1 and 2
        // give shifts of 16, 8 and 0.
        shift = 16 - 8 * id;
    } else if (doc->colorMode == 1 && id == 0) {
        // A grey sample is read back from the red byte.
        shift = 16;
    } else {
        // The checksum is left unset here, so a caller may compare it only after a true result.
        return false;
    }
    // The record's pixels must not be null; the caller checks that first.
    std::vector<std::uint8_t> bytes(std::size_t(r.width) * r.height);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(r.pixels[i] >> shift);
    *crc = std::uint32_t(::crc32(0, bytes.data(), uInt(bytes.size())));
    return true;
}

// The text must keep the word order that ExpectAgreesWithPsdTools builds from a dump line, since
// the two are compared as whole strings. A mismatch then shows all fields of the record at once.
std::string Describe(const file::PsdDocument* doc, int index) {
    const file::PsdLayerRecord& r = doc->layers[index];
    std::ostringstream out;
    out << "record " << index << ' ' << Hex(r.name) << ' ' << r.top << ' ' << r.left << ' ' << r.bottom << ' '
        << r.right << ' ' << int(r.opacity);
    return out.str();
}

// "top left bottom right" of the user mask, the real mask's four edges (or
// "-" four times) and the user mask's samples.
void ExpectSameMask(const file::PsdLayerRecord& r, int index, std::istringstream& words) {
    SCOPED_TRACE("mask of record " + std::to_string(index));
    int top, left, bottom, right;
    words >> top >> left >> bottom >> right;
    EXPECT_EQ(r.maskTop, top);
    EXPECT_EQ(r.maskLeft, left);
    EXPECT_EQ(r.maskBottom, bottom);
    EXPECT_EQ(r.maskRight, right);
    // The edges are read as text because each may be "-". All four words are consumed in either
    // case, which leaves the stream at the checksum.
    std::string real[4];
    for (std::string& edge : real) words >> edge;
    if (real[0] != "-") {
        EXPECT_EQ(r.realMaskTop, std::stoi(real[0]));
        EXPECT_EQ(r.realMaskLeft, std::stoi(real[1]));
        EXPECT_EQ(r.realMaskBottom, std::stoi(real[2]));
        EXPECT_EQ(r.realMaskRight, std::stoi(real[3]));
    }
    std::string sum;
    // The checksum is optional; without one, only the rectangles are compared.
    if (words >> sum) {
        ASSERT_NE(r.maskPixels, nullptr);
        const std::uint32_t expected = std::uint32_t(std::stoul(sum.substr(sum.find('=') + 1), nullptr, 16));
        // The product is formed in 64 bits so that large mask sides do not overflow an int.
        const uInt count = uInt(std::int64_t(r.maskWidth) * r.maskHeight);
        EXPECT_EQ(std::uint32_t(::crc32(0, r.maskPixels, count)), expected);
    }
}

}  // namespace

int FileDepth(const std::string& path) {
    const auto bytes = ReadWholeFile(path);
    // The fixed header is 26 bytes long and holds the depth big-endian in bytes 22 and 23, so 0x00
    // 0x10 gives 16.
    return bytes.size() >= 26 ? (bytes[22] << 8) | bytes[23] : 0;
}

bool ExpectAgreesWithPsdTools(const std::string& ours, const std::string& theirs) {
    const std::string script = SourceDir() + "/Tests/Core/File/Psd/psd_tools_dump.py";
    int code = 0;
    std::string dump = RunCommand("/usr/bin/python3 '" + script + "' '" + theirs + "' 2>/dev/null", &code);
    if (code != 0) return false;  // a file psd-tools itself cannot read
    DocHolder doc;
    EXPECT_EQ(file::PsdOpen(doc.out(), ours.c_str()), 0);
    // A failed open was already recorded by the line above. The result stays true because false is
    // reserved for files that psd-tools cannot read.
    if (!doc.get()) return true;
    std::istringstream lines(dump);
    std::string line;
    int records = 0;
    bool hasRecords = false;
    // The first word of a line selects its handling: header, merged or mask. Any other line is
    // taken as a layer record.
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "header") {
            int w, h, depth, mode;
            words >> w >> h >> depth >> mode;
            EXPECT_EQ(doc->width, w);
            EXPECT_EQ(doc->height, h);
            EXPECT_EQ(doc->depth, depth);
            EXPECT_EQ(doc->colorMode, mode);
            continue;
        }
        if (kind == "merged") {
            // Planes by position: colour planes, then the transparency when one more is present.
            const int colours = doc->colorMode == 3 ? 3 : doc->colorMode == 1 ? 1 : 0;
            // Other colour modes and 1-bit files are skipped, as their samples are converted on
            // the way to pixels and could not match the stored planes.
            if (colours == 0 || doc->depth == 1) continue;
            std::string sum;
            while (words >> sum) {
                const int plane = std::stoi(sum.substr(0, sum.find('=')));
                // An RGB file with colorChannelCount 4 has its transparency in plane 3, compared
                // through the alpha byte. Further planes are not part of the merged pixels and are
                // passed over.
                const bool alpha = plane == colours && doc->colorChannelCount == colours + 1;
                if (plane >= colours && !alpha) continue;
                const int shift = alpha ? 24 : colours == 1 ? 16 : 16 - 8 * plane;
                std::vector<std::uint8_t> bytes(std::size_t(doc->width) * std::size_t(doc->height));
                for (std::size_t i = 0; i < bytes.size(); ++i)
                    bytes[i] = std::uint8_t(doc->mergedPixels[i] >> shift);
                const std::uint32_t ours = std::uint32_t(::crc32(0, bytes.data(), uInt(bytes.size())));
                EXPECT_EQ(ours, std::uint32_t(std::stoul(sum.substr(sum.find('=') + 1), nullptr, 16)))
                    << "merged plane " << plane;
            }
            continue;
        }
        if (kind == "mask") {
            int index;
            words >> index;
            if (index >= doc->layerCount) {
                ADD_FAILURE() << "psd-tools has a mask of record " << index << " of " << doc->layerCount;
                continue;
            }
            ExpectSameMask(doc->layers[index], index, words);
            continue;
        }
        hasRecords = true;
        int index;
        words >> index;
        if (index >= doc->layerCount) {
            ADD_FAILURE() << "psd-tools has record " << index << " of " << doc->layerCount;
            // Nothing after this could be compared by index, so the failure ends the comparison.
            return true;
        }
        std::string name, top, left, bottom, right, opacity;
        words >> name >> top >> left >> bottom >> right >> opacity;
        EXPECT_EQ(Describe(doc.get(), index), "record " + std::to_string(index) + ' ' + name + ' ' + top +
                                                  ' ' + left + ' ' + bottom + ' ' + right + ' ' + opacity);
        const file::PsdLayerRecord& r = doc->layers[index];
        std::string sum;
        while (words >> sum) {
            // A word has the form id=checksum, with the id in decimal, possibly -1, and the CRC-32
            // in hexadecimal.
            int id = std::stoi(sum.substr(0, sum.find('=')));
            std::uint32_t expected = std::uint32_t(std::stoul(sum.substr(sum.find('=') + 1), nullptr, 16));
            std::uint32_t actual = 0;
            // The test sits inside the loop so that a record without pixels fails only if the dump
            // lists channels for it.
            if (!r.pixels) {
                ADD_FAILURE() << "record " << index << " has no pixels";
                break;
            }
            if (ChannelFromPixels(doc.get(), r, id, &actual)) {
                EXPECT_EQ(actual, expected) << "record " << index << " channel " << id;
            }
        }
        ++records;
    }
    // For a file without layer records the reader supplies one layer made from the merged image.
    // The dump then has 0 records against a layerCount of 1, so the counts are compared only when
    // records were seen.
    if (hasRecords) {
        EXPECT_EQ(records, doc->layerCount);
    }
    return true;
}

}  // namespace psdtest
