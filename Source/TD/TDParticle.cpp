/*
 * Plays a named particle effect and updates, draws and stops its emitters together. The
 * constructor starts one emitter; with an empty name, no particle system or no emitter to be had
 * the list stays empty, and the other methods then have nothing to act on.
 */
#include "Source/TD/TDParticle.h"

#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"

TDParticle::TDParticle(const std::string& name) {
    if (name.empty()) return;
    render::ParticleSystem* particles = render::ParticleSystem::GetInstance();
    render::ParticleEmitter* emitter = particles != nullptr ? particles->CreateEmitter(name) : nullptr;
    if (emitter == nullptr) return;
    emitter->SetLoopMode(1);
    emitter->Play();
    mEmitters.emplace_back(emitter);
}

TDParticle::~TDParticle() = default;

void TDParticle::draw(render::Graphics* graphics) {
    if (graphics == nullptr) return;
    for (const std::unique_ptr<render::ParticleEmitter>& emitter : mEmitters)
        graphics->DrawParticles(emitter.get()).Transform(mTransform);
}

void TDParticle::update(float dt) {
    for (const std::unique_ptr<render::ParticleEmitter>& emitter : mEmitters) emitter->Update(dt);
}

// An empty list gives false, so a particle that never got an emitter does not count as running.
// One emitter that is not playing is enough for false.
bool TDParticle::allRunning() const {
    if (mEmitters.empty()) return false;
    for (const std::unique_ptr<render::ParticleEmitter>& emitter : mEmitters) {
        if (emitter->GetPlayState() != render::ParticleEmitter::STATE_PLAYING) return false;
    }
    return true;
}

void TDParticle::stop() {
    for (const std::unique_ptr<render::ParticleEmitter>& emitter : mEmitters) {
        // An emitter already stopping is left alone, so a repeated stop() does not stop it twice.
        if (emitter->GetPlayState() != render::ParticleEmitter::STATE_STOPPING) emitter->Stop();
    }
}
