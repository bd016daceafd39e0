/*
 * Draws the emitter with the layer's matrix and colours on the context, which the scope takes off
 * again when DrawSelf returns.
 */
#include "Core/Layer/ParticlesLayer.h"

#include "Core/Layer/LayerDrawScope.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleDrawSource.h"

namespace layer {

ParticlesLayer::~ParticlesLayer() = default;

void ParticlesLayer::SetEmitter(render::ParticleDrawSource* emitter, bool owns) {
    mEmitter.Reset(emitter, owns);
}

ZMResultEnum ParticlesLayer::DrawSelf(render::Graphics* graphics) {
    if (!graphics || !mEmitter) {
        return RESULT_OK;
    }
    // This kind makes the scope ignore mAdditive and set alpha blending.
    LayerDrawScope scope(graphics, this, LayerDrawScope::KIND_PARTICLES);
    graphics->DrawParticles(mEmitter.Get());
    return RESULT_OK;
}

}  // namespace layer
