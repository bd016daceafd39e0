#include "Core/Render/GifFirstFrame.h"

#include <gtest/gtest.h>

#include "Tests/Core/Render/ImageFixtures.h"

namespace {

using fixture::Bytes;

const std::uint32_t kPalette[4] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
const std::vector<std::uint8_t> kIndices = {1, 2, 3, 3, 0, 1};

// Offset of the first frame's sub-blocks in MakeGif's output: header 13,
// palette 12, descriptor 10, code size 1.
constexpr std::size_t kBlocksAt = 13 + 12 + 10 + 1;

TEST(GifFirstFrame, AWellFormedSingleFrameComesOutUnchanged) {
    const Bytes gif = fixture::MakeGif(3, 2, kPalette, kIndices);
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(render::ExtractGifFirstFrame(gif.data(), static_cast<std::uint32_t>(gif.size()), &out));
    EXPECT_EQ(out, gif);
}

TEST(GifFirstFrame, WhatFollowsTheEndCodeNeverReachesTheLibrary) {
    const Bytes clean = fixture::MakeGif(3, 2, kPalette, kIndices);
    // After the end code: a sub-block that reads like a frame far outside the
    // screen, then a second frame. Only the first frame is decoded.
    Bytes gif(clean.begin(), clean.end() - 2);  // without the terminator and trailer
    const Bytes tail = {10, 0x2C, 0, 0, 0, 0, 0xFF, 0x7F, 0xFF, 0x7F, 0, 0};
    gif.insert(gif.end(), tail.begin(), tail.end());
    gif.insert(gif.end(), clean.begin() + 13 + 12, clean.end());
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(render::ExtractGifFirstFrame(gif.data(), static_cast<std::uint32_t>(gif.size()), &out));
    EXPECT_EQ(out, clean);
    const auto decoded = fixture::Decode(gif, u".gif");
    ASSERT_TRUE(decoded->opened);
    ASSERT_EQ(decoded->result, RESULT_OK);
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->words[0], kPalette[1]);
}

TEST(GifFirstFrame, BrokenFramesAreRefused) {
    const Bytes gif = fixture::MakeGif(3, 2, kPalette, kIndices);
    Bytes badCode = gif;
    badCode[kBlocksAt + 1] = 0xFF;  // codes 7 and up before the table holds them
    Bytes noFrame(gif.begin(), gif.begin() + 13 + 12);
    noFrame.push_back(0x3B);
    Bytes cut(gif.begin(), gif.begin() + kBlocksAt + 2);
    for (const Bytes* bytes : {&badCode, &noFrame, &cut}) {
        std::vector<std::uint8_t> out;
        EXPECT_FALSE(
            render::ExtractGifFirstFrame(bytes->data(), static_cast<std::uint32_t>(bytes->size()), &out));
    }
}

// A file the fuzzer found: the library took bytes after the first frame's end
// code for another frame and wrote past its image.
TEST(GifFirstFrame, TheFuzzerFindIsDecodedSafely) {
    const Bytes gif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0xe9, 0x00, 0x04, 0x00, 0x81, 0x00, 0x00, 0x00,
                       0x00, 0x00, 0xff, 0x00, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x01, 0x00, 0x2c, 0x00, 0x00,
                       0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x40, 0x02, 0x0a, 0x94, 0x28, 0x51, 0xa2, 0x44,
                       0x89, 0x12, 0x25, 0x00, 0x01, 0x2c, 0x00, 0x00, 0x00, 0xd2, 0x04, 0x00, 0x04, 0x00,
                       0x40, 0x02, 0x0a, 0x94, 0x28, 0x51, 0xa2, 0x28, 0x51, 0xa2, 0x44, 0x03, 0x08, 0x00,
                       0x2c, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x40, 0x02, 0x0a, 0x94, 0x28,
                       0x51, 0xa2, 0x44, 0x89, 0x12, 0x25, 0x00, 0x01, 0x00};
    const auto decoded = fixture::Decode(gif, u".gif");
    if (decoded->opened && decoded->result == RESULT_OK) {
        EXPECT_EQ(decoded->width, 233);
        EXPECT_EQ(decoded->height, 4);
    }
}

}  // namespace
