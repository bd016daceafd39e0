/*
 * Accumulates 3D operations and applies the result to points, using row vectors with the
 * translation in row 3 of the matrix. Operations stay as parameters while they fit the order
 * translation, scale or rotation, post-translation; otherwise EnterMatrixMode folds them into
 * mMatrix, which later operations change directly. Multiply replays a parent's parameters through
 * the same Translate, Scale and Rotate, so a child can remain in the cheap form. The transform
 * methods call UpdateMatrix before they use the matrix, and mDirty tells it whether the parameters
 * have changed.
 */
#include "Core/Render/Transform3D.h"

#include <cmath>
#include <cstring>

namespace math {

namespace {

// Only the per-point parameter path skips offsets this small; NonZero tests exactly, so the matrix
// still carries them. One axis over the limit is enough for all three to be added.
constexpr float kSkipTranslation = 0.0002f;

bool NonZero(const Point3& p) { return p.x != 0.0f || p.y != 0.0f || p.z != 0.0f; }

bool Significant(const Point3& p) {
    return std::fabs(p.x) > kSkipTranslation || std::fabs(p.y) > kSkipTranslation ||
           std::fabs(p.z) > kSkipTranslation;
}

}  // namespace

Transform3D::Transform3D() : mMatrix(Matrix4::Identity()) { Reset(); }

void Transform3D::Reset() {
    mDirty = 1;
    mMatrixMode = 0;
    mRotated = 0;
    mScaled = 0;
    mTranslation = Point3{};
    mPostTranslation = Point3{};
    mScale = Point3{1.0f, 1.0f, 1.0f};
    mAngles = Point3{};
}

// From here on mDirty must stay 0 until Reset: another rebuild from the parameters would lose
// operations made directly on the matrix.
void Transform3D::EnterMatrixMode() {
    mMatrixMode = 1;
    UpdateMatrix();
}

// Scales columns, which composes the scale after the matrix. Row 3 is included, so an existing
// translation is scaled as well: 5 scaled by 2 becomes 10.
void Transform3D::ScaleMatrix(float x, float y, float z) {
    for (int i = 0; i < 4; ++i) {
        mMatrix.m[i][0] *= x;
        mMatrix.m[i][1] *= y;
        mMatrix.m[i][2] *= z;
    }
}

void Transform3D::Translate(const Point3& t) {
    if (mMatrixMode) {
        // Adding to row 3 equals composing a translation afterwards as long as the fourth column
        // is 0, 0, 0, 1.
        mMatrix.m[3][0] += t.x;
        mMatrix.m[3][1] += t.y;
        mMatrix.m[3][2] += t.z;
        return;
    }
    mDirty = 1;
    Point3& target = (mRotated || mScaled) ? mPostTranslation : mTranslation;
    target.x += t.x;
    target.y += t.y;
    target.z += t.z;
}

void Transform3D::Rotate(float x, float y, float z) {
    // One set of Euler angles is all the parameters hold. Adding a second set to it would not in
    // general equal doing the two rotations in turn, so that case goes to the matrix.
    if (!mMatrixMode && !mScaled && !mRotated) {
        mAngles.x += x;
        mAngles.y += y;
        mAngles.z += z;
        mDirty = 1;
        mRotated = 1;
        return;
    }
    if (!mMatrixMode) {
        EnterMatrixMode();
    }
    mMatrix.RotateEuler(Point3{x, y, z});
}

void Transform3D::Scale(float x, float y, float z) {
    if (!mMatrixMode) {
        // Merged factors would miss an earlier post-translation. Scale 2, translate 10, scale 3
        // takes 1 to (1 * 2 + 10) * 3 = 36, whereas a merged scale of 6 would give 16.
        const bool needsMatrix = mRotated || NonZero(mPostTranslation) || x < 0.0f || y < 0.0f || z < 0.0f;
        if (!needsMatrix) {
            mScale.x *= x;
            mScale.y *= y;
            mScale.z *= z;
            mDirty = 1;
            mScaled = 1;
            return;
        }
        EnterMatrixMode();
    }
    ScaleMatrix(x, y, z);
}

void Transform3D::Multiply(const Transform3D& parent) {
    if (parent.mMatrixMode) {
        if (parent.mDirty) {
            Transform3D current = parent;
            current.UpdateMatrix();
            MultiplyMatrix(current.mMatrix);
        } else {
            MultiplyMatrix(parent.mMatrix);
        }
        return;
    }
    // Replays the parent in the order its parameters apply. With a translation of 5 here and a
    // parent of scale 2 and post-translation 3, the point 1 becomes (1 + 5) * 2 + 3 = 15. The
    // parent must be a different object, because its fields are read while this one's change.
    if (NonZero(parent.mTranslation)) {
        Translate(parent.mTranslation);
    }
    if (parent.mScaled) {
        Scale(parent.mScale.x, parent.mScale.y, parent.mScale.z);
    }
    if (parent.mRotated) {
        Rotate(parent.mAngles.x, parent.mAngles.y, parent.mAngles.z);
    }
    if (NonZero(parent.mPostTranslation)) {
        Translate(parent.mPostTranslation);
    }
}

void Transform3D::MultiplyMatrix(const Matrix4& m) {
    if (!mMatrixMode) {
        EnterMatrixMode();
    }
    mMatrix.Multiply(mMatrix, m);
}

void Transform3D::UpdateMatrix() {
    if (!mDirty) {
        return;
    }
    mDirty = 0;
    mMatrix = Matrix4::Identity();
    // The translation goes in first so that the scale or rotation below acts on it; the
    // post-translation is added last and is left unturned and unscaled.
    mMatrix.m[3][0] = mTranslation.x;
    mMatrix.m[3][1] = mTranslation.y;
    mMatrix.m[3][2] = mTranslation.z;
    if (mScaled) {
        ScaleMatrix(mScale.x, mScale.y, mScale.z);
    } else if (mRotated) {
        mMatrix.RotateEuler(mAngles);
    }
    if (NonZero(mPostTranslation)) {
        mMatrix.m[3][0] += mPostTranslation.x;
        mMatrix.m[3][1] += mPostTranslation.y;
        mMatrix.m[3][2] += mPostTranslation.z;
    }
}

void Transform3D::TransformPoint(float& x, float& y, float& z) {
    if (mMatrixMode || mRotated) {
        UpdateMatrix();
        const auto& m = mMatrix.m;
        // Each result needs all three original coordinates, so none is overwritten until all are
        // computed. The fourth column is not used and there is no divide by w.
        const float nx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
        const float ny = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
        const float nz = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
        x = nx;
        y = ny;
        z = nz;
        return;
    }
    if (Significant(mTranslation)) {
        x += mTranslation.x;
        y += mTranslation.y;
        z += mTranslation.z;
    }
    if (mScaled) {
        x *= mScale.x;
        y *= mScale.y;
        z *= mScale.z;
    }
    if (Significant(mPostTranslation)) {
        x += mPostTranslation.x;
        y += mPostTranslation.y;
        z += mPostTranslation.z;
    }
}

void Transform3D::TransformPositions(void* position, std::uint32_t stride, std::uint32_t count) {
    // The same arithmetic as TransformPoint, with the mode decided once for all points.
    auto* p = static_cast<std::uint8_t*>(position);
    if (mMatrixMode || mRotated) {
        UpdateMatrix();
        const Matrix4 matrix = mMatrix;
        const auto& m = matrix.m;
        for (std::uint32_t k = 0; k < count; ++k, p += stride) {
            float v[3];
            // The local array avoids any alignment demand on the vertex data, and only these 12
            // bytes of each vertex are rewritten.
            std::memcpy(v, p, sizeof v);
            const float nx = v[0] * m[0][0] + v[1] * m[1][0] + v[2] * m[2][0] + m[3][0];
            const float ny = v[0] * m[0][1] + v[1] * m[1][1] + v[2] * m[2][1] + m[3][1];
            const float nz = v[0] * m[0][2] + v[1] * m[1][2] + v[2] * m[2][2] + m[3][2];
            v[0] = nx;
            v[1] = ny;
            v[2] = nz;
            std::memcpy(p, v, sizeof v);
        }
        return;
    }
    const bool translate = Significant(mTranslation);
    const bool scale = mScaled != 0;
    const bool postTranslate = Significant(mPostTranslation);
    const Point3 t = mTranslation, s = mScale, post = mPostTranslation;
    for (std::uint32_t k = 0; k < count; ++k, p += stride) {
        float v[3];
        std::memcpy(v, p, sizeof v);
        if (translate) {
            v[0] += t.x;
            v[1] += t.y;
            v[2] += t.z;
        }
        if (scale) {
            v[0] *= s.x;
            v[1] *= s.y;
            v[2] *= s.z;
        }
        if (postTranslate) {
            v[0] += post.x;
            v[1] += post.y;
            v[2] += post.z;
        }
        std::memcpy(p, v, sizeof v);
    }
}

}  // namespace math
