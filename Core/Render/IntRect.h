#pragma once
#include <cstdint>

namespace math {

// A rectangle in whole pixels (device scissor rectangles, control bounds).
struct IntRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const IntRect& other) const = default;

    // The smallest rectangle holding this one and `other`; neither changes.
    IntRect Union(const IntRect& other) const;
};

}  // namespace math
