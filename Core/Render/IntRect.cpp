#include "Core/Render/IntRect.h"

#include <algorithm>

namespace math {

IntRect IntRect::Union(const IntRect& other) const {
    // Edges in 64 bits: a rectangle near the int limits must not overflow on the way.
    const std::int64_t left = std::min(x, other.x);
    const std::int64_t top = std::min(y, other.y);
    const std::int64_t right = std::max(std::int64_t{x} + width, std::int64_t{other.x} + other.width);
    const std::int64_t bottom = std::max(std::int64_t{y} + height, std::int64_t{other.y} + other.height);
    IntRect result;
    result.x = static_cast<std::int32_t>(left);
    result.y = static_cast<std::int32_t>(top);
    result.width = static_cast<std::int32_t>(right - left);
    result.height = static_cast<std::int32_t>(bottom - top);
    return result;
}

}  // namespace math
