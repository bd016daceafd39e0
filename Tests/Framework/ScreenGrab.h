#pragma once
// The root window's pixels of an X display, kept apart from the tests because
// Xlib's macros clash with GoogleTest's names.
#include <cstdint>
#include <string>
#include <vector>

struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, rows from the top
    std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

bool GrabScreen(const std::string& display, ScreenPixels* out);
