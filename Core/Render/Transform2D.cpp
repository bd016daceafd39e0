/*
 * Builds a 2D transform from successive operations and applies it to points in memory. While the
 * operations fit, they accumulate as a translation, one scale or one rotation, and a
 * post-translation. The first that does not fit calls EnterMatrixMode, which folds those
 * parameters into mMatrix, and later operations multiply straight into it until Reset. mDirty
 * links the two forms: parameter changes set it and UpdateMatrix clears it, so code reading the
 * matrix must call UpdateMatrix first.
 */
#include "Core/Render/Transform2D.h"

#include <cmath>
#include <cstring>

namespace math {

namespace {

// For column vectors: 90 degrees takes (1, 0) to (0, -1), which is up on a y-down screen.
Matrix3 RotationMatrix(float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    Matrix3 r = Matrix3::Identity();
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

Matrix3 TranslationMatrix(float x, float y) {
    Matrix3 t = Matrix3::Identity();
    t.m[0][2] = x;
    t.m[1][2] = y;
    return t;
}

Matrix3 ScaleMatrix(float sx, float sy) {
    Matrix3 s = Matrix3::Identity();
    s.m[0][0] = sx;
    s.m[1][1] = sy;
    return s;
}

}  // namespace

Transform2D::Transform2D() : mMatrix() { Reset(); }

void Transform2D::Reset() {
    mDirty = 1;
    mMatrixMode = 0;
    mRotated = 0;
    mScaled = 0;
    mTranslationX = mTranslationY = 0.0f;
    mPostTranslationX = mPostTranslationY = 0.0f;
    mScaleX = mScaleY = 1.0f;
    mAngle = 0.0f;
}

// Afterwards the parameters are stale and mDirty must stay 0 until Reset, since a rebuild from
// them would discard whatever was multiplied in later.
void Transform2D::EnterMatrixMode() {
    mMatrixMode = 1;
    UpdateMatrix();
}

void Transform2D::Translate(float x, float y) {
    if (mMatrixMode) {
        // The left operand applies last. The output is also the right operand, so Multiply has to
        // allow that overlap.
        TranslationMatrix(x, y).Multiply(&mMatrix, mMatrix);
        return;
    }
    mDirty = 1;
    // After Scale(2, 2), Translate(10, 0) takes x = 3 to 3 * 2 + 10 = 16; kept in mTranslation,
    // the 10 would be scaled too and give 26.
    if (mRotated || mScaled) {
        mPostTranslationX += x;
        mPostTranslationY += y;
    } else {
        mTranslationX += x;
        mTranslationY += y;
    }
}

Transform2D Transform2D::ScaleThenTranslate(float sx, float sy, float x, float y) {
    Transform2D t;
    // What Scale and Translate make of an identity, unless the scale mirrors in a
    // way the parameters cannot hold (then they take the matrix).
    if ((sx < 0.0f && sx != -1.0f) || sy < 0.0f) {
        t.Scale(sx, sy);
        t.Translate(x, y);
        return t;
    }
    t.mScaleX = sx;
    t.mScaleY = sy;
    t.mScaled = 1;
    t.mPostTranslationX += x;
    t.mPostTranslationY += y;
    return t;
}

void Transform2D::Rotate(float degrees) {
    const float radians = degrees * 3.1415927f / 180.0f;
    if (mMatrixMode) {
        MultiplyRotation(radians);
        return;
    }
    if (mScaled) {
        EnterMatrixMode();
        MultiplyRotation(radians);
        return;
    }
    mAngle += radians;
    mDirty = 1;
    mRotated = 1;
}

void Transform2D::Scale(float sx, float sy) {
    if (mMatrixMode) {
        ScaleMatrix(sx, sy).Multiply(&mMatrix, mMatrix);
        return;
    }
    // A pure horizontal mirror of an unmirrored scale stays a parameter; any other
    // negative factor needs the matrix.
    const bool needsMatrix = mRotated || mTranslationX != 0.0f || mTranslationY != 0.0f ||
                             (sx < 0.0f && mScaleX * sx != -1.0f) || sy < 0.0f;
    // A translation forces the matrix because UpdateMatrix writes a parameter scale to the
    // diagonal alone, which would leave the translation unscaled. In the mirror test, mScaleX = 1
    // with sx = -1 stays a parameter, while mScaleX = 2 with sx = -1 gives -2 and does not.
    if (needsMatrix) {
        EnterMatrixMode();
        ScaleMatrix(sx, sy).Multiply(&mMatrix, mMatrix);
        return;
    }
    mScaleX *= sx;
    mScaleY *= sy;
    mDirty = 1;
    mScaled = 1;
}

void Transform2D::UpdateMatrix() {
    if (!mDirty) {
        return;
    }
    mDirty = 0;
    mMatrix = TranslationMatrix(mTranslationX, mTranslationY);
    // The two flags exclude each other: Rotate after a scale and Scale after a rotation both
    // switch to matrix mode before setting their own flag.
    if (mScaled) {
        mMatrix.m[0][0] = mScaleX;
        mMatrix.m[1][1] = mScaleY;
    } else if (mRotated) {
        RotationMatrix(mAngle).Multiply(&mMatrix, mMatrix);
    }
    if (mPostTranslationX != 0.0f || mPostTranslationY != 0.0f) {
        TranslationMatrix(mPostTranslationX, mPostTranslationY).Multiply(&mMatrix, mMatrix);
    }
}

void Transform2D::TransformPositions(void* position, std::uint32_t stride, std::uint32_t count) {
    // The same arithmetic as TransformPoint, with the mode decided once for all points.
    auto* p = static_cast<std::uint8_t*>(position);
    if (mMatrixMode || mRotated) {
        UpdateMatrix();
        const Matrix3 m = mMatrix;
        for (std::uint32_t k = 0; k < count; ++k, p += stride) {
            float xy[2];
            // Copying through xy lets the points lie at any alignment inside a vertex of another
            // type.
            std::memcpy(xy, p, sizeof xy);
            const float nx = m.m[0][0] * xy[0] + m.m[0][1] * xy[1] + m.m[0][2];
            const float ny = m.m[1][0] * xy[0] + m.m[1][1] * xy[1] + m.m[1][2];
            xy[0] = nx;
            xy[1] = ny;
            std::memcpy(p, xy, sizeof xy);
        }
        return;
    }
    const bool translate = Significant(mTranslationX, mTranslationY);
    const bool scale = mScaled != 0;
    const bool postTranslate = Significant(mPostTranslationX, mPostTranslationY);
    const float tx = mTranslationX, ty = mTranslationY, sx = mScaleX, sy = mScaleY;
    const float px = mPostTranslationX, py = mPostTranslationY;
    for (std::uint32_t k = 0; k < count; ++k, p += stride) {
        float xy[2];
        std::memcpy(xy, p, sizeof xy);
        if (translate) {
            xy[0] += tx;
            xy[1] += ty;
        }
        if (scale) {
            xy[0] *= sx;
            xy[1] *= sy;
        }
        if (postTranslate) {
            xy[0] += px;
            xy[1] += py;
        }
        std::memcpy(p, xy, sizeof xy);
    }
}

void Transform2D::MultiplyRotation(float radians) { RotationMatrix(radians).Multiply(&mMatrix, mMatrix); }

}  // namespace math
