#pragma once
// A frame of a screen layout that reacts to the pointer: while the pointer is
// strictly inside its rectangle it grows towards 1.1 times its size (in 0.2 s),
// and shrinks back to its size (in 0.1 s) once the pointer leaves.
#include <cstdint>

#include "Core/Render/Rect.h"
#include "Source/TD/TDFrameEntry.h"

class TDButtonFrame : public TDFrameEntry {
public:
    TDButtonFrame() = default;

    // The frame's colour, the image centred on the rectangle and scaled by the
    // hover scale; then the whole layout scaled by layoutScale about the centre
    // of the game area. The colour is opaque white afterwards.
    void draw(render::Graphics* graphics, float layoutScale) override;
    void hoverTest(int x, int y) override;
    void update(float dt) override;

    // The rectangle whose centre layouts scale about: the level controller's
    // game area, which it keeps current (not owned). Without one the centre is
    // (0, 0), as it is before the first level has set the area.
    static void setGameArea(const math::Rect* area);

    float mHoverScale = 1.0f;
    std::int32_t mHovered = 0;
};
