/*
 * Builds 3x3 identities and products; the product is completed in a local, so writing it cannot
 * disturb operands still being read.
 */
#include "Core/Render/Matrix3.h"

namespace math {

Matrix3 Matrix3::Identity() {
    Matrix3 r;
    r.m[0][0] = r.m[1][1] = r.m[2][2] = 1.0f;
    return r;
}

void Matrix3::Multiply(Matrix3* out, const Matrix3& b) const {
    Matrix3 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
        }
    }
    *out = r;
}

}  // namespace math
