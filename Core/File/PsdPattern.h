#pragma once
// A pattern from a "Patt"/"Pat2" block after the layer records (document
// `patterns`). Fill layers and effects name patterns by id and name.
#include <cstdint>

namespace file {

struct PsdPattern {
    std::int32_t mode;
    std::int16_t patternHeight, patternWidth;
    std::int32_t nameLength;
    std::uint8_t* patternName;
    char patternId[256];
    std::int32_t listVersion;
    std::int16_t boundsTop, boundsLeft, boundsBottom, boundsRight;
    std::int32_t planeCount;       // planes decoded
    std::uint32_t* patternPixels;  // patternWidth x patternHeight ARGB
};

}  // namespace file
