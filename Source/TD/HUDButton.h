#pragma once
// The base of the buttons a screen keeps in a list of its own and feeds with
// the pointer itself (labelled menu buttons, the HUD's spell icons), beside
// the plain layout buttons of a screen. The base does nothing and contains no
// point; the screen asks contains() to find the button clicked.
#include <cstdint>

#include "Core/Base/SharedRef.h"
#include "Core/Base/String.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/Rect.h"

namespace render {
class Graphics;
}

class HUDButton {
public:
    // The label font is the board's main_32_1 until the screen sets its own.
    HUDButton();
    HUDButton(const HUDButton&) = delete;
    HUDButton& operator=(const HUDButton&) = delete;
    virtual ~HUDButton() = default;

    virtual void draw(render::Graphics* graphics);
    // Advances the time.
    virtual void update(float dt);
    virtual bool onClick(int x, int y);
    virtual bool contains(int x, int y);
    virtual void onMouseDown(int x, int y);
    virtual void onMouseUp(int x, int y);
    virtual void onMouseMove(int x, int y);

    base::SharedRef<render::BMFont> mFont;
    // A hidden button neither draws nor reacts.
    std::uint8_t mVisible = 0;
    // Seconds; a spell button's remaining cooldown.
    float mTime = 0.0f;
    // Moves the images and the label horizontally.
    float mOffsetX = 0.0f;
    std::int32_t mHover = 0;
    // Grows to 1.1 while hovered.
    float mScale = 1.0f;
    // Down on the button and not yet released; a spell button: cooling down.
    std::int32_t mPressed = 0;
    // Position in the owner's list.
    std::int32_t mIndex = 0;
    // What a click on the button answers.
    base::WString mName;
    float mCenterX = 0.0f;
    float mCenterY = 0.0f;
    base::WString mLabel;
    math::Rect mLabelRect;
};

// The hover scale of a hover button: towards 1.1 at 0.5 per second while
// hovered, back to 1.0 at 1.0 per second after.
float hoverScaleStep(float scale, bool hovered, float dt);
