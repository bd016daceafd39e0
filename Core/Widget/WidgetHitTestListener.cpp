/*
 * Turns hits on a widget's layers into work on its frame and manager, then passes them to the
 * widget-level handlers. Presses and double clicks share one path that activates the frame and may
 * take the capture; moves and drags set the hover focus first, while releases and wheel turns go
 * straight to their handler. A hidden widget's handlers are not called, though activation and
 * hover focus still take place. Derived classes override the handlers, which do nothing here.
 */
#include "Core/Widget/WidgetHitTestListener.h"

#include "Core/Widget/CaptureInfo.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Core/Widget/Widget.h"

namespace widget {

namespace {

// A missing widget, frame or manager counts as success, so the caller goes on to its own checks.
ZMResultEnum ActivateFrameOf(Widget* widget) {
    Frame* frame = widget ? widget->GetFrame() : nullptr;
    FrameManager* manager = frame ? frame->GetManager() : nullptr;
    return manager ? manager->ActivateFrame(frame) : RESULT_OK;
}

}  // namespace

ZMResultEnum WidgetHitTestListener::Press(math::Point3& point, std::int32_t button, bool doubleClick) {
    ZMResultEnum result = ActivateFrameOf(mWidget);
    if (result != RESULT_OK) {
        return result;
    }
    if (!mWidget || mWidget->IsHiddenOrEffective()) {
        return RESULT_OK;
    }
    // A double click takes no capture. Without a manager the capture is skipped, but the handler
    // below is still called.
    if (!doubleClick && mWidget->mCaptureOnPress) {
        Frame* frame = mWidget->GetFrame();
        FrameManager* manager = frame ? frame->GetManager() : nullptr;
        if (manager) {
            CaptureInfo capture;
            // Preset for an override of GetCaptureInfo that leaves this field alone; the version
            // in this class writes 1 as well.
            capture.toParent = 1;
            result = GetCaptureInfo(point, &capture);
            if (result != RESULT_OK) {
                return result;
            }
            result = manager->SetCapture(capture);
            if (result != RESULT_OK) {
                return result;
            }
        }
    }
    return doubleClick ? OnWidgetMouseDoubleClick(point, button) : OnWidgetMouseDown(point, button);
}

ZMResultEnum WidgetHitTestListener::OnLayerMouseDown(math::Point3& point, std::int32_t button) {
    return Press(point, button, /*doubleClick=*/false);
}

ZMResultEnum WidgetHitTestListener::OnLayerMouseDoubleClick(math::Point3& point, std::int32_t button) {
    return Press(point, button, /*doubleClick=*/true);
}

// Does not touch the capture: a captured press is ended by WidgetListener::OnCapturedMouseUp.
ZMResultEnum WidgetHitTestListener::OnLayerMouseUp(math::Point3& point, std::int32_t button) {
    if (!mWidget || mWidget->IsHiddenOrEffective()) {
        return RESULT_OK;
    }
    return OnWidgetMouseUp(point, button);
}

ZMResultEnum WidgetHitTestListener::OnLayerMouseWheel(math::Point3& point, std::int32_t wheel) {
    if (!mWidget || mWidget->IsHiddenOrEffective()) {
        return RESULT_OK;
    }
    return OnWidgetMouseWheel(point, wheel);
}

ZMResultEnum WidgetHitTestListener::OnLayerMouseMove(math::Point3& point) {
    if (!mWidget) {
        return RESULT_OK;
    }
    // The focus is set before the handler runs, and a failure there keeps the move from the
    // handler.
    if (Frame* frame = mWidget->GetFrame()) {
        const ZMResultEnum result = frame->SetFocus(mWidget);
        if (result != RESULT_OK) {
            return result;
        }
    }
    return mWidget->IsHiddenOrEffective() ? RESULT_OK : OnWidgetMouseMove(point);
}

ZMResultEnum WidgetHitTestListener::OnLayerMouseDrag(math::Point3& point) {
    if (!mWidget) {
        return RESULT_OK;
    }
    if (Frame* frame = mWidget->GetFrame()) {
        const ZMResultEnum result = frame->SetFocus(mWidget);
        if (result != RESULT_OK) {
            return result;
        }
    }
    return mWidget->IsHiddenOrEffective() ? RESULT_OK : OnWidgetMouseDrag(point);
}

ZMResultEnum WidgetHitTestListener::OnWidgetMouseDown(const math::Point3&, std::int32_t) { return RESULT_OK; }
ZMResultEnum WidgetHitTestListener::OnWidgetMouseUp(const math::Point3&, std::int32_t) { return RESULT_OK; }
ZMResultEnum WidgetHitTestListener::OnWidgetMouseDoubleClick(const math::Point3&, std::int32_t) {
    return RESULT_OK;
}
ZMResultEnum WidgetHitTestListener::OnWidgetMouseMove(const math::Point3&) { return RESULT_OK; }
ZMResultEnum WidgetHitTestListener::OnWidgetMouseDrag(const math::Point3&) { return RESULT_OK; }
ZMResultEnum WidgetHitTestListener::OnWidgetMouseWheel(const math::Point3&, std::int32_t) {
    return RESULT_OK;
}

// The out pointer is written without a check, so it must not be null.
ZMResultEnum WidgetHitTestListener::GetCaptureInfo(const math::Point3& point, CaptureInfo* out) {
    out->widget = mWidget;
    out->layer = mLayer;
    out->point = point;
    out->toParent = 1;
    return RESULT_OK;
}

}  // namespace widget
