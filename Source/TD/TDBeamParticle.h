#pragma once
// The teleport tower's beam: a row of looping emitters, one per 30 map units,
// from the tower's muzzle to the unit it holds, growing out to full length in
// 0.1 s and following the unit while it moves. The level's particle list owns
// it and deletes it once it stops running.
#include <string>

#include "Core/Render/Point2.h"
#include "Source/TD/TDParticle.h"

class TDUnit;

class TDBeamParticle : public TDParticle {
public:
    static constexpr float kSegmentLength = 30.0f;
    // A row this long reaches 3000 units, beyond any tower's reach.
    static constexpr std::size_t kMaxSegments = 100;

    // Segments copied from the named emitter, enough to reach the target.
    TDBeamParticle(TDUnit* target, float x, float y, std::string effect);

    // Grows, keeps one segment per 30 units to the target (adding what is
    // missing at once, taking one away per update), turns toward it and
    // advances the segments.
    void update(float dt) override;
    // Each segment along the beam, the last one ending at the target.
    void draw(render::Graphics* graphics) override;
    // Where segment i is drawn: i x 30 along the beam (the last one 30 short
    // of the target, so that it ends there), times the growth.
    math::Point2 segmentPosition(std::size_t i) const;

    std::string mEffect;
    float mSegmentLength = kSegmentLength;
    float mGrowth = 0.0f;
    float mStartX = 0.0f;
    float mStartY = 0.0f;
    // The unit at the far end (not owned); null once the tower let it go, and
    // the beam then stays where the unit was last.
    TDUnit* mTarget = nullptr;

private:
    // The target's drawn position, kept while there is a target.
    void followTarget();
    float distance() const;
    float angle() const;
    std::size_t segmentsFor(float distance) const;
    void addSegment();

    float mTargetX = 0.0f;
    float mTargetY = 0.0f;
};
