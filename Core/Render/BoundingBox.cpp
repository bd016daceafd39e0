/*
 * Grows a box around points one at a time, starting from an inverted empty box that any ordinary
 * point replaces on both sides, and reads its corners back by index.
 */
#include "Core/Render/BoundingBox.h"

#include <algorithm>

namespace math {

namespace {

constexpr float kLargest = 3.4028235e38f;
const Point3 kEmptyMin{kLargest, kLargest, kLargest};
const Point3 kEmptyMax{-kLargest, -kLargest, -kLargest};

}  // namespace

void BoundingBox::Reset() {
    min = kEmptyMin;
    max = kEmptyMax;
}

void BoundingBox::Grow(const Point3& p) {
    // The stored bound comes first in each call, so a NaN coordinate compares false and leaves the
    // bound unchanged.
    min.x = std::min(min.x, p.x);
    min.y = std::min(min.y, p.y);
    min.z = std::min(min.z, p.z);
    max.x = std::max(max.x, p.x);
    max.y = std::max(max.y, p.y);
    max.z = std::max(max.z, p.z);
}

Point3 BoundingBox::GetCorner(int index) const {
    // Corners 0 to 3 circle the min.y face and 4 to 7 the max.y face; i and i + 4 are diagonal
    // opposites, so 4 lies above 2, not 0.
    switch (index) {
        case 0:
            return {min.x, min.y, min.z};
        case 1:
            return {min.x, min.y, max.z};
        case 2:
            return {max.x, min.y, max.z};
        case 3:
            return {max.x, min.y, min.z};
        case 4:
            return {max.x, max.y, max.z};
        case 5:
            return {min.x, max.y, max.z};
        case 6:
            return {min.x, max.y, min.z};
        case 7:
            return {max.x, max.y, min.z};
        default:
            return {0.0f, 0.0f, 0.0f};
    }
}

}  // namespace math
