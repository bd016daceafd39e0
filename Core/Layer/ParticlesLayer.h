#pragma once
// A layer that draws one particle emitter. It has no box of its own, so the
// mouse never hits it. The emitter is advanced by its owner, not by the layer.
//
// The emitter is reached through what a particle draw needs of it
// (render::ParticleDrawSource), which the particle system's emitter implements.
#include "Core/Base/MaybeOwned.h"
#include "Core/Layer/Layer.h"
#include "Core/Render/ParticleDrawSource.h"

namespace layer {

class ParticlesLayer : public Layer {
public:
    ParticlesLayer() = default;
    ParticlesLayer(render::ParticleDrawSource* emitter, bool owns) : mEmitter(emitter, owns) {}
    ~ParticlesLayer() override;

    ZMResultEnum DrawSelf(render::Graphics* graphics) override;

    // Deletes the current emitter when owned.
    void SetEmitter(render::ParticleDrawSource* emitter, bool owns);
    render::ParticleDrawSource* GetEmitter() const { return mEmitter.Get(); }

private:
    base::MaybeOwned<render::ParticleDrawSource> mEmitter;
};

}  // namespace layer
