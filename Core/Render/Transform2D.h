#pragma once
#include <cmath>
#include <cstdint>

#include "Core/Render/Matrix3.h"

namespace math {

// The 2D transform a pending draw carries. Each operation applies after the ones
// before it. It keeps a cheap parameter form (translation, one rotation or one scale,
// post-translation) while it can, and falls back to a full matrix (matrix mode) when
// an operation cannot be expressed that way.
//
// The parameter form is not the same as composing matrices in every order: a second
// rotation adds to the angle without turning a translation made in between, and a
// further scale does not scale the post-translation. Draw code written against this
// transform relies on those results, so they are kept as they are.
class Transform2D {
public:
    Transform2D();
    Transform2D(const Transform2D& other) = default;
    Transform2D& operator=(const Transform2D& other) = default;

    // Back to identity in parameter form; the matrix is rebuilt on next use.
    void Reset();

    void Translate(float x, float y);
    // Identity, then Scale (sx, sy), then Translate (x, y): the transform of every
    // rectangle draw, made in one step.
    static Transform2D ScaleThenTranslate(float sx, float sy, float x, float y);
    // Degrees; on a y-down screen a positive angle turns counter-clockwise.
    void Rotate(float degrees);
    void Scale(float sx, float sy);

    // TransformPoint on the first two floats at `position` and at each `stride`
    // bytes after it, `count` points in all (the positions of a vertex array).
    void TransformPositions(void* position, std::uint32_t stride, std::uint32_t count);

    // Rebuilds the matrix from the parameters when they changed.
    void UpdateMatrix();
    // matrix = R(radians) * matrix.
    void MultiplyRotation(float radians);

    // Maps one point as the vertex code does: the full matrix in matrix mode or when
    // rotated, else the parameters, skipping translations within 0.0002 of zero.
    void TransformPoint(float& x, float& y) {
        if (mMatrixMode || mRotated) {
            UpdateMatrix();
            const float nx = mMatrix.m[0][0] * x + mMatrix.m[0][1] * y + mMatrix.m[0][2];
            const float ny = mMatrix.m[1][0] * x + mMatrix.m[1][1] * y + mMatrix.m[1][2];
            x = nx;
            y = ny;
            return;
        }
        if (Significant(mTranslationX, mTranslationY)) {
            x += mTranslationX;
            y += mTranslationY;
        }
        if (mScaled) {
            x *= mScaleX;
            y *= mScaleY;
        }
        if (Significant(mPostTranslationX, mPostTranslationY)) {
            x += mPostTranslationX;
            y += mPostTranslationY;
        }
    }

    const Matrix3& GetMatrix() const { return mMatrix; }
    bool IsMatrixMode() const { return mMatrixMode != 0; }
    bool IsRotated() const { return mRotated != 0; }
    bool IsScaled() const { return mScaled != 0; }
    bool IsDirty() const { return mDirty != 0; }
    float GetTranslationX() const { return mTranslationX; }
    float GetTranslationY() const { return mTranslationY; }
    float GetPostTranslationX() const { return mPostTranslationX; }
    float GetPostTranslationY() const { return mPostTranslationY; }
    float GetScaleX() const { return mScaleX; }
    float GetScaleY() const { return mScaleY; }
    float GetAngle() const { return mAngle; }  // radians

private:
    static bool Significant(float x, float y) {
        constexpr float kSkipTranslation = 0.0002f;
        return std::fabs(x) > kSkipTranslation || std::fabs(y) > kSkipTranslation;
    }
    void EnterMatrixMode();

    Matrix3 mMatrix;  // valid only when not dirty, or in matrix mode
    std::uint8_t mDirty;
    std::uint8_t mMatrixMode;
    std::uint8_t mRotated;
    std::uint8_t mScaled;
    float mTranslationX;
    float mTranslationY;
    float mPostTranslationX;
    float mPostTranslationY;
    float mScaleX;
    float mScaleY;
    float mAngle;
};

}  // namespace math
