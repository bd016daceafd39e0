/*
 * Builds 4x4 identities, products and Euler rotations. Products are computed in a local matrix
 * before being stored, so an operand may be the destination. RotateEuler fills a rotation and
 * appends it through MultiplyRotation.
 */
#include "Core/Render/Matrix4.h"

#include <cmath>

namespace math {

Matrix4& Matrix4::operator=(const Matrix4& other) {
    if (this != &other) {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                m[i][j] = other.m[i][j];
            }
        }
    }
    return *this;
}

Matrix4 Matrix4::Identity() {
    Matrix4 r;
    r.m[0][0] = r.m[1][1] = r.m[2][2] = r.m[3][3] = 1.0f;
    return r;
}

void Matrix4::Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
        }
    }
    *this = r;
}

void Matrix4::MultiplyRotation(const Matrix4& a, const Matrix4& r) {
    Matrix4 out;
    for (int i = 0; i < 4; ++i) {
        // Row 3 is included, so a translation already in a is rotated too. Leaving out a's column
        // 3 and r's row 3 means a translation in r has no effect.
        for (int j = 0; j < 3; ++j) {
            out.m[i][j] = a.m[i][0] * r.m[0][j] + a.m[i][1] * r.m[1][j] + a.m[i][2] * r.m[2][j];
        }
        out.m[i][3] = a.m[i][3];
    }
    *this = out;
}

void Matrix4::RotateEuler(const Point3& angles) {
    // Sines and cosines in double precision, as the stored rotation expects.
    const float cx = static_cast<float>(std::cos(static_cast<double>(angles.x)));
    const float sx = static_cast<float>(std::sin(static_cast<double>(angles.x)));
    const float cy = static_cast<float>(std::cos(static_cast<double>(angles.y)));
    const float sy = static_cast<float>(std::sin(static_cast<double>(angles.y)));
    const float cz = static_cast<float>(std::cos(static_cast<double>(angles.z)));
    const float sz = static_cast<float>(std::sin(static_cast<double>(angles.z)));

    // The rows are the images of the x, y and z axes. With yaw alone at 90 degrees, row 0 is (0,
    // 0, -1) and row 2 is (1, 0, 0), so a point on +x turns to -z.
    Matrix4 r = Identity();
    r.m[0][0] = cz * cy + sz * sx * sy;
    r.m[0][1] = sz * cx;
    r.m[0][2] = sz * sx * cy - cz * sy;
    r.m[1][0] = cz * sx * sy - sz * cy;
    r.m[1][1] = cz * cx;
    r.m[1][2] = sz * sy + cz * sx * cy;
    r.m[2][0] = cx * sy;
    r.m[2][1] = -sx;
    r.m[2][2] = cx * cy;
    MultiplyRotation(*this, r);
}

}  // namespace math
