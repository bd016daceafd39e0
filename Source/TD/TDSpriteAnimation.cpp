/*
 * Plays one animation of a cached graphic: update() advances the time, prepareFrame() turns time
 * and rate into a frame and places it, and draw() draws the result. The transform is written into
 * the graphic's own frame, which animations of the same graphic share, so it must be used before
 * another one prepares that frame.
 */
#include "Source/TD/TDSpriteAnimation.h"

#include <cmath>

#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"
#include "Source/TD/TDFrameEntry.h"
#include "Source/TD/TDGraphic.h"
#include "Source/TD/TDResources.h"

TDSpriteAnimation::TDSpriteAnimation(const base::WString& path, const std::string& animation)
    : mAnimation(animation), mResourcePath(path) {
    if (TDResources* cache = TDResources::GetInstance()) mGraphic = cache->getGraphic(path);
    // The pivot is the corner of the first "s_point" frame; without one it keeps its initial
    // value.
    const TDFrameList* pivot = mGraphic != nullptr ? mGraphic->findAnimation("s_point") : nullptr;
    if (pivot != nullptr && !pivot->empty() && pivot->front() != nullptr) {
        mPivotX = pivot->front()->mRect.x;
        mPivotY = pivot->front()->mRect.y;
    }
}

std::size_t TDSpriteAnimation::frameCount() const {
    return mGraphic != nullptr ? mGraphic->frameCount(mAnimation) : 0;
}

// With 12 frames at 24 per second the time restarts after 0.5 s, from 0 and without the surplus.
void TDSpriteAnimation::update(float dt) {
    mTime += dt;
    // The period of the animation drawn: a named animation longer than the
    // default one plays to its end.
    if (mTime >= static_cast<float>(frameCount()) / mFps) mTime = 0.0f;
}

TDFrameEntry* TDSpriteAnimation::prepareFrame(float angle, float x, float y) {
    const TDFrameList* frames = mGraphic != nullptr ? mGraphic->findAnimation(mAnimation) : nullptr;
    if (frames == nullptr || frames->empty()) return nullptr;
    // Frame rates and times come from data: a negative, huge or undefined
    // product still picks a frame of the list.
    const double played = std::floor(static_cast<double>(mFps) * static_cast<double>(mTime));
    // At 10 frames per second and 0.37 s, 3 frames have played; a list of 2 then gives index 3 mod
    // 2 = 1. Anything not positive or not finite stays at frame 0.
    std::size_t index = 0;
    if (played > 0.0 && std::isfinite(played))
        index = static_cast<std::size_t>(std::fmod(played, static_cast<double>(frames->size())));
    TDFrameEntry* frame = (*frames)[index].get();
    if (frame == nullptr) return nullptr;
    // Reset first, because the frame still holds the transform of its previous use.
    frame->mTransform.Reset();
    frame->mTransform.Rotate(angle);
    // Aims at the frame's centre: rect x 10, width 20, pivot 15 and x 100 give 105.
    frame->mTransform.Translate(frame->mRect.x + frame->mRect.width * 0.5f - mPivotX + x,
                                frame->mRect.y + frame->mRect.height * 0.5f - mPivotY + y);
    return frame;
}

void TDSpriteAnimation::draw(float angle, render::Graphics* graphics, float x, float y) {
    TDFrameEntry* frame = prepareFrame(angle, x, y);
    if (graphics == nullptr || frame == nullptr || frame->getImage() == nullptr) return;
    auto pending = graphics->DrawImage(frame->getImage());
    // The centre anchor belongs to the translation above, which targets the frame's centre;
    // changing one alone would shift the image by half its size.
    pending->SetAnchor(render::DrawImageParam::ANCHOR_CENTER, render::DrawImageParam::ANCHOR_CENTER);
    pending.Transform(frame->mTransform);
}
