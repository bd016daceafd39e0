#pragma once

namespace math {

// Also carries a colour as r, g, b, a (shader four-float variables).
struct Point4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

}  // namespace math
