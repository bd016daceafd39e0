#pragma once
// Plays one animation of a cached graphic at a frame rate. The frames belong to
// the graphic and are shared by every player of it: preparing a frame
// overwrites its transform, so a frame is prepared and drawn in one go.
#include <string>

#include "Core/Base/String.h"

namespace render {
class Graphics;
}

class TDFrameEntry;
class TDGraphic;

class TDSpriteAnimation {
public:
    // The graphic of the path from the graphics cache; "" plays the default
    // animation. The pivot is the origin of the first "s_point" frame, else (50, 30).
    TDSpriteAnimation(const base::WString& path, const std::string& animation);

    // Frames of the animation played ("" the default; none when the graphic has
    // no animation of the name).
    std::size_t frameCount() const;
    // Advances the time; back to 0 (not to the remainder) once it reaches one
    // play of the animation played.
    void update(float dt);
    // The frame for the current time, its transform rebuilt: turned by the angle
    // (degrees) about its centre and placed so that the pivot lands on (x, y).
    // Null when the animation has no frames.
    TDFrameEntry* prepareFrame(float angle, float x, float y);
    // The prepared frame's image, centred, in the context's current colour.
    void draw(float angle, render::Graphics* graphics, float x, float y);

    TDGraphic* mGraphic = nullptr;
    std::string mAnimation;
    float mTime = 0.0f;
    float mPivotX = 50.0f;
    float mPivotY = 30.0f;
    base::WString mResourcePath;
    float mFps = 30.0f;
};
