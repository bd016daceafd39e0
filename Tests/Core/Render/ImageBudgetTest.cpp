// What an image file may decode to: decoding bombs of every kind (headers
// that claim far more pixels than their bytes could carry) are refused with a
// logged reason before anything is allocated for them, each checked in a
// child process whose peak memory is measured, while large real atlases load.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Core/Base/Log.h"
#include "Core/Base/LogOutput.h"
#include "Tests/Core/Render/ImageFixtures.h"

namespace {

using fixture::Bytes;

// Kilobytes of a /proc/self/status line.
long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    // For a line such as "VmRSS:   5120 kB" this gives 5120: stol skips the blanks after the key
    // and stops at the unit. A key that is not there gives -1.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return -1;
}

// Carries the child's log to the parent. Each text goes straight to the descriptor with no buffer
// of its own, since the child leaves through _Exit, which flushes no C++ streams.
class PipeLog : public base::LogOutput {
public:
    explicit PipeLog(int fd) : mFd(fd) {}
    void Write(const base::WString& text) override {
        const std::string line = base::ToNarrow(base::ENCODING_UTF8, text);
        // Losing log text would make a later search for the reason misleading, so a failed write
        // ends the child with a code that the parent's status check reports.
        if (::write(mFd, line.data(), line.size()) < 0) std::_Exit(3);
    }

private:
    int mFd;
};

struct Outcome {
    // The defaults are failing values: a child that dies before its report counts as having opened
    // the file, and its growth of -1 fails the lower bound.
    bool opened = true;
    long growthKb = -1;  // peak resident memory above what the child had before the open
    std::string log;
};

// Opens (and, when that succeeds, decodes) the file in a child process.
Outcome OpenInChild(const Bytes& file, const char16_t* extension, const base::ImageInfo* info = nullptr) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        base::MainLog::GetInstance()->AddTextWriter(new base::LogTextWriter(new PipeLog(fds[1])));
        // From here the peak counts only what the open and decode take.
        std::ofstream("/proc/self/clear_refs") << "5";
        // The temporary stream above is closed at the end of its statement, so the peak is already
        // reset here. Growth is the later peak (VmHWM) minus this current size, which leaves out
        // what the child inherited through fork.
        const long before = StatusKb("VmRSS:");
        const bool opened = fixture::Decode(file, extension, info)->opened;
        // The leading newline sets the report apart even when the last log text did not end its
        // line.
        const std::string report = "\nreport " + std::to_string(opened ? 1 : 0) + " " +
                                   std::to_string(StatusKb("VmHWM:") - before) + "\n";
        if (::write(fds[1], report.data(), report.size()) < 0) std::_Exit(3);
        // Leaves without destructors or exit handlers, so the forked copy never goes on into the
        // parent's half of this function or the rest of the test run.
        std::_Exit(0);
    }
    // The parent must drop its own write end, or the read below would never see the end of the
    // pipe.
    close(fds[1]);
    std::string all;
    char buffer[4096];
    // The pipe is drained before waitpid: a child with more log than the pipe holds would block in
    // write while the parent waited for it to exit.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) all.append(buffer, std::size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Outcome out;
    // The last match is taken, since the report is the last thing the child writes. The 8 below is
    // the length of the marker.
    const std::size_t at = all.rfind("\nreport ");
    if (at == std::string::npos) return out;
    std::istringstream words(all.substr(at + 8));
    int opened = 1;
    words >> opened >> out.growthKb;
    out.opened = opened != 0;
    out.log = all.substr(0, at);
    return out;
}

Bytes Patched(Bytes file, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    // at() throws for a patch that runs past the end, so a wrong offset shows up as a failing test
    // and never as a write outside the file.
    for (std::uint8_t b : bytes) file.at(at++) = b;
    return file;
}

Bytes Padded(Bytes file, std::size_t size) {
    // Only ever grows the file: a size below the present one leaves it as it is.
    file.resize(std::max(file.size(), size), 0x5A);
    return file;
}

// A header of the kind followed by `rest` bytes of data.
Bytes BmpHeader(std::uint32_t width, std::uint32_t height, std::uint32_t compression, std::uint16_t bits,
                const Bytes& rest) {
    // 14 bytes of file header, 40 of info header, and for 8 bits a palette of 256 entries of 4
    // bytes. A 24-bit 4096x4096 image thus needs 54 + 4096 * 4096 * 3 = 50331702 bytes, the number
    // expected in the log below.
    const std::uint32_t offset = 54 + (bits == 8 ? 1024 : 0);
    Bytes b = {'B', 'M'};
    fixture::PutU32(b, offset + static_cast<std::uint32_t>(rest.size()));
    fixture::PutU32(b, 0);
    fixture::PutU32(b, offset);
    fixture::PutU32(b, 40);
    fixture::PutU32(b, width);
    fixture::PutU32(b, height);
    fixture::PutU16(b, 1);
    fixture::PutU16(b, bits);
    fixture::PutU32(b, compression);
    for (int i = 0; i < 5; ++i) fixture::PutU32(b, 0);
    if (bits == 8) {
        for (int i = 0; i < 256; ++i) fixture::PutU32(b, 0);
    }
    fixture::Append(b, rest);
    return b;
}

Bytes TgaHeader(std::uint16_t width, std::uint16_t height, std::uint8_t type, const Bytes& rest) {
    Bytes b = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    fixture::PutU16(b, width);
    fixture::PutU16(b, height);
    // 32 bits per pixel, 8 of them alpha. With the 18 header bytes, an uncompressed 4096x4096
    // image needs 18 + 4096 * 4096 * 4 = 67108882 bytes.
    b.insert(b.end(), {32, 8});
    fixture::Append(b, rest);
    return b;
}

// A 4096x4096 image of 32-bit words takes 64 MB, four times this budget, so filling even one such
// image breaks it.
constexpr long kBudgetKb = 16 * 1024;

TEST(ImageBudget, DecodingBombsOfEveryKindAreRefusedCheaply) {
    const std::uint32_t palette[4] = {0, 0xFF0000, 0x00FF00, 0x0000FF};
    const Bytes gif = fixture::MakeGif(1, 1, palette, {1});
    const Bytes png = fixture::MakePng(1, 1, {0xFF00FF00});
    const Bytes jpeg = fixture::MakeJpeg(8, 8, std::vector<std::uint32_t>(64, 0xFF808080));
    // Finds the baseline frame marker FF C0. Marker, length and precision take 5 bytes, so height
    // and width, both big-endian, start at frame + 5.
    std::size_t frame = 0;
    while (frame + 1 < jpeg.size() && !(jpeg[frame] == 0xFF && jpeg[frame + 1] == 0xC0)) ++frame;
    base::ImageInfo hugeLayer(u"layer", 0, 0, 0, 0, 255, 0, true, true, 1.0f);
    // At 4 bytes per pixel these sides ask for 1 GB, against the 16 bytes the case supplies.
    hugeLayer.width = 16384.0f;
    hugeLayer.height = 16384.0f;
    struct Case {
        const char* what;
        Bytes file;
        const char16_t* extension;
        const char* logged;  // the reason in the log
        const base::ImageInfo* layer = nullptr;
    };
    // GIF sizes are little-endian at offset 6, so 03 20 00 2C reads as 8195 by 11264. PNG sizes
    // are big-endian at offset 16. The patched PNGs keep the CRC of their old header, so the
    // expected reasons appear only if the size is judged regardless of it. The 65031 bytes follow
    // from deflate's limit of about 1032 to 1: 4096 rows of 16385 bytes, divided by 1032.
    const Case cases[] = {
        {.what = "a GIF of 41 bytes whose screen is 8195x11264",
         .file = Patched(gif, 6, {0x03, 0x20, 0x00, 0x2C}),
         .extension = u".gif",
         .logged = "larger than any texture may be"},
        {.what = "a GIF of 41 bytes whose screen is 4096x4096",
         .file = Patched(gif, 6, {0, 0x10, 0, 0x10}),
         .extension = u".gif",
         .logged = "needs at least 6145 bytes, the file has 41"},
        {.what = "a PNG of 1 MB that claims 16384x16384",
         .file = Padded(Patched(png, 16, {0, 0, 0x40, 0, 0, 0, 0x40, 0}), 1 << 20),
         .extension = u".png",
         .logged = "larger than any texture may be"},
        {.what = "a PNG of 32 KB that claims 4096x4096 RGBA",
         .file = Padded(Patched(png, 16, {0, 0, 0x10, 0, 0, 0, 0x10, 0}), 32 << 10),
         .extension = u".png",
         .logged = "needs at least 65031 bytes"},
        {.what = "a JPEG of 4096x4096 in a few hundred bytes",
         .file = Patched(jpeg, frame + 5, {0x10, 0x00, 0x10, 0x00}),
         .extension = u".jpg",
         .logged = "needs at least 32768 bytes"},
        {.what = "a BMP of 4096x4096 with 100 bytes of rows",
         .file = BmpHeader(4096, 4096, 0, 24, Bytes(100, 7)),
         .extension = u".bmp",
         .logged = "needs at least 50331702 bytes"},
        {.what = "a run-length BMP of 4096x4096 that ends at once",
         .file = BmpHeader(4096, 4096, 1, 8, {0, 1}),
         .extension = u".bmp",
         .logged = "needs at least 132150 bytes"},
        {.what = "a TGA of 4096x4096 with 100 bytes of pixels",
         .file = TgaHeader(4096, 4096, 2, Bytes(100, 7)),
         .extension = u".tga",
         .logged = "needs at least 67108882 bytes"},
        {.what = "a run-length TGA of 4096x4096 in one packet",
         .file = TgaHeader(4096, 4096, 10, {0xFF, 1, 2, 3, 4}),
         .extension = u".tga",
         .logged = "needs at least 262144 bytes"},
        {.what = "a DDS of 16384x16384 with 16 bytes of data",
         .file = fixture::MakeDds(16384, 16384, 1, nullptr, Bytes(16, 0)),
         .extension = u".dds",
         .logged = "cut short"},
        {.what = "a layer of 16384x16384 with 16 bytes of pixels",
         .file = Bytes(16, 0),
         .extension = u"",
         .logged = "cut short",
         .layer = &hugeLayer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome out = OpenInChild(c.file, c.extension, c.layer);
        EXPECT_FALSE(out.opened);
        // Catches a child that sent no report, whose -1 would otherwise pass the upper bound.
        EXPECT_GE(out.growthKb, 0);
        EXPECT_LT(out.growthKb, kBudgetKb);
        EXPECT_NE(out.log.find(c.logged), std::string::npos) << out.log;
    }
}

// The largest atlas a texture may be, also when it is almost empty: deflate
// cannot shrink anything more than that, so it stays within its own bound.
TEST(ImageBudget, AtlasesOf4096x4096StillLoad) {
    constexpr std::uint32_t kSide = 4096;
    std::vector<std::uint32_t> atlas(std::size_t(kSide) * kSide, 0);
    // A block of 128x64 pixels. Adding x stays below the alpha byte, so every pixel in it is
    // opaque.
    for (std::uint32_t y = 100; y < 164; ++y)
        for (std::uint32_t x = 3000; x < 3128; ++x) atlas[std::size_t(y) * kSide + x] = 0xFF20A040 + x;
    atlas.back() = 0x80FFFFFF;
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "fully transparent" : "sprites on transparency");
        // The fill destroys the sprites, so the empty round has to come second. The comparisons
        // read from the atlas itself and therefore hold for both rounds.
        if (empty) std::fill(atlas.begin(), atlas.end(), 0);
        const Bytes png = fixture::MakePng(kSide, kSide, atlas);
        const auto decoded = fixture::Decode(png, u".png");
        ASSERT_TRUE(decoded->opened) << png.size() << " bytes";
        ASSERT_EQ(decoded->result, RESULT_OK);
        EXPECT_EQ(decoded->width, 4096);
        EXPECT_EQ(decoded->height, 4096);
        // Column 3010 of row 120 lies inside the sprite block, and the last word shows that the
        // decode reached the final row.
        EXPECT_EQ(decoded->words[std::size_t(120) * kSide + 3010], atlas[std::size_t(120) * kSide + 3010]);
        EXPECT_EQ(decoded->words.back(), atlas.back());
        EXPECT_EQ(decoded->words.front(), 0u);
    }
}

// The bounds refuse no real file: every variant of every kind that the fuzz
// target starts from (its first byte picks the kind) still opens and decodes.
TEST(ImageBudget, RealFilesOfEveryVariantStillOpen) {
    const char* source = std::getenv("ZM_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    static const char16_t* const kExtensions[] = {u".bmp", u".gif", u".jpg", u".png", u".tga"};
    int opened = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(source) + "/Tests/Fuzz/seeds/image")) {
        const std::string name = entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Kind 5 has no entry in kExtensions and must be skipped before the lookup. A first byte
        // of 7 gives 7 % 6 = 1, a GIF.
        if (seed.empty() || seed[0] % 6 == 5 || name.rfind("broken_", 0) == 0) continue;
        // DevIL 1.7.8 itself reads neither 4-bit run-length BMPs nor interlaced PNGs.
        if (name == "bmp_rle4.bin" || name == "png_interlaced.bin") continue;
        SCOPED_TRACE(name);
        const auto decoded = fixture::Decode(Bytes(seed.begin() + 1, seed.end()), kExtensions[seed[0] % 6]);
        EXPECT_TRUE(decoded->opened);
        EXPECT_EQ(decoded->result, RESULT_OK);
        ++opened;
    }
    // Keeps the test from passing on a folder that is empty or holds only skipped seeds.
    EXPECT_GE(opened, 20);
}

}  // namespace
