/*
 * Converts a pointer position into the space that the capturing widget expects.
 */
#include "Core/Widget/CaptureInfo.h"

#include "Core/Layer/Layer.h"

namespace widget {

math::Point3 CaptureInfo::ToLocal(float x, float y) const {
    const math::Point3 point{x, y, 0.0f};
    if (!layer) {
        return point;
    }
    // Starts as the input, so a layer without a parent leaves the point unconverted.
    math::Point3 out = point;
    if (toParent) {
        if (layer->GetParent()) {
            layer->GetParent()->WorldToLocal(point, &out);
        }
    } else {
        layer->WorldToLocal(point, &out);
    }
    return out;
}

}  // namespace widget
