#include "Core/Layer/ParticlesLayer.h"

#include "Core/Layer/LayerDrawScope.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleDrawSource.h"

namespace layer {

ParticlesLayer::~ParticlesLayer() {
    if (mOwnsEmitter) {
        delete mEmitter;
    }
}

void ParticlesLayer::SetEmitter(render::ParticleDrawSource* emitter, bool owns) {
    if (mOwnsEmitter && emitter != mEmitter) {
        delete mEmitter;
    }
    mEmitter = emitter;
    mOwnsEmitter = owns ? 1 : 0;
}

ZMResultEnum ParticlesLayer::DrawSelf(render::Graphics* graphics) {
    if (!graphics || !mEmitter) {
        return RESULT_OK;
    }
    LayerDrawScope scope(graphics, this, LayerDrawScope::KIND_PARTICLES);
    graphics->DrawParticles(mEmitter);
    return RESULT_OK;
}

}  // namespace layer
