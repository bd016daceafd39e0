#pragma once
// A sprite that plays the default animation of a graphic once (or in a loop)
// at a place or on a moving anchor (a unit), fading out over its last 0.2 s.
#include <memory>

#include "Core/Render/Point2.h"
#include "Source/TD/TDSprite.h"
#include "Source/TD/TDSpriteAnimation.h"

// What a sprite can follow: anything with a drawn position. Whoever deletes an
// anchor first lets the sprites go (unfollowSprites).
class TDSpriteAnchor {
public:
    virtual ~TDSpriteAnchor() = default;
    virtual math::Point2 getSpriteAnchor() const = 0;
};

class TDAnimatedSprite : public TDSprite {
public:
    // The default animation of the graphic at the path, at 20 frames per second;
    // not looping, no delay, following nothing.
    explicit TDAnimatedSprite(const base::WString& path);

    // Not drawn before its first update; at the anchor, else at (x, y).
    void draw(render::Graphics* graphics) override;
    // Nothing: no caller draws sprites through a queue.
    void queueDraw() override {}
    // Counts the time; a sprite that is not looping dies after one play, a
    // looping one starts the next play.
    void update(float dt) override;

    std::unique_ptr<TDSpriteAnimation> mAnimation;
    bool mLoop = false;
    float mDelay = 0.0f;
    const TDSpriteAnchor* mFollow = nullptr;
};

// Every animated sprite of the list that follows the anchor stays where the
// anchor is now and follows nothing from then on.
void unfollowSprites(TDSpriteList& sprites, const TDSpriteAnchor* anchor);
