/*
 * Moves a collectable drop by one clock: update advances it according to the state, and draw turns
 * it into a place on a quadratic curve. Start, control and end points serve both flights, so
 * collecting rewrites them and restarts the clock. The stored position changes in draw, not in
 * update.
 */
#include "Source/TD/TDGoldSpecial.h"

#include "Core/Base/RandomFloat.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"
#include "Source/TD/TDSpriteAnimation.h"

namespace {

// Where the collected drop flies: the top-left of the view, under the counters.
constexpr float kAwayX = 150.0f;
constexpr float kAwayY = 50.0f;

void drawShadow(render::Graphics* graphics, const render::ImageHandle* shadow, float x, float y) {
    graphics->DrawImage(shadow).Translate({x, y})->SetAnchor(render::DrawImageParam::ANCHOR_CENTER,
                                                             render::DrawImageParam::ANCHOR_CENTER);
}

}  // namespace

TDGoldSpecial::TDGoldSpecial() = default;

TDGoldSpecial::~TDGoldSpecial() = default;

void TDGoldSpecial::update(float dt) {
    if (mAnimation) mAnimation->update(dt);
    switch (mState) {
        case DROP_FLYING:
            mTimer += dt;
            if (mTimer > 1.0f) {
                mState = DROP_LYING;
                // However long the last step was, the lying time counts from exactly 1.
                mTimer = 1.0f;
            }
            break;
        case DROP_LYING:
            mTimer += dt;
            break;
        case DROP_COLLECTED:
            // At this rate the longest wait, a clock near -1, lasts about 0.2 units before the
            // flight begins.
            mTimer += 5.0f * dt;
            if (mTimer > 1.0f) mAlive = false;
            break;
        default:
            break;
    }
}

void TDGoldSpecial::setState(std::int32_t state) {
    if (state == DROP_COLLECTED) {
        // The control point stays: the flight away bends through the first hop's.
        mStartX = mEndX;
        // The landing point has to be saved as the start before the end is overwritten.
        mStartY = mEndY;
        mEndX = kAwayX;
        mEndY = kAwayY;
        mTimer = -math::RandomFloat();
    }
    mState = state;
}

void TDGoldSpecial::draw(render::Graphics* graphics) {
    const float t = mTimer;
    // A negative clock is the wait after collecting, so the drop holds at its start.
    if (t < 0.0f) {
        mX = mStartX;
        mY = mStartY;
    } else if (t > 1.0f) {
        mX = mEndX;
        mY = mEndY;
    } else {
        const float u = 1.0f - t;
        // Halfway, at t = 0.5, start and end weigh 0.25 each and the control point 0.5.
        mX = u * u * mStartX + 2.0f * t * u * mControlX + t * t * mEndX;
        mY = u * u * mStartY + 2.0f * t * u * mControlY + t * t * mEndY;
    }
    // The position is already stored here, so a call without graphics still refreshes it.
    if (graphics == nullptr) return;
    if (mShadow != nullptr) {
        if (mState == DROP_FLYING && t > 0.8f && t < 1.0f) {
            // The shadow fades in over the last fifth of the hop.
            graphics->mColor = render::Color(1.0f, 1.0f, 1.0f, (t - 0.8f) / 0.2f);
            drawShadow(graphics, mShadow, mEndX, mEndY + 5.0f);
            graphics->mColor = render::Color();
        } else if (mState == DROP_LYING) {
            drawShadow(graphics, mShadow, mEndX, mEndY + 5.0f);
        }
    }
    if (mAnimation) mAnimation->draw(0.0f, graphics, mX, mY);
}
