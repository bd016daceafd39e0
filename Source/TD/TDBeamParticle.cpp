/*
 * Keeps a row of particle emitters stretched between a fixed start point and a unit. The
 * constructor and update() read the unit's position first, since distance(), angle() and the
 * segment count rest on the stored end point. update() then fits the row to the distance and
 * advances the emitters, and draw() places them through segmentPosition(). mTarget has to be
 * cleared before its unit is deleted, because the next update reads it.
 */
#include "Source/TD/TDBeamParticle.h"

#include <cmath>
#include <utility>

#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnit.h"

TDBeamParticle::TDBeamParticle(TDUnit* target, float x, float y, std::string effect)
    : TDParticle(std::string()), mEffect(std::move(effect)), mStartX(x), mStartY(y), mTarget(target) {
    followTarget();
    mTransform.Rotate(angle());
    const std::size_t n = segmentsFor(distance());
    while (mEmitters.size() < n) {
        const std::size_t before = mEmitters.size();
        addSegment();
        // No emitter was made, so trying again would loop for ever.
        if (mEmitters.size() == before) break;
    }
}

void TDBeamParticle::followTarget() {
    if (mTarget == nullptr) return;
    mTargetX = mTarget->mX;
    mTargetY = mTarget->mY;
}

float TDBeamParticle::distance() const { return std::hypot(mTargetX - mStartX, mTargetY - mStartY); }

float TDBeamParticle::angle() const { return angleOf(mTargetX - mStartX, mTargetY - mStartY); }

std::size_t TDBeamParticle::segmentsFor(float d) const {
    // Rounds up so the row covers the whole way: 100 units at 30 each give 4 segments.
    const float n = std::ceil(d / mSegmentLength);
    // Written as a negation so that not a number also gives 0 and does not reach the cast.
    if (!(n > 0.0f)) return 0;
    return n >= static_cast<float>(kMaxSegments) ? kMaxSegments : static_cast<std::size_t>(n);
}

void TDBeamParticle::addSegment() {
    render::ParticleSystem* particles = render::ParticleSystem::GetInstance();
    render::ParticleEmitter* emitter = particles != nullptr ? particles->CreateEmitter(mEffect) : nullptr;
    if (emitter == nullptr) return;
    emitter->SetLoopMode(1);
    emitter->Play();
    mEmitters.emplace_back(emitter);
}

void TDBeamParticle::update(float dt) {
    mGrowth = std::min(mGrowth + 10.0f * dt, 1.0f);
    mTransform.Reset();
    followTarget();
    const std::size_t n = segmentsFor(distance());
    if (mEmitters.size() > n) {
        mEmitters.back()->Stop();
        mEmitters.pop_back();
    } else {
        while (mEmitters.size() < n) {
            const std::size_t before = mEmitters.size();
            addSegment();
            if (mEmitters.size() == before) break;
        }
    }
    mTransform.Rotate(angle());
    for (const std::unique_ptr<render::ParticleEmitter>& emitter : mEmitters) {
        const std::int32_t state = emitter->GetPlayState();
        if (state == render::ParticleEmitter::STATE_PLAYING ||
            state == render::ParticleEmitter::STATE_STOPPING)
            emitter->Update(dt);
    }
}

math::Point2 TDBeamParticle::segmentPosition(std::size_t i) const {
    const float radians = angle() * 3.14159265f / 180.0f;
    // At distance 100 the four segments sit at 0, 30, 60 and 70: the last overlaps its neighbour
    // rather than overshoot the target. At distance 20 the single segment sits at -10, behind the
    // start.
    const float along =
        i + 1 < mEmitters.size() ? static_cast<float>(i) * mSegmentLength : distance() - mSegmentLength;
    // The angle is counted from +y, hence sine for x and cosine for y.
    return math::Point2{mStartX + mGrowth * along * std::sin(radians),
                        mStartY + mGrowth * along * std::cos(radians)};
}

void TDBeamParticle::draw(render::Graphics* graphics) {
    if (graphics == nullptr || mEmitters.empty()) return;
    const float a = angle();
    for (std::size_t i = 0; i < mEmitters.size(); ++i) {
        const math::Point2 at = segmentPosition(i);
        math::Transform2D placed;
        placed.Rotate(a);
        placed.Translate(at.x, at.y);
        graphics->DrawParticles(mEmitters[i].get()).Transform(placed);
    }
}
