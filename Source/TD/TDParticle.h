#pragma once
// A group of particle emitters drawn with one transform (and, derived, the
// teleport tower's beam). The level controller's particle list owns every
// group and deletes a group once it has no emitter or one stopped playing.
#include <memory>
#include <string>
#include <vector>

#include "Core/Render/Transform2D.h"

namespace render {
class Graphics;
class ParticleEmitter;
}  // namespace render

class TDParticle {
public:
    // An identity transform; for a non-empty name, one looping, playing copy of
    // that emitter (none when the particle file has no such emitter).
    explicit TDParticle(const std::string& name);
    virtual ~TDParticle();
    TDParticle(const TDParticle&) = delete;
    TDParticle& operator=(const TDParticle&) = delete;

    virtual void draw(render::Graphics* graphics);
    virtual void update(float dt);

    // At least one emitter, and every one playing.
    bool allRunning() const;
    // Lets every emitter's particles die out.
    void stop();

    std::vector<std::unique_ptr<render::ParticleEmitter>> mEmitters;
    math::Transform2D mTransform;
};
