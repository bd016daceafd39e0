#pragma once
// The stack of frames, bottom to top and ordered by mode. Mouse events go to
// the capturing widget, else to the frames from the top down until one takes
// the event or a modal frame blocks it. Once per frame the manager updates
// every frame's widgets, applies the adds and removes queued meanwhile, and
// deletes what was queued for deferred deletion; then it draws the frames
// bottom to top.
//
// The queues are double-buffered, so listeners may queue while the manager
// walks its stack; immediate adds and removes from inside a listener the
// manager is calling are not supported. The manager does not own the frames
// in its stack: a removal with destroy deletes one, DestroyAllFrames all.
#include <cstdint>
#include <vector>

#include "Core/Base/DeferredDeleteManager.h"
#include "Core/Base/MaybeOwned.h"
#include "Core/Base/Task.h"
#include "Core/Widget/CaptureInfo.h"
#include "Core/Widget/FrameMode.h"

namespace render {
class Graphics;
}

namespace widget {

class Frame;
class Widget;
class WidgetListener;

class FrameManager : public base::Task, public base::DeferredDeleteManager {
public:
    struct Entry {
        Frame* frame;
        FrameMode mode;
    };
    struct PendingAdd {
        Frame* frame;
        FrameMode mode;
        bool activate;
    };
    struct PendingRemove {
        Frame* frame;
        bool destroy;
    };

    FrameManager();
    // Deletes the queued deferred objects, the child tasks and an owned cursor
    // frame; the frames in the stack are not deleted.
    ~FrameManager() override;

    ZMResultEnum OnUpdate(float dt) override { return Update(dt); }

    // deferred: queued as a normal or top frame; else inserted at once.
    ZMResultEnum AddFrame(Frame* frame, bool top, bool activate, bool deferred);
    // The only way to add a modal frame (always activated).
    void QueueAddFrame(Frame* frame, FrameMode mode, bool activate);
    // deferred: queued; else removed at once. A frame not in the stack: a move
    // is dispatched at the cursor and 1 returned.
    ZMResultEnum RemoveFrame(Frame* frame, bool destroy, bool deferred);
    void QueueRemoveFrame(Frame* frame, bool destroy);
    // Detaches and deletes every frame, bottom to top (shutdown).
    ZMResultEnum DestroyAllFrames();

    ZMResultEnum SetCapture(const CaptureInfo& capture);
    // Clears the captured widget's byte and empties the record.
    void ReleaseCapture();
    // Releases the capture when it is held by widget or anything below it.
    void ReleaseCaptureIn(const Widget* widget);
    const CaptureInfo& GetCapture() const { return mCapture; }

    ZMResultEnum OnMouseDown(float x, float y, std::int32_t button);
    ZMResultEnum OnMouseUp(float x, float y, std::int32_t button);
    ZMResultEnum OnMouseDoubleClick(float x, float y, std::int32_t button);
    ZMResultEnum OnMouseWheel(float x, float y, std::int32_t wheel);
    ZMResultEnum OnMouseMove(float x, float y);
    ZMResultEnum OnMouseDrag(float x, float y);
    // A move at the last cursor position (after a capture ends, so the hover
    // focus follows the pointer again).
    ZMResultEnum DispatchMouseMove();

    // Frames, widgets, then the queues and the deferred deletions.
    ZMResultEnum Update(float dt);
    ZMResultEnum Draw(render::Graphics* graphics);

    // Deactivates the active frame, activates frame (see the .cpp).
    ZMResultEnum ActivateFrame(Frame* frame);

    // Where keys go: the listener of the active frame's key-focus widget; null
    // (the key is dropped) without an active frame, a focused widget or a listener.
    WidgetListener* GetKeyFocusListener() const;

    Frame* GetActiveFrame() const { return mActiveFrame; }
    Frame* GetFocusFrame() const { return mFocusFrame; }
    void SetFocusFrame(Frame* frame) { mFocusFrame = frame; }
    const std::vector<Entry>& GetStack() const { return mStack; }
    // Null when the frame is not in the stack.
    const Entry* FindEntry(const Frame* frame) const;
    float GetCursorX() const { return mCursorX; }
    float GetCursorY() const { return mCursorY; }
    // A frame outside the stack whose root layer follows the pointer.
    void SetCursorFrame(Frame* frame, bool owned);
    const std::vector<PendingAdd>& GetPendingAdds() const { return mPendingAdds[mAddIndex]; }
    const std::vector<PendingRemove>& GetPendingRemoves() const { return mPendingRemoves[mRemoveIndex]; }

private:
    ZMResultEnum Attach(Frame* frame);
    ZMResultEnum ApplyRemove(Frame* frame, bool destroy);
    // Forgets every queued add and remove of a frame about to be deleted.
    void ForgetQueued(const Frame* frame);
    void MoveCursor(float x, float y);
    template <class E>
    ZMResultEnum OfferToFrames(float x, float y, const E& event, bool* handled);

    Frame* mActiveFrame = nullptr;
    Frame* mFocusFrame = nullptr;
    std::vector<Entry> mStack;
    std::vector<PendingAdd> mPendingAdds[2];
    int mAddIndex = 0;
    std::vector<PendingRemove> mPendingRemoves[2];
    int mRemoveIndex = 0;
    CaptureInfo mCapture;
    float mCursorX = 0.0f;
    float mCursorY = 0.0f;
    base::MaybeOwned<Frame> mCursorFrame;
};

}  // namespace widget
