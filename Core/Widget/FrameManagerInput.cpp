// The frame manager's mouse handling: capture first, else the frames from the
// top down until one takes the event or a modal frame blocks it.
#include "Core/Layer/Layer.h"
#include "Core/Layer/MouseEvents.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Core/Widget/WidgetListener.h"

namespace widget {

// Runs before the capture test in each mouse handler, so the stored position follows the pointer
// even during a capture and DispatchMouseMove can replay it.
void FrameManager::MoveCursor(float x, float y) {
    mCursorX = x;
    mCursorY = y;
    if (mCursorFrame && mCursorFrame->GetRootLayer()) {
        layer::Layer* root = mCursorFrame->GetRootLayer();
        root->SetX(x);
        root->SetY(y);
    }
}

// Reports through handled whether a layer took the event; a failure returns with handled still
// false. With a normal frame below a modal one, the modal frame is tested first, and if it does
// not take the event, the loop ends without asking the normal one.
template <class E>
ZMResultEnum FrameManager::OfferToFrames(float x, float y, const E& event, bool* handled) {
    *handled = false;
    if (!layer::GetHitTestDelegate<E>()) {
        return RESULT_OK;
    }
    // By index from the top: a listener may queue changes, never apply them.
    for (std::size_t i = mStack.size(); i > 0; --i) {
        // If the stack got shorter during a callback, i steps down until it is within range again.
        if (i > mStack.size()) {
            continue;
        }
        // A copy, so the mode test below does not depend on the stack entry after the callbacks.
        const Entry entry = mStack[i - 1];
        layer::Layer* root = entry.frame->GetRootLayer();
        if (root) {
            root->UpdateBounds();
            layer::HitTestLink top;
            top.point = math::Point3{x, y, 0.0f};
            layer::HitTestState<E> state(event);
            const ZMResultEnum result = root->HitTestRecursive(top, state);
            if (result != RESULT_OK) {
                return result;
            }
            if (state.result == layer::HitTestListener::RESULT_HANDLED) {
                *handled = true;
                return RESULT_OK;
            }
        }
        if (entry.mode == FRAME_MODAL) {
            break;
        }
    }
    return RESULT_OK;
}

ZMResultEnum FrameManager::OnMouseDown(float x, float y, std::int32_t button) {
    MoveCursor(x, y);
    if (mCapture.widget) {
        // A copy, because the listener may call ReleaseCapture, which empties mCapture while the
        // argument is still in use. A capturing widget without a listener still swallows the
        // event.
        const CaptureInfo capture = mCapture;
        WidgetListener* listener = capture.widget->GetListener();
        return listener ? listener->OnCapturedMouseDown(capture, capture.ToLocal(x, y), button) : RESULT_OK;
    }
    bool handled = false;
    ZMResultEnum result = OfferToFrames(x, y, layer::OnMouseDown(button), &handled);
    if (result != RESULT_OK || handled) {
        return result;
    }
    // A press that no layer took deactivates the active frame, unless that frame is modal: a click
    // beside a modal dialog leaves it active.
    if (mActiveFrame) {
        const Entry* entry = FindEntry(mActiveFrame);
        if (entry && entry->mode == FRAME_MODAL) {
            return RESULT_OK;
        }
        Frame* active = mActiveFrame;
        // Cleared before OnDeactivate, so the callback sees no active frame, and one that it
        // activates is not overwritten afterwards.
        mActiveFrame = nullptr;
        if (active->mActive) {
            active->mActive = 0;
            result = active->OnDeactivate();
            if (result != RESULT_OK) {
                return result;
            }
        }
    }
    return RESULT_OK;
}

ZMResultEnum FrameManager::OnMouseUp(float x, float y, std::int32_t button) {
    MoveCursor(x, y);
    if (mCapture.widget) {
        const CaptureInfo capture = mCapture;
        WidgetListener* listener = capture.widget->GetListener();
        return listener ? listener->OnCapturedMouseUp(capture, capture.ToLocal(x, y), button) : RESULT_OK;
    }
    bool handled = false;
    return OfferToFrames(x, y, layer::OnMouseUp(button), &handled);
}

ZMResultEnum FrameManager::OnMouseDoubleClick(float x, float y, std::int32_t button) {
    MoveCursor(x, y);
    if (mCapture.widget) {
        const CaptureInfo capture = mCapture;
        WidgetListener* listener = capture.widget->GetListener();
        return listener ? listener->OnCapturedMouseDoubleClick(capture, capture.ToLocal(x, y), button)
                        : RESULT_OK;
    }
    bool handled = false;
    // Outside a capture a double click reaches the layers as an ordinary press event, but an
    // unhandled one does not deactivate the active frame as it does in OnMouseDown.
    return OfferToFrames(x, y, layer::OnMouseDown(button), &handled);
}

ZMResultEnum FrameManager::OnMouseWheel(float x, float y, std::int32_t wheel) {
    MoveCursor(x, y);
    if (mCapture.widget) {
        const CaptureInfo capture = mCapture;
        WidgetListener* listener = capture.widget->GetListener();
        return listener ? listener->OnCapturedMouseWheel(capture, capture.ToLocal(x, y), wheel) : RESULT_OK;
    }
    bool handled = false;
    return OfferToFrames(x, y, layer::OnMouseWheel(wheel), &handled);
}

ZMResultEnum FrameManager::OnMouseMove(float x, float y) {
    MoveCursor(x, y);
    if (mCapture.widget) {
        const CaptureInfo capture = mCapture;
        WidgetListener* listener = capture.widget->GetListener();
        return listener ? listener->OnCapturedMouseMove(capture, capture.ToLocal(x, y)) : RESULT_OK;
    }
    bool handled = false;
    ZMResultEnum result = OfferToFrames(x, y, layer::OnMouseMove(), &handled);
    if (result != RESULT_OK || handled) {
        return result;
    }
    // No layer took the move, so the hover focus is dropped. SetFocus(nullptr) does not change the
    // manager's focus frame, which is therefore cleared here, and only once the listeners have
    // succeeded.
    if (mFocusFrame) {
        Frame* focus = mFocusFrame;
        result = focus->SetFocus(nullptr);
        if (result != RESULT_OK) {
            return result;
        }
        mFocusFrame = nullptr;
    }
    return RESULT_OK;
}

ZMResultEnum FrameManager::OnMouseDrag(float x, float y) {
    MoveCursor(x, y);
    if (mCapture.widget) {
        const CaptureInfo capture = mCapture;
        WidgetListener* listener = capture.widget->GetListener();
        return listener ? listener->OnCapturedMouseDrag(capture, capture.ToLocal(x, y)) : RESULT_OK;
    }
    bool handled = false;
    ZMResultEnum result = OfferToFrames(x, y, layer::OnMouseDrag(), &handled);
    if (result != RESULT_OK || handled) {
        return result;
    }
    // As for a move, a drag that no layer takes drops the hover focus.
    if (mFocusFrame) {
        Frame* focus = mFocusFrame;
        result = focus->SetFocus(nullptr);
        if (result != RESULT_OK) {
            return result;
        }
        mFocusFrame = nullptr;
    }
    return RESULT_OK;
}

// Takes the same path as a real move, so during a capture it goes to the capturing widget's
// listener.
ZMResultEnum FrameManager::DispatchMouseMove() { return OnMouseMove(mCursorX, mCursorY); }

}  // namespace widget
