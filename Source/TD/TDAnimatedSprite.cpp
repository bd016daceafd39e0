/*
 * Plays one animation as a sprite: update() runs the play clock and the start delay, draw() places
 * the frame and fades it by the time left. mTime also counts while the delay runs, so a delay uses
 * up part of the play. draw() reads mFollow directly, so unfollowSprites() has to run before an
 * anchor is deleted.
 */
#include "Source/TD/TDAnimatedSprite.h"

#include <algorithm>

#include "Core/Render/Graphics.h"

namespace {
constexpr float kFadeTime = 0.2f;
}

TDAnimatedSprite::TDAnimatedSprite(const base::WString& path)
    : mAnimation(std::make_unique<TDSpriteAnimation>(path, std::string())) {
    mAnimation->mFps = 20.0f;
}

void TDAnimatedSprite::update(float dt) {
    mDelay -= dt;
    mTime += dt;
    const float frames = static_cast<float>(mAnimation->frameCount());
    // The play ends one frame early: 10 frames at 20 per second end once mTime passes 0.45 s, not
    // 0.5 s.
    if (mAnimation->mFps * mTime > frames - 1.0f) {
        if (!mLoop) {
            mAlive = false;
        } else {
            // Takes off one whole play instead of zeroing, so time overshot is carried into the
            // next loop.
            mTime -= frames / mAnimation->mFps;
            // Ends a start delay still running; a sprite already showing keeps
            // showing (a delay of exactly 0 would hide it for a frame every loop).
            mDelay = std::min(mDelay, 0.0f);
        }
    }
    if (mDelay <= 0.0f) mAnimation->update(dt);
}

void TDAnimatedSprite::draw(render::Graphics* graphics) {
    if (graphics == nullptr) return;
    const float remaining = static_cast<float>(mAnimation->frameCount()) / mAnimation->mFps - mTime;
    // The alpha falls from 1 toward 0: with 0.1 s left it is 0.5.
    if (remaining < kFadeTime) graphics->mColor = render::Color(1.0f, 1.0f, 1.0f, remaining / kFadeTime);
    if (mDelay < 0.0f) {
        const math::Point2 at = mFollow != nullptr ? mFollow->getSpriteAnchor() : math::Point2{mX, mY};
        mAnimation->draw(0.0f, graphics, at.x, at.y);
    }
    graphics->mColor = render::Color();
}

void unfollowSprites(TDSpriteList& sprites, const TDSpriteAnchor* anchor) {
    if (anchor == nullptr) return;
    for (auto& sprite : sprites) {
        auto* animated = dynamic_cast<TDAnimatedSprite*>(sprite.get());
        if (animated == nullptr || animated->mFollow != anchor) continue;
        const math::Point2 at = anchor->getSpriteAnchor();
        animated->mX = at.x;
        animated->mY = at.y;
        animated->mFollow = nullptr;
    }
}
