#pragma once

namespace math {

// 3x3 floats, row-major, used with column vectors:
// x' = m[0][0]*x + m[0][1]*y + m[0][2], y' = m[1][0]*x + m[1][1]*y + m[1][2].
struct Matrix3 {
    float m[3][3] = {};

    static Matrix3 Identity();

    // out = this * b. `out` may be this or b.
    void Multiply(Matrix3* out, const Matrix3& b) const;
};

}  // namespace math
