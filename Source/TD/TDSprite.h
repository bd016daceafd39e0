#pragma once
// A sprite of the level: something short-lived drawn in the world (a heal
// sparkle, a cast animation, a disabled-tower mark). The level keeps them in
// a list it owns, updates them every frame and deletes those no longer alive.
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Base/String.h"

namespace render {
class Graphics;
}

class TDSprite {
public:
    TDSprite() = default;
    virtual ~TDSprite() = default;

    TDSprite(const TDSprite&) = delete;
    TDSprite& operator=(const TDSprite&) = delete;

    virtual bool isAlive() const { return mAlive; }
    virtual void draw(render::Graphics*) {}
    virtual void queueDraw() {}
    virtual void update(float) {}

    std::int32_t mId = -1;
    base::WString mName;
    float mX = 0.0f;
    float mY = 0.0f;
    bool mAlive = true;
    float mTime = 0.0f;
};

using TDSpriteList = std::vector<std::unique_ptr<TDSprite>>;

// Updates every sprite in order; one that is no longer alive afterwards is
// deleted and the next takes its place.
void updateSprites(TDSpriteList& sprites, float dt);
// Deletes the sprite and removes it from the list (nothing when it is not there).
void removeSprite(TDSpriteList& sprites, const TDSprite* sprite);
