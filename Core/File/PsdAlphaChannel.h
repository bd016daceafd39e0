#pragma once
// One alpha channel of the image: its names from the image resources and its
// plane from the merged image data.
#include <cstdint>

namespace file {

struct PsdAlphaChannel {
    char name[256];                  // zero-terminated
    std::int32_t unicodeNameLength;  // UTF-16 code units
    std::uint8_t* unicodeName;       // the units as stored (big-endian)
    std::int32_t identifier;
    std::uint8_t* plane;  // width x height bytes
};

}  // namespace file
