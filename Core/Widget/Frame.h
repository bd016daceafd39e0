#pragma once
// A top-level widget: its own root hit rectangle, hover focus, key focus and
// active state. It joins a FrameManager through an add and leaves through a
// remove.
#include <cstdint>

#include "Core/Widget/Widget.h"

namespace layer {
class RectHitLayer;
}

namespace widget {

class FrameManager;

class Frame : public Widget {
public:
    // Its own frame, with an owned root RectHitLayer of rectangle 0, 0, 0, 0.
    Frame();
    ~Frame() override = default;

    const WidgetTypeId& GetTypeId() override;
    virtual ZMResultEnum OnActivate() { return RESULT_OK; }
    virtual ZMResultEnum OnDeactivate() { return RESULT_OK; }

    // Moves the hover focus to widget (or none), telling the old and the new
    // widget and their ancestors below the common ones.
    ZMResultEnum SetFocus(Widget* widget);

    // Sets the root rectangle and marks its box stale.
    void SetRect(float x, float y, float width, float height);
    layer::RectHitLayer* GetRootRect() const { return mRootRect; }
    FrameManager* GetManager() const { return mManager; }
    // The manager while in its stack, else the one whose add queue holds it.
    FrameManager* GetManagerOrPending() const { return mManager ? mManager : mPendingManager; }
    Widget* GetHoverWidget() const { return mHoverWidget; }
    Widget* GetKeyFocus() const { return mKeyFocus; }
    void SetKeyFocus(Widget* widget) { mKeyFocus = widget; }

    std::uint8_t mActive = 0;

protected:
    FrameManager* mManager = nullptr;
    FrameManager* mPendingManager = nullptr;
    layer::RectHitLayer* mRootRect = nullptr;
    Widget* mHoverWidget = nullptr;
    Widget* mKeyFocus = this;

    friend class FrameManager;
    friend class Widget;
};

}  // namespace widget
