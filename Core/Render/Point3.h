/*
 * Three floats, x, y and z, all zero unless set.
 */
#pragma once

namespace math {

struct Point3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

}  // namespace math
