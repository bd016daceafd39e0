#pragma once
// Turns window client points into game coordinates; the application implements it.
#include "Core/Render/Point2.h"

namespace input {

class CoordConverter {
public:
    virtual ~CoordConverter() = default;
    virtual math::Point2& ToGameCoords(math::Point2& out, const math::Point2& in) = 0;
    virtual math::Point2& RotateCoords(math::Point2& out, const math::Point2& in, int orientation) = 0;
};

}  // namespace input
