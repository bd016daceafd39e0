/*
 * Supplies neutral defaults for a widget's notices and real behaviour for three captured mouse
 * operations. Captured moves and drags are searched only in the captured widget's own root layer,
 * so hits reach the listeners of those layers. A captured release ends the capture and then has
 * the manager dispatch a move.
 */
#include "Core/Widget/WidgetListener.h"

#include "Core/Layer/Layer.h"
#include "Core/Layer/MouseEvents.h"
#include "Core/Widget/CaptureInfo.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Core/Widget/Widget.h"

namespace widget {

ZMResultEnum WidgetListener::Update(float) { return RESULT_OK; }
ZMResultEnum WidgetListener::OnPreDraw(render::Graphics*, layer::Layer*) { return RESULT_OK; }
ZMResultEnum WidgetListener::OnPostDraw(render::Graphics*, layer::Layer*) { return RESULT_OK; }
ZMResultEnum WidgetListener::OnAttachFrame() { return RESULT_OK; }
ZMResultEnum WidgetListener::OnDetachFrame() { return RESULT_OK; }
ZMResultEnum WidgetListener::OnAttachManager() { return RESULT_OK; }
ZMResultEnum WidgetListener::OnDetachManager() { return RESULT_OK; }
ZMResultEnum WidgetListener::OnFocus(bool) { return RESULT_OK; }
ZMResultEnum WidgetListener::OnChildFocus(bool) { return RESULT_OK; }
ZMResultEnum WidgetListener::OnHiddenChanged(bool) { return RESULT_OK; }
ZMResultEnum WidgetListener::OnKeyDown(std::int32_t) { return RESULT_OK; }
ZMResultEnum WidgetListener::OnKeyUp(std::int32_t) { return RESULT_OK; }
ZMResultEnum WidgetListener::OnChar(std::int32_t) { return RESULT_OK; }

ZMResultEnum WidgetListener::OnCapturedMouseDown(const CaptureInfo&, const math::Point3&, std::int32_t) {
    return RESULT_OK;
}

ZMResultEnum WidgetListener::OnCapturedMouseUp(const CaptureInfo& capture, const math::Point3&,
                                               std::int32_t) {
    Widget* widget = capture.widget;
    // The widget and the manager are taken from the capture before it is released, since the
    // reference may not keep its contents afterwards.
    FrameManager* manager = widget && widget->GetFrame() ? widget->GetFrame()->GetManager() : nullptr;
    // The flag is cleared even when the widget has no manager, so a detached widget does not stay
    // marked as captured.
    if (widget) {
        widget->mCaptured = 0;
    }
    if (!manager) {
        return RESULT_OK;
    }
    // The release must come first; otherwise the move would be dispatched while the capture still
    // stands.
    manager->ReleaseCapture();
    return manager->DispatchMouseMove();
}

ZMResultEnum WidgetListener::OnCapturedMouseDoubleClick(const CaptureInfo&, const math::Point3&,
                                                        std::int32_t) {
    return RESULT_OK;
}

ZMResultEnum WidgetListener::OnCapturedMouseMove(const CaptureInfo& capture, const math::Point3& point) {
    Widget* widget = capture.widget;
    if (!widget || !widget->mEnabled || !widget->GetRootLayer()) {
        return RESULT_OK;
    }
    // No handled flag is asked for, so unlike a drag, a move that hits nothing does not clear the
    // hover focus here.
    return widget->GetRootLayer()->HitTest(point, layer::OnMouseMove(), nullptr);
}

ZMResultEnum WidgetListener::OnCapturedMouseDrag(const CaptureInfo& capture, const math::Point3& point) {
    Widget* widget = capture.widget;
    if (!widget || !widget->mEnabled || !widget->GetRootLayer()) {
        return RESULT_OK;
    }
    Frame* frame = widget->GetFrame();
    // The bounds are refreshed from the frame's root before the search, so layers moved by an
    // earlier drag are tested at their present place.
    if (frame && frame->GetRootLayer()) {
        frame->GetRootLayer()->UpdateBounds();
    }
    bool handled = false;
    const ZMResultEnum result = widget->GetRootLayer()->HitTest(point, layer::OnMouseDrag(), &handled);
    if (result != RESULT_OK) {
        return result;
    }
    // When the pointer is dragged off a held button, no layer takes the event, handled stays false
    // and the hover is cleared; dragging back onto it sets the focus again through
    // WidgetHitTestListener.
    if (!handled && frame) {
        return frame->SetFocus(nullptr);
    }
    return RESULT_OK;
}

ZMResultEnum WidgetListener::OnCapturedMouseWheel(const CaptureInfo&, const math::Point3&, std::int32_t) {
    return RESULT_OK;
}

}  // namespace widget
