#pragma once
// A pattern from a "Patt"/"Pat2" block. The blocks are passed over for now; the
// record is kept so that the document's layout does not change when they are read.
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
    std::int32_t planeCount;
    std::uint32_t* patternPixels;
};

}  // namespace file
