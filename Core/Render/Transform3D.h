#pragma once
#include <cstdint>

#include "Core/Render/Matrix4.h"
#include "Core/Render/Point3.h"

namespace math {

// The 3D transform of scene nodes and of the draw context's world transform. Each
// operation applies after the ones before it (row vectors: matrix = matrix * Op). Like
// the 2D transform it keeps a parameter form (translation, one rotation or one scale,
// post-translation) until an operation needs the full matrix. Unlike the 2D one, a
// scale in parameter form also scales the translation made before it, and a second
// rotation always goes to the matrix.
class Transform3D {
public:
    Transform3D();
    Transform3D(const Transform3D& other) = default;
    Transform3D& operator=(const Transform3D& other) = default;

    // Back to identity in parameter form; the matrix is rebuilt on next use.
    void Reset();

    void Translate(const Point3& t);
    // Euler angles in radians (x pitch, y yaw, z roll).
    void Rotate(float x, float y, float z);
    void Scale(float x, float y, float z);
    // Composes the parent's whole transform after this one.
    void Multiply(const Transform3D& parent);
    // Switches to matrix mode and composes `m` after this transform.
    void MultiplyMatrix(const Matrix4& m);

    void UpdateMatrix();

    // TransformPoint on the first three floats at `position` and at each `stride`
    // bytes after it, `count` points in all (the positions of a vertex array).
    void TransformPositions(void* position, std::uint32_t stride, std::uint32_t count);

    // Maps one point as the vertex code does: p * matrix in matrix mode or when rotated,
    // else the parameters, skipping translations within 0.0002 of zero.
    void TransformPoint(float& x, float& y, float& z);

    const Matrix4& GetMatrix() const { return mMatrix; }
    bool IsMatrixMode() const { return mMatrixMode != 0; }
    bool IsRotated() const { return mRotated != 0; }
    bool IsScaled() const { return mScaled != 0; }
    bool IsDirty() const { return mDirty != 0; }
    const Point3& GetTranslation() const { return mTranslation; }
    const Point3& GetPostTranslation() const { return mPostTranslation; }
    const Point3& GetScale() const { return mScale; }
    const Point3& GetAngles() const { return mAngles; }

private:
    void EnterMatrixMode();
    void ScaleMatrix(float x, float y, float z);

    std::uint8_t mMatrixMode;
    std::uint8_t mRotated;
    std::uint8_t mScaled;
    Point3 mTranslation;
    Point3 mPostTranslation;
    Point3 mScale;
    Point3 mAngles;
    Matrix4 mMatrix;
    std::uint8_t mDirty;
};

}  // namespace math
