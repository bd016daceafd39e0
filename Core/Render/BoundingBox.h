#pragma once
#include "Core/Render/Point3.h"

namespace math {

// An axis-aligned box. Empty is min = +FLT_MAX, max = -FLT_MAX, so the first Grow
// makes it exactly the point.
struct BoundingBox {
    Point3 min;
    Point3 max;

    BoundingBox() { Reset(); }

    void Reset();
    void Grow(const Point3& p);
    // Corners 0..7 (see the table in the definition); any other index gives (0, 0, 0).
    Point3 GetCorner(int index) const;
};

}  // namespace math
