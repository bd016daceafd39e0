#pragma once
// Labels that rise from the map for a moment: gold gained, an immunity mark,
// an upgrade summary. The kind chooses only the icon; the caller sets the text.
#include <memory>
#include <vector>

#include "Core/Base/String.h"

namespace render {
class Graphics;
class ImageHandle;
}  // namespace render

struct TDFloatingLabel {
    enum Kind : int { IMMUNE = 2, MONEY = 4, SUMMARY = 5 };

    bool mAlive = true;
    render::ImageHandle* mIcon = nullptr;  // borrowed from the graphics cache
    base::WString mText;
    float mX = 0.0f;
    float mY = 0.0f;
    int mKind = 0;
    float mLife = 0.75f;
    float mAge = 0.0f;
    // Times 10 map units per second: the label rises 10 units a second.
    float mVelocityX = 0.0f;
    float mVelocityY = -1.0f;

    // Its icon centred on its place, its text at three quarters to the right
    // of it in the context's font, fading out over its last quarter second;
    // the colour ends white.
    void draw(render::Graphics* graphics) const;
};

class TDFloatingLabels {
public:
    // The icons of the immunity mark and of gold (either may be null).
    TDFloatingLabels(render::ImageHandle* immuneIcon, render::ImageHandle* moneyIcon);

    // A new label of the kind at (x, y): its icon, no text, 0.75 s to live.
    TDFloatingLabel& add(int kind, float x, float y);
    // Ages and moves every label; those whose life is over go.
    void update(float dt);
    // With the view transform and the context's font (the level controller sets both).
    void draw(render::Graphics* graphics) const;
    void clear() { mLabels.clear(); }

    render::ImageHandle* mImmuneIcon = nullptr;
    render::ImageHandle* mMoneyIcon = nullptr;
    std::vector<std::unique_ptr<TDFloatingLabel>> mLabels;
};
