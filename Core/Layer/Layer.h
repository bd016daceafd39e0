#pragma once
// A node of the scene: drawn depth first (own content, then the children first
// to last), hit-tested topmost first (children last to first). A layer owns
// neither its parent nor its children nor its listener; destroying a layer
// unlinks it from its parent and detaches its children, so the tree never keeps
// a pointer to a dead node.
#include <cstdint>
#include <vector>

#include "Core/Base/Delegate.h"
#include "Core/Base/Result.h"
#include "Core/Base/SharedOwner.h"
#include "Core/Layer/Drawable.h"
#include "Core/Layer/HitTestSearch.h"

namespace layer {

class HitTestListener;

class Layer : public Drawable {
public:
    using DrawHook = base::Delegate2<render::Graphics*, Layer*, ZMResultEnum>;
    using Children = std::vector<Layer*>;

    Layer() = default;
    ~Layer() override;

    // The plain layer draws nothing.
    ZMResultEnum DrawSelf(render::Graphics* graphics) override;
    // Skips invisible nodes; runs the pre-draw hook, refreshes the matrix and the
    // effective alpha, draws itself and the children, runs the post-draw hook.
    // The first non-zero result stops the walk and is returned.
    virtual ZMResultEnum Draw(render::Graphics* graphics);
    // The exact test after the box test, in local space; the plain layer is never hit.
    virtual bool HitTestPoint(const math::Point3& point);
    virtual Children::const_iterator GetChildrenEnd() const { return mChildren.end(); }
    virtual Children::const_iterator GetChildrenBegin() const { return mChildren.begin(); }

    // Moves the child here from its current parent, as the last child.
    void AddChild(Layer* child);
    // A layer that is not a child is ignored.
    void RemoveChild(Layer* child);
    Layer* GetParent() const { return mParent; }
    const Children& GetChildren() const { return mChildren; }

    // The hook is shared (may be empty).
    void SetPreDraw(const base::SharedOwner<DrawHook>& hook) { mPreDraw = hook; }
    void SetPostDraw(const base::SharedOwner<DrawHook>& hook) { mPostDraw = hook; }
    void SetListener(HitTestListener* listener) { mListener = listener; }
    HitTestListener* GetListener() const { return mListener; }

    // Rebuilds the composed matrix when this node or its parent changed.
    void UpdateMatrix();
    // Refreshes the boxes of the subtree; true when anything in it changed.
    bool UpdateBounds();
    // Parent space to this layer's space (the x and y angles are not undone).
    void ToLocal(const math::Point3& point, math::Point3* out) const;
    // From the space of the root's parent, through every ancestor, root first.
    void WorldToLocal(const math::Point3& point, math::Point3* out) const;

    float GetEffectiveAlpha() const { return mEffectiveAlpha; }
    bool IsParentChanged() const { return mParentChanged != 0; }

    // Refreshes the bounds and searches this subtree with a point in the
    // parent's space; `handled` (may be null) is whether a listener took it.
    template <class E>
    ZMResultEnum HitTest(const math::Point3& point, const E& event, bool* handled);
    // The search below `parent`; the frame manager calls it on refreshed roots.
    template <class E>
    ZMResultEnum HitTestRecursive(const HitTestLink& parent, HitTestState<E>& state);
    // Calls the listener of `link`'s layer and bubbles to the enclosing ones.
    template <class E>
    ZMResultEnum DispatchHitTest(const HitTestLink& link, bool bubbled, bool handledBefore,
                                 HitTestState<E>& state);

private:
    Layer* mParent = nullptr;
    Children mChildren;
    HitTestListener* mListener = nullptr;
    base::SharedOwner<DrawHook> mPreDraw;
    base::SharedOwner<DrawHook> mPostDraw;
    std::uint8_t mParentChanged = 0;
    // A child came or went since the last bounds refresh: the subtree box must
    // be merged again even when no child reports a change of its own.
    std::uint8_t mChildrenChanged = 0;
    float mEffectiveAlpha = 1.0f;
};

}  // namespace layer
