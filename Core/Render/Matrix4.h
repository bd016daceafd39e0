#pragma once
#include "Core/Render/Point3.h"

namespace math {

// 4x4 floats, row-major, used with row vectors (p' = p * M, translation in row 3):
// the layout the device and the shaders' "Proj" expect.
struct Matrix4 {
    float m[4][4] = {};

    Matrix4() = default;
    Matrix4(const Matrix4& other) = default;
    Matrix4& operator=(const Matrix4& other);

    static Matrix4 Identity();

    // this = a * b. Either operand may be this.
    void Multiply(const Matrix4& a, const Matrix4& b);
    // this = a * r using only the upper-left 3x3 of r; column 3 keeps a's values.
    void MultiplyRotation(const Matrix4& a, const Matrix4& r);
    // this = this * R, R the yaw-pitch-roll rotation (roll about z, then pitch about x,
    // then yaw about y) of the angles in radians (x pitch, y yaw, z roll).
    void RotateEuler(const Point3& angles);
};

}  // namespace math
