#pragma once
// Values shared by fill layers and layer effects: gradients, pattern
// references and contour curves. Plain data; the arrays are heap blocks owned
// by the record that holds them.
#include <cstdint>

namespace file {

struct PsdColorStop {
    std::int32_t location, midpoint;
    std::uint32_t color;  // ARGB
    std::int32_t type;    // 0 foreground, 1 background, 2 user colour
};

struct PsdTransparencyStop {
    std::int32_t location, midpoint;
    std::int16_t opacity;
};

struct PsdGradient {
    std::int32_t interpolation;
    std::int32_t gradientNameLength;  // UTF-16 units
    std::uint8_t* gradientName;       // the units as stored (big-endian)
    std::int16_t colorStopCount;
    PsdColorStop* colorStops;
    std::int16_t transparencyStopCount;
    PsdTransparencyStop* transparencyStops;
};

struct PsdPatternRef {
    std::int32_t patternNameLength;  // UTF-16 units
    std::uint8_t* patternRefName;    // the units as stored (big-endian)
    char patternRefId[256];          // low byte of each unit of the id, zero-terminated
};

// A contour curve as a 256-entry lookup table (identity unless read).
struct PsdContour {
    std::uint8_t table[256];
    std::uint8_t antiAliased;
};

}  // namespace file
