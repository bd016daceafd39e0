/*
 * Keeps the scene tree and carries changes through it in two directions. Drawing goes down: a node
 * settles its matrix and effective alpha before its children read them, and a rebuilt matrix flags
 * the direct children, which pass the flag on when their own turn comes. Bounds go up: a node
 * merges its children's parent-space boxes only after those have been refreshed. Edits to the
 * child list just set a flag, so the subtree box stays old until the next UpdateBounds.
 */
#include "Core/Layer/Layer.h"

#include <algorithm>
#include <cmath>

namespace layer {

namespace {

// Componentwise: an empty box adds nothing.
void Merge(math::BoundingBox* into, const math::BoundingBox& box) {
    into->min.x = std::min(into->min.x, box.min.x);
    into->min.y = std::min(into->min.y, box.min.y);
    into->min.z = std::min(into->min.z, box.min.z);
    into->max.x = std::max(into->max.x, box.max.x);
    into->max.y = std::max(into->max.y, box.max.y);
    into->max.z = std::max(into->max.z, box.max.z);
}

}  // namespace

Layer::~Layer() {
    if (mParent) {
        mParent->RemoveChild(this);
    }
    // A child that outlives this layer would otherwise call RemoveChild on it from its own
    // destructor.
    for (Layer* child : mChildren) {
        child->mParent = nullptr;
    }
}

ZMResultEnum Layer::DrawSelf(render::Graphics*) { return RESULT_OK; }

bool Layer::HitTestPoint(const math::Point3&) { return false; }

ZMResultEnum Layer::Draw(render::Graphics* graphics) {
    if (!mVisible) {
        return RESULT_OK;
    }
    if (mPreDraw.Get()) {
        const ZMResultEnum result = mPreDraw->Invoke(graphics, this);
        if (result != RESULT_OK) {
            return result;
        }
    }
    UpdateMatrix();
    // The parent's Draw stores its value before it reaches this node, so alphas multiply down the
    // tree: 0.5 under 0.5 gives 0.25.
    mEffectiveAlpha = mAlpha * (mParent ? mParent->mEffectiveAlpha : 1.0f);
    ZMResultEnum result = DrawSelf(graphics);
    if (result != RESULT_OK) {
        return result;
    }
    // By index: a hook may add or remove children while the walk runs.
    for (std::size_t i = 0; i < mChildren.size(); ++i) {
        result = mChildren[i]->Draw(graphics);
        if (result != RESULT_OK) {
            return result;
        }
    }
    if (mPostDraw.Get()) {
        return mPostDraw->Invoke(graphics, this);
    }
    return RESULT_OK;
}

void Layer::AddChild(Layer* child) {
    if (!child || child == this) {
        return;
    }
    // Leaving the old list first keeps the layer in one list at a time; adding a present child
    // again moves it to the end, so it is drawn last.
    if (child->mParent) {
        child->mParent->RemoveChild(child);
    }
    if (mTransformChanged) {
        child->mParentChanged = 1;
    }
    mChildren.push_back(child);
    child->mParent = this;
    mChildrenChanged = 1;
}

void Layer::RemoveChild(Layer* child) {
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end()) {
        return;
    }
    mChildren.erase(it);
    child->mParent = nullptr;
    mChildrenChanged = 1;
}

void Layer::UpdateMatrix() {
    if (!mTransformChanged && !mParentChanged) {
        return;
    }
    static const math::Transform3D kReset;
    Drawable::UpdateMatrix(mParent ? mParent->mTransform : kReset);
    for (Layer* child : mChildren) {
        child->mParentChanged = 1;
    }
    mParentChanged = 0;
}

bool Layer::UpdateBounds() {
    bool changed = false;
    if (mHasLocalBounds && !mLocalBoundsValid) {
        UpdateLocalBounds();
        mLocalBoundsValid = 1;
        changed = true;
    }
    if (mChildrenChanged) {
        mChildrenChanged = 0;
        changed = true;
    }
    // No early exit: every child must refresh its own box before the merge below reads it.
    for (Layer* child : mChildren) {
        if (child->UpdateBounds()) {
            changed = true;
        }
    }
    if (changed) {
        mSubtreeBox.Reset();
        for (const Layer* child : mChildren) {
            Merge(&mSubtreeBox, child->mParentBox);
        }
        if (mHasLocalBounds) {
            Merge(&mSubtreeBox, mLocalBox);
        }
    } else if (mParentBoundsValid) {
        return false;
    }
    // Reached without a merge when only the parent-space box was invalid; returning true then
    // makes the parent merge again.
    UpdateParentBounds();
    mParentBoundsValid = 1;
    return true;
}

// Undoes position, then rotation, then scale. With position (10, 0), a quarter turn about z and an
// x scale of 2, the point (10, 4) becomes (0, 4), then (4, 0), then (2, 0).
void Layer::ToLocal(const math::Point3& point, math::Point3* out) const {
    math::Point3 q{point.x - mPosition.x, point.y - mPosition.y, point.z - mPosition.z};
    if (std::fabs(mRotation.z) > kTolerance) {
        const float c = static_cast<float>(std::cos(static_cast<double>(mRotation.z)));
        const float s = static_cast<float>(std::sin(static_cast<double>(mRotation.z)));
        const float x = q.x * c + q.y * s;
        const float y = q.y * c - q.x * s;
        q.x = x;
        q.y = y;
    }
    if (mScale.x != 1.0f) {
        q.x /= mScale.x;
    }
    if (mScale.y != 1.0f) {
        q.y /= mScale.y;
    }
    if (mScale.z != 1.0f) {
        q.z /= mScale.z;
    }
    *out = q;
}

void Layer::WorldToLocal(const math::Point3& point, math::Point3* out) const {
    math::Point3 q = point;
    if (mParent) {
        mParent->WorldToLocal(point, &q);
    }
    // A tilted layer hands the point on in its parent's space.
    if (std::fabs(mRotation.x) > kTolerance || std::fabs(mRotation.y) > kTolerance) {
        *out = q;
        return;
    }
    ToLocal(q, out);
}

}  // namespace layer
