/*
 * Moves a row of plates by two values, the middle index and the pixel offset from rest. drag()
 * changes the offset, release() picks a glide and perhaps a new index, update() runs the offset
 * back to 0, and draw() derives each plate's place and size from both.
 */
#include "Source/TD/EpisodeCarousel.h"

#include <algorithm>
#include <cmath>

#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"

namespace {

constexpr float kCentreX = 512.0f;
constexpr float kPlateY = 404.0f;
constexpr float kTextY = 384.0f;
// Within this distance of the middle a plate shrinks gradually.
constexpr float kShrinkDistance = 120.0f;

math::Transform2D scaledAt(float scale, float x, float y) {
    math::Transform2D placement;
    placement.Scale(scale, scale);
    placement.Translate(x, y);
    return placement;
}

void drawCentred(render::Graphics* graphics, const TDFrameEntry* frame, float scale, float x, float y) {
    // A missing overlay or badge is simply not drawn.
    if (frame == nullptr || frame->getImage() == nullptr) return;
    auto pending = graphics->DrawImage(frame->getImage());
    pending->SetAnchor(render::DrawImageParam::ANCHOR_CENTER, render::DrawImageParam::ANCHOR_CENTER);
    pending.Transform(scaledAt(scale, x, y));
}

void drawWrapped(render::Graphics* graphics, const base::WString& text, float width, float scale, float x,
                 float y) {
    auto pending = graphics->DrawTextWrapped(text, width, 0.0f, render::TextLayout::ALIGN_JUSTIFY, true);
    pending->SetAnchor(render::DrawTextParam::ANCHOR_CENTER, render::DrawTextParam::ANCHOR_CENTER);
    pending.Transform(scaledAt(scale, x, y));
}

}  // namespace

// Without plates the upper bound would be -1, below the lower one, which std::clamp does not
// allow; the inner max keeps it at 0.
void EpisodeCarousel::clampIndex() { mIndex = std::clamp(mIndex, 0, std::max(plateCount() - 1, 0)); }

void EpisodeCarousel::indexChanged() {
    if (mOnIndexChanged) mOnIndexChanged(mIndex);
}

void EpisodeCarousel::stopped() {
    if (mOnStop) mOnStop();
}

void EpisodeCarousel::update(float dt) {
    // The time runs in every state, so it measures a drag only if it was zeroed when the drag
    // began.
    mDragTime += dt;
    if (mState == STATE_SLIDING_POSITIVE) {
        mOffset -= kSlideSpeed * dt;
        // A step past the centre is cut to 0: at offset 5 a frame of 0.016 s moves 12.8 pixels.
        // Landing exactly on 0 takes one more update to come to rest.
        if (mOffset < 0.0f) {
            mOffset = 0.0f;
            mState = STATE_IDLE;
            stopped();
        }
    } else if (mState == STATE_SLIDING_NEGATIVE) {
        mOffset += kSlideSpeed * dt;
        if (mOffset > 0.0f) {
            mOffset = 0.0f;
            mState = STATE_IDLE;
            stopped();
        }
    }
}

void EpisodeCarousel::drag(int x, int y) {
    if (mState != STATE_DRAGGING) return;
    // Moving the pointer left from 500 to 470 adds 30, toward the next plate.
    mOffset += mLastX - static_cast<float>(x);
    mLastX = static_cast<float>(x);
    mLastY = static_cast<float>(y);
    // Without a second plate there is nowhere to go (and no plates would make
    // the range's ends cross).
    const float reach = static_cast<float>(std::max(plateCount() - 1, 0)) * mSpacing;
    mOffset = std::clamp(mOffset, -reach, reach);
    if (mOffset < 0.0f && mIndex <= 0) mOffset = 0.0f;
    if (mOffset > 0.0f && mIndex >= plateCount() - 1) mOffset = 0.0f;
}

// The index goes up by one and the offset down by one spacing, so no plate jumps on screen. From
// offset 100 it becomes -220 and glides to 0 in about 0.28 s. The callback runs before the state
// and offset change. At the last plate nothing changes and the glide chosen by release() goes on.
void EpisodeCarousel::stepToNext() {
    if (mIndex + 1 > plateCount() - 1) return;
    mIndex += 1;
    indexChanged();
    mState = STATE_SLIDING_NEGATIVE;
    mOffset -= mSpacing;
}

// The mirror of stepToNext(): offset -100 becomes 220 and shrinks to 0.
void EpisodeCarousel::stepToPrevious() {
    if (mIndex - 1 < 0) return;
    mIndex -= 1;
    indexChanged();
    mState = STATE_SLIDING_POSITIVE;
    mOffset += mSpacing;
}

void EpisodeCarousel::release() {
    const float step = mSpacing;
    if (mOffset == 0.0f) {
        mState = STATE_IDLE;
        stopped();
        return;
    }
    // The glide back is set first; a successful step below replaces it with the opposite
    // direction.
    mState = mOffset > 0.0f ? STATE_SLIDING_POSITIVE : STATE_SLIDING_NEGATIVE;
    // A quarter of the default spacing is 80 pixels; a shorter drag moves on only when it was
    // quick.
    if (mOffset > step * 0.25f) {
        stepToNext();
    } else if (mOffset < -step * 0.25f) {
        stepToPrevious();
    } else if (mDragTime < kFlickTime) {
        if (mOffset < 0.0f) {
            stepToPrevious();
        } else {
            stepToNext();
        }
    }
}

void EpisodeCarousel::draw(render::Graphics* graphics) {
    if (graphics == nullptr) return;
    for (std::size_t a = 0; a < mPlates.size(); ++a) {
        const EpisodePlate& plate = mPlates[a];
        const float x =
            mSpacing * static_cast<float>(static_cast<std::int32_t>(a) - mIndex) + kCentreX - mOffset;
        const float d = std::fabs(kCentreX - x);
        // With the default shrink of 0.45, a plate 60 pixels off the middle is drawn at 0.775, and
        // from 120 pixels on at 0.55.
        const float s = d < kShrinkDistance ? 1.0f - (d / kShrinkDistance) * mShrink : 1.0f - mShrink;
        drawCentred(graphics, plate.image.get(), s, x, kPlateY);
        drawCentred(graphics, plate.overlay, s, x + 150.0f * s, kPlateY - 125.0f * s);
        if (!plate.text.empty()) drawWrapped(graphics, plate.text, 400.0f, 0.8f * s, x, kTextY);
        if (plate.newImage != nullptr) {
            // The default colour stays set for the plates drawn after this one.
            graphics->mColor = render::Color();
            const float bx = x + mSpacing * 0.4f * s;
            const float by = kTextY - 180.0f * s;
            drawCentred(graphics, plate.newImage, s, bx, by);
            drawWrapped(graphics, mNewText, 270.0f, s, bx, by);
        }
    }
}
