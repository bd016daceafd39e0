#pragma once
// Who holds the mouse capture: the widget, the layer it was taken on and the
// press point. While the capture is held every mouse event goes to the
// widget's listener with the point converted by ToLocal.
#include <cstdint>

#include "Core/Render/Point3.h"

namespace layer {
class Layer;
}

namespace widget {

class Widget;

struct CaptureInfo {
    Widget* widget = nullptr;
    layer::Layer* layer = nullptr;
    math::Point3 point;
    // 1: points go into the space of the layer's parent (what a hit test on
    // that layer expects); 0: into the layer's own space.
    std::uint8_t toParent = 1;

    // (x, y) in the frame manager's space into the capture's space.
    math::Point3 ToLocal(float x, float y) const;
};

}  // namespace widget
