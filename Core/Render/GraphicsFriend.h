#pragma once
#include "Core/Base/Result.h"

namespace render {

class Graphics;
class Render;
struct DrawState;

// The draw context a draw participant works with: the context, its renderer and its
// draw state, refreshed from the context each time the participant is handed one.
class GraphicsFriend {
public:
    GraphicsFriend() = default;
    explicit GraphicsFriend(Graphics* graphics) { SetGraphics(graphics); }

    // Null clears all three.
    void SetGraphics(Graphics* graphics);
    // Hands the context's state to the renderer, forced when the context marked it
    // changed, and clears that mark. 1 without a context.
    ZMResultEnum ApplyState();

    Graphics* mGraphics = nullptr;
    Render* mRender = nullptr;
    DrawState* mState = nullptr;
};

}  // namespace render
