#pragma once
// An interactive object of the interface. It is shown by one root layer
// (owned or borrowed), holds child widgets, belongs to one frame and reports
// to one listener. Widgets never draw: their layers do, and the listener can
// draw around the root layer through its hooks.
//
// A widget should be removed from its parent before it is deleted: the
// destructor deletes an owned root layer but unlinks nothing.
#include <cstdint>

#include "Core/Base/DeferredDeletable.h"
#include "Core/Base/MaybeOwned.h"
#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Widget/WidgetContainer.h"
#include "Core/Widget/WidgetTypeId.h"

namespace widget {

class Frame;
class FrameManager;
class WidgetListener;

class Widget : public WidgetContainer, public base::DeferredDeletable {
public:
    Widget() = default;
    ~Widget() override;

    using WidgetContainer::InsertChild;
    // Removes with focus clearing.
    ZMResultEnum RemoveChild(Widget* child) override { return RemoveChild(child, /*clearFocus=*/true); }
    // Detaches the child from the frame and the manager and unlinks its root
    // layer; 1 when it is not a child (after the focus and detach steps).
    // clearFocus clears the hover and key focus anywhere below this widget;
    // without it they are cleared only where they point into the child.
    virtual ZMResultEnum RemoveChild(Widget* child, bool clearFocus);
    // As the container's, but a child about to be destroyed first loses the
    // hover focus, the key focus and the mouse capture of anything in its
    // subtree, so the frame and the manager never keep a pointer to it.
    ZMResultEnum ClearChildren(bool destroy, bool recursive, bool unused) override;
    // Appends the child, attaches it to this widget's frame and manager, and
    // moves its root layer (every child must have one) under parentLayer, or
    // under this widget's root layer when that is null.
    virtual ZMResultEnum AddChild(Widget* child, layer::Layer* parentLayer);
    virtual const WidgetTypeId& GetTypeId();
    // The root id every widget class derives from.
    static WidgetTypeId& GetRootTypeId();

    // Stores the listener; with hookDraw and a listener, the root layer's pre-
    // and post-draw hooks call the listener's OnPreDraw and OnPostDraw.
    void SetListener(WidgetListener* listener, bool hookDraw);
    ZMResultEnum SetFrame(Frame* frame);
    ZMResultEnum SetManager(FrameManager* manager);
    // Pushes this widget's hidden state down to the descendants that differ.
    ZMResultEnum PropagateHidden();
    ZMResultEnum Update(float dt);
    // Clears the frame's hover focus and key focus where they point to this
    // widget or anything below it.
    ZMResultEnum ClearFocusIn();

    // The root layer; with owns the widget deletes it (and a previous owned one).
    void SetRootLayer(layer::Layer* layer, bool owns);
    layer::Layer* GetRootLayer() const { return mRootLayer.Get(); }
    Widget* GetParent() const { return mParent; }
    Frame* GetFrame() const { return mFrame; }
    WidgetListener* GetListener() const { return mListener; }
    bool IsHiddenOrEffective() const { return mHidden != 0 || mEffectiveHidden != 0; }
    // True for this widget and everything below it.
    bool Contains(const Widget* widget) const;

    std::int32_t mCaptureOnPress = 0;
    std::uint8_t mEnabled = 1;
    // Written directly by the owner, who then calls PropagateHidden.
    std::uint8_t mHidden = 0;
    std::uint8_t mEffectiveHidden = 0;
    std::uint8_t mHover = 0;
    std::uint8_t mChildHover = 0;
    std::uint8_t mCaptured = 0;

protected:
    Widget* mParent = nullptr;
    Frame* mFrame = nullptr;
    WidgetListener* mListener = nullptr;
    base::MaybeOwned<layer::Layer> mRootLayer;

    friend class Frame;
};

}  // namespace widget
