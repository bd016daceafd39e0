#pragma once
// Colour-space conversions of the Photoshop parser. Pure functions; every
// result is a 32-bit 0xAARRGGBB value.
#include <cstdint>

namespace file {

// Colour spaces of a colour record: 0 RGB, 1 HSB, 2 CMYK, 7 Lab. Spaces 3 to 6
// give 0x00FFFFFF and -15; spaces above 7 also give 0x00FFFFFF.
std::int32_t PsdColorToArgb(std::int32_t space, const std::int16_t components[4], std::uint32_t* out);
std::uint32_t PsdHslToArgb(double hue, double saturation, double lightness);
std::uint32_t PsdCmykToArgb(double c, double m, double y, double k);
std::uint32_t PsdLabToArgb(std::uint32_t alpha, double l, double a, double b);
std::uint32_t PsdXyzToArgb(std::uint32_t alpha, double x, double y, double z);
// The blend-mode number of a four-character key read as a big-endian value; 0 for
// "norm" and every key not known.
std::int32_t PsdBlendModeFromKey(std::uint32_t key);

}  // namespace file
