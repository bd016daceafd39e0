#pragma once
// The transform, appearance and cached bounds of a scene node. The composed
// matrix and the boxes are caches: the setters only mark them, and the layer
// tree rebuilds them lazily (matrices when drawn, boxes before a hit test).
#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Render/BoundingBox.h"
#include "Core/Render/Color.h"
#include "Core/Render/Point3.h"
#include "Core/Render/Transform3D.h"

namespace render {
class Graphics;
}

namespace layer {

class Drawable {
public:
    // Changes of a position or scale component at most this large are ignored by
    // the point setters; angles within it count as zero for boxes and points.
    static constexpr float kTolerance = 2e-4f;

    Drawable() = default;
    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;
    virtual ~Drawable() = default;

    // The node's own content.
    virtual ZMResultEnum DrawSelf(render::Graphics* graphics) = 0;
    // Recomputes the local box; nodes without content of their own do nothing.
    virtual void UpdateLocalBounds() {}

    // Stores the point only when some component differs by more than the
    // tolerance, then marks the transform changed and the parent-space box stale.
    void SetPosition(const math::Point3& position);
    void SetScale(const math::Point3& scale);
    // Exact: any difference is stored.
    void SetX(float x);
    void SetY(float y);
    // Euler angles in radians; any difference is stored.
    void SetRotation(const math::Point3& rotation);

    const math::Point3& GetPosition() const { return mPosition; }
    const math::Point3& GetRotation() const { return mRotation; }
    const math::Point3& GetScale() const { return mScale; }
    bool IsTransformChanged() const { return mTransformChanged != 0; }

    // The composed matrix of the last rebuild (identity until the node or an
    // ancestor is transformed).
    const math::Transform3D& GetTransform() const { return mTransform; }
    const math::BoundingBox& GetLocalBox() const { return mLocalBox; }
    const math::BoundingBox& GetSubtreeBox() const { return mSubtreeBox; }
    const math::BoundingBox& GetParentBox() const { return mParentBox; }
    bool HasLocalBounds() const { return mHasLocalBounds != 0; }
    bool IsLocalBoundsValid() const { return mLocalBoundsValid != 0; }
    bool IsParentBoundsValid() const { return mParentBoundsValid != 0; }
    // Whoever changes the size of a node's content calls this.
    void InvalidateLocalBounds() { mLocalBoundsValid = 0; }

    float mAlpha = 1.0f;
    std::uint8_t mVisible = 1;
    std::uint8_t mHitTestable = 1;
    std::uint8_t mTinted = 0;
    // The fourth component is not drawn: the effective alpha is.
    render::Color mColor;
    float mTint = 0.0f;
    std::uint8_t mAdditive = 0;

protected:
    // Own scale, rotation and translation, then the parent's composed transform.
    void UpdateMatrix(const math::Transform3D& parent);
    // The subtree box mapped into the parent's space.
    void UpdateParentBounds();
    void MarkTransformed() {
        mTransformChanged = 1;
        mParentBoundsValid = 0;
    }

    math::Point3 mPosition;
    math::Point3 mRotation;
    math::Point3 mScale{1.0f, 1.0f, 1.0f};
    std::uint8_t mTransformChanged = 0;
    math::Transform3D mTransform;
    std::uint8_t mHasLocalBounds = 0;
    std::uint8_t mLocalBoundsValid = 1;
    math::BoundingBox mLocalBox;
    math::BoundingBox mSubtreeBox;
    std::uint8_t mParentBoundsValid = 1;
    math::BoundingBox mParentBox;
};

}  // namespace layer
