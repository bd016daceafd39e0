/*
 * Setters store a new transform value and mark it changed; two protected steps rebuild the caches
 * from it. UpdateMatrix composes the node's matrix with the parent's, and UpdateParentBounds
 * carries the subtree box into the parent's space. Both apply scale, rotation and translation in
 * that order, so the order must change in both or the boxes no longer match the matrix.
 * UpdateParentBounds reads mSubtreeBox, which has to be current before the call.
 */
#include "Core/Layer/Drawable.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Core/Render/Matrix4.h"

namespace layer {

namespace {

// Each axis is compared with the stored value, not with the last argument, so slow motion is not
// lost: from 0, a target of 0.0001 is ignored but a following 0.0003 is stored.
bool Moved(const math::Point3& a, const math::Point3& b) {
    return std::fabs(a.x - b.x) > Drawable::kTolerance || std::fabs(a.y - b.y) > Drawable::kTolerance ||
           std::fabs(a.z - b.z) > Drawable::kTolerance;
}

bool NearEmpty(const math::BoundingBox& box) {
    auto near = [](float value, float empty) { return std::fabs(value - empty) <= Drawable::kTolerance; };
    return near(box.min.x, FLT_MAX) && near(box.min.y, FLT_MAX) && near(box.min.z, FLT_MAX) &&
           near(box.max.x, -FLT_MAX) && near(box.max.y, -FLT_MAX) && near(box.max.z, -FLT_MAX);
}

// A mirroring (negative) scale would leave min above max and the box would
// reject every point, so the ends are put back in order.
void ScaleAxis(float scale, float* min, float* max) {
    if (scale == 1.0f) {
        return;
    }
    // With scale -2 the range 1 to 3 gives a = -2 and b = -6, stored as -6 to -2.
    const float a = *min * scale;
    const float b = *max * scale;
    *min = std::min(a, b);
    *max = std::max(a, b);
}

}  // namespace

void Drawable::SetPosition(const math::Point3& position) {
    if (!Moved(position, mPosition)) {
        return;
    }
    mPosition = position;
    MarkTransformed();
}

void Drawable::SetScale(const math::Point3& scale) {
    if (!Moved(scale, mScale)) {
        return;
    }
    mScale = scale;
    MarkTransformed();
}

void Drawable::SetX(float x) {
    if (x == mPosition.x) {
        return;
    }
    mPosition.x = x;
    MarkTransformed();
}

void Drawable::SetY(float y) {
    if (y == mPosition.y) {
        return;
    }
    mPosition.y = y;
    MarkTransformed();
}

void Drawable::SetRotation(const math::Point3& rotation) {
    if (rotation.x == mRotation.x && rotation.y == mRotation.y && rotation.z == mRotation.z) {
        return;
    }
    mRotation = rotation;
    MarkTransformed();
}

void Drawable::UpdateMatrix(const math::Transform3D& parent) {
    mTransform.Reset();
    if (mScale.x != 1.0f || mScale.y != 1.0f || mScale.z != 1.0f) {
        mTransform.Scale(mScale.x, mScale.y, mScale.z);
    }
    if (mRotation.x != 0.0f || mRotation.y != 0.0f || mRotation.z != 0.0f) {
        mTransform.Rotate(mRotation.x, mRotation.y, mRotation.z);
    }
    if (mPosition.x != 0.0f || mPosition.y != 0.0f || mPosition.z != 0.0f) {
        mTransform.Translate(mPosition);
    }
    mTransform.Multiply(parent);
    // Set even when only the parent moved, so a node with no transform of its own also counts as
    // changed.
    mTransformChanged = 1;
}

void Drawable::UpdateParentBounds() {
    math::BoundingBox box = mSubtreeBox;
    // An empty box has min at FLT_MAX and max at -FLT_MAX. ScaleAxis would put those ends in
    // order, and a scale of 0.5 would turn the empty box into a huge one around the origin.
    if (NearEmpty(box)) {
        mParentBox = box;
        return;
    }
    ScaleAxis(mScale.x, &box.min.x, &box.max.x);
    ScaleAxis(mScale.y, &box.min.y, &box.max.y);
    ScaleAxis(mScale.z, &box.min.z, &box.max.z);

    const bool flat = std::fabs(mRotation.x) <= kTolerance && std::fabs(mRotation.y) <= kTolerance;
    // A turn about z alone keeps the z range, so four corners are enough. A quarter turn takes x 0
    // to 4, y 0 to 2 into x -2 to 0, y 0 to 4.
    if (flat && std::fabs(mRotation.z) > kTolerance) {
        const float c = static_cast<float>(std::cos(static_cast<double>(mRotation.z)));
        const float s = static_cast<float>(std::sin(static_cast<double>(mRotation.z)));
        const float xs[2] = {box.min.x, box.max.x};
        const float ys[2] = {box.min.y, box.max.y};
        math::BoundingBox rotated;
        for (float x : xs) {
            for (float y : ys) {
                rotated.Grow(math::Point3{x * c - y * s, x * s + y * c, box.min.z});
            }
        }
        rotated.max.z = box.max.z;
        box = rotated;
    } else if (!flat) {
        // A tilt about x or y mixes z into the other axes, so all eight corners count. Points are
        // multiplied as row vectors, and the new box stays axis-aligned, so it can be larger than
        // the turned one.
        math::Matrix4 r = math::Matrix4::Identity();
        r.RotateEuler(mRotation);
        math::BoundingBox rotated;
        for (int i = 0; i < 8; ++i) {
            const math::Point3 p = box.GetCorner(i);
            rotated.Grow(math::Point3{p.x * r.m[0][0] + p.y * r.m[1][0] + p.z * r.m[2][0],
                                      p.x * r.m[0][1] + p.y * r.m[1][1] + p.z * r.m[2][1],
                                      p.x * r.m[0][2] + p.y * r.m[1][2] + p.z * r.m[2][2]});
        }
        box = rotated;
    }

    if (mPosition.x != 0.0f) {
        box.min.x += mPosition.x;
        box.max.x += mPosition.x;
    }
    if (mPosition.y != 0.0f) {
        box.min.y += mPosition.y;
        box.max.y += mPosition.y;
    }
    if (mPosition.z != 0.0f) {
        box.min.z += mPosition.z;
        box.max.z += mPosition.z;
    }
    mParentBox = box;
}

}  // namespace layer
