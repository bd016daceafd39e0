#pragma once
// What tests ask of an X display directly, kept apart from GoogleTest
// because Xlib's macros clash with its names.
//
// Usage (most tests go through testsupport::Desktop instead):
//   #include "Tests/Support/XDisplay.h"
//   testsupport::ScreenPixels shot;
//   ASSERT_TRUE(testsupport::GrabScreen(":5", &shot));
//   EXPECT_EQ(shot.At(10, 10), 0x2060A0u);
//   testsupport::SendDesktopClose(":5", windowId);   // as a close button does
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, rows from the top
    std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
    // Writes the pixels as an opaque PNG.
    bool SavePng(const std::filesystem::path& path) const;
};

// The root window's pixels.
bool GrabScreen(const std::string& display, ScreenPixels* out);
// What a desktop's close button sends a window (WM_DELETE_WINDOW).
bool SendDesktopClose(const std::string& display, unsigned long window);

}  // namespace testsupport
