#pragma once
#include <cstdint>

namespace widget {

// The place of a frame in the manager's stack: normal frames at the bottom,
// top frames above them, modal frames on top (input never passes below the
// highest modal frame).
enum FrameMode : std::int32_t { FRAME_NORMAL = 0, FRAME_TOP = 1, FRAME_MODAL = 2 };

}  // namespace widget
