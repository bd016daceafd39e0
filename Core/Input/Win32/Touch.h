#pragma once
// One touch point as the listener receives it. Nothing on this platform makes one.

namespace input {

struct Touch {
    int id = 0;
    float x = 0.0f;
    float y = 0.0f;
};

}  // namespace input
