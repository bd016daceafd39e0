#pragma once
// One display monitor: its rectangle and work area in screen coordinates.
#include <cstdint>

namespace app {

struct MonitorInfo {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t workX = 0;
    std::int32_t workY = 0;
    std::int32_t workWidth = 0;
    std::int32_t workHeight = 0;
    bool primary = false;
};

}  // namespace app
