#pragma once
// The listener a widget's layers carry: layer hits become frame activation,
// hover focus, mouse capture and the widget-level mouse operations. It never
// changes the search result, so a widget's layers consume every event they
// are hit by, also while the widget is hidden.
#include <cstdint>

#include "Core/Layer/HitTestListener.h"

namespace widget {

class Widget;
struct CaptureInfo;

class WidgetHitTestListener : public layer::HitTestListener {
public:
    explicit WidgetHitTestListener(Widget* widget = nullptr) : mWidget(widget) {}

    // Activates the frame; a visible widget that captures on press takes the capture.
    ZMResultEnum OnLayerMouseDown(math::Point3& point, std::int32_t button) override;
    ZMResultEnum OnLayerMouseUp(math::Point3& point, std::int32_t button) override;
    ZMResultEnum OnLayerMouseDoubleClick(math::Point3& point, std::int32_t button) override;
    // The widget becomes the hover focus of its frame.
    ZMResultEnum OnLayerMouseMove(math::Point3& point) override;
    ZMResultEnum OnLayerMouseDrag(math::Point3& point) override;
    ZMResultEnum OnLayerMouseWheel(math::Point3& point, std::int32_t wheel) override;

    virtual ZMResultEnum OnWidgetMouseDown(const math::Point3& point, std::int32_t button);
    virtual ZMResultEnum OnWidgetMouseUp(const math::Point3& point, std::int32_t button);
    virtual ZMResultEnum OnWidgetMouseDoubleClick(const math::Point3& point, std::int32_t button);
    virtual ZMResultEnum OnWidgetMouseMove(const math::Point3& point);
    virtual ZMResultEnum OnWidgetMouseDrag(const math::Point3& point);
    virtual ZMResultEnum OnWidgetMouseWheel(const math::Point3& point, std::int32_t wheel);
    // The widget, the layer of the current call, the point, to-parent 1.
    virtual ZMResultEnum GetCaptureInfo(const math::Point3& point, CaptureInfo* out);

    void SetWidget(Widget* widget) { mWidget = widget; }
    Widget* GetWidget() const { return mWidget; }

protected:
    Widget* mWidget;

private:
    ZMResultEnum Press(math::Point3& point, std::int32_t button, bool doubleClick);
};

}  // namespace widget
