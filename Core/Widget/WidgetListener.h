#pragma once
// What happens to a widget, reported to its listener. Every operation defaults
// to nothing and 0 except the captured release, move and drag, which release
// the capture and follow the pointer with the widget's own layers.
#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Render/Point3.h"

namespace layer {
class Layer;
}

namespace render {
class Graphics;
}

namespace widget {

struct CaptureInfo;

class WidgetListener {
public:
    WidgetListener() = default;
    WidgetListener(const WidgetListener&) = delete;
    WidgetListener& operator=(const WidgetListener&) = delete;
    virtual ~WidgetListener() = default;

    virtual ZMResultEnum Update(float dt);
    virtual ZMResultEnum OnPreDraw(render::Graphics* graphics, layer::Layer* layer);
    virtual ZMResultEnum OnPostDraw(render::Graphics* graphics, layer::Layer* layer);
    virtual ZMResultEnum OnAttachFrame();
    virtual ZMResultEnum OnDetachFrame();
    virtual ZMResultEnum OnAttachManager();
    virtual ZMResultEnum OnDetachManager();
    virtual ZMResultEnum OnFocus(bool focus);
    virtual ZMResultEnum OnChildFocus(bool focus);
    virtual ZMResultEnum OnHiddenChanged(bool hidden);
    virtual ZMResultEnum OnKeyDown(std::int32_t key);
    virtual ZMResultEnum OnKeyUp(std::int32_t key);
    virtual ZMResultEnum OnChar(std::int32_t character);
    virtual ZMResultEnum OnCapturedMouseDown(const CaptureInfo& capture, const math::Point3& point,
                                             std::int32_t button);
    // Releases the capture and makes the manager dispatch a move at the cursor.
    virtual ZMResultEnum OnCapturedMouseUp(const CaptureInfo& capture, const math::Point3& point,
                                           std::int32_t button);
    virtual ZMResultEnum OnCapturedMouseDoubleClick(const CaptureInfo& capture, const math::Point3& point,
                                                    std::int32_t button);
    // Enabled widgets: a move search on the widget's root layer.
    virtual ZMResultEnum OnCapturedMouseMove(const CaptureInfo& capture, const math::Point3& point);
    // Enabled widgets: a drag search on the widget's root layer; a drag
    // nothing took clears the frame's hover focus.
    virtual ZMResultEnum OnCapturedMouseDrag(const CaptureInfo& capture, const math::Point3& point);
    virtual ZMResultEnum OnCapturedMouseWheel(const CaptureInfo& capture, const math::Point3& point,
                                              std::int32_t wheel);
};

}  // namespace widget
