#pragma once
// PNG files of 8-bit RGBA pixels, for fixtures and screenshots.
//
// Usage:
//   #include "Tests/Support/Png.h"
//   std::vector<std::uint8_t> png = testsupport::EncodePng(2, 1, {0xFFFF0000, 0x8000FF00});
//   temp.Put("red-green.png", png);
#include <cstdint>
#include <vector>

namespace testsupport {

// Pixels as 0xAARRGGBB words, rows from the top; an empty list is all zeros.
std::vector<std::uint8_t> EncodePng(std::uint32_t width, std::uint32_t height,
                                    const std::vector<std::uint32_t>& pixels);

}  // namespace testsupport
