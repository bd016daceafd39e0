#pragma once
// A drop that moves: it hops along a quadratic curve from its start to where
// it lands, lies there with its shadow, and once collected waits a moment and
// flies along a second curve to the top-left of the view.
#include <memory>

#include "Source/TD/TDTowerSpecial.h"

namespace render {
class ImageHandle;
}
class TDSpriteAnimation;

class TDGoldSpecial : public TDTowerSpecial {
public:
    // Every number 0, flying, alive, no animation and no shadow.
    TDGoldSpecial();
    ~TDGoldSpecial() override;

    // Flying: one unit of drop time, then lying (the clock at 1). Lying: the
    // clock runs on (the level collects the drop past 5). Collected: the clock
    // runs five times as fast, and the drop finishes past 1.
    void update(float dt) override;
    // The drop at its place on the curve (stored for clicks), its shadow while
    // it lands and lies, and the animation's frame.
    void draw(render::Graphics* graphics) override;
    // Collecting starts the flight away from where the drop lies, after a
    // random wait of up to 0.2 units.
    void setState(std::int32_t state) override;

    // The looping animation of the drop, or null.
    std::unique_ptr<TDSpriteAnimation> mAnimation;
    // The shadow under the landing point (a cached graphic's frame), or null.
    render::ImageHandle* mShadow = nullptr;
    float mStartX = 0.0f;
    float mStartY = 0.0f;
    float mEndX = 0.0f;
    float mEndY = 0.0f;
    float mControlX = 0.0f;
    float mControlY = 0.0f;
};
