#pragma once

namespace math {

struct Point2 {
    float x = 0.0f;
    float y = 0.0f;
};

}  // namespace math
