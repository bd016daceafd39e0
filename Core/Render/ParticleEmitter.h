#pragma once
#include <cstdint>
#include <string>

#include "Core/Base/Result.h"
#include "Core/Render/GraphicsFriend.h"
#include "Core/Render/ParticleDrawSource.h"
#include "Core/Render/Point2.h"

namespace render {

class DrawParam;
class Graphics;

// One particle effect over a library emitter. The particle system keeps one per
// name as a prototype; users get independent copies (ParticleSystem::CreateEmitter),
// which they own, position, play, update with the frame time and draw through the
// context's DrawParticles.
//
// Stopped emitters neither update nor draw. Stop lets the live particles die out
// (stopping); the emitter is stopped again when its effect has ended.
class ParticleEmitter : public GraphicsFriend, public ParticleDrawSource {
public:
    enum : std::int32_t { STATE_STOPPED = 0, STATE_PLAYING = 1, STATE_STOPPING = 2 };

    // Takes over a loaded library emitter.
    ParticleEmitter(std::int32_t handle, const std::string& textureFile, bool hasAtlas);
    // A copy with a library emitter of its own (duplicated, so it animates
    // independently of the original); it starts stopped.
    ParticleEmitter(const ParticleEmitter& other);
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;
    // Unloads the library emitter.
    ~ParticleEmitter() override;

    void Play();
    void Stop();
    void Restart();
    // Advances a playing or stopping emitter. With the library's interpolation off
    // the emitter moves by its own fixed step, whatever the frame time.
    void Update(double seconds);
    // Mode 0: live particles move with the emitter; 1: only new ones start there.
    void SetPosition(const math::Point2& point, std::int32_t mode);
    // 0 once, 1 loop, 2 forever; anything else is 0.
    void SetLoopMode(std::int32_t mode);
    // Turns every emission direction by the angle (degrees, counter-clockwise on screen).
    void SetDirection(float degrees);

    // Draws the rendered particle lists as textured quads, additive for lists the
    // library marks intense. The context's blend mode is restored on every path.
    // A list whose atlas is missing (failed to load, or out of range) is skipped.
    ZMResultEnum Draw(Graphics* graphics, DrawParam* transform, ParticleDrawOutput* output) override;

    std::int32_t GetHandle() const { return mHandle; }
    std::int32_t GetPlayState() const { return mPlayState; }
    bool IsRestartPending() const { return mRestartPending != 0; }
    const std::string& GetTextureFile() const { return mTextureFile; }
    bool HasAtlas() const { return mHasAtlas != 0; }

private:
    // One list's quads in the caches (ParticleEmitter.cpp).
    struct ListQuads;

    ZMResultEnum DrawLists(DrawParam* transform, ParticleDrawOutput* output, std::int32_t* total);
    // Transforms the list's quads (growing the output boxes on the way) and draws them.
    ZMResultEnum SubmitList(ListQuads& quads, DrawParam* transform, ParticleDrawOutput* output);
    // The part of Play after its playing check.
    void StartPlaying();
    void MoveToInterval1();

    std::int32_t mHandle = 0;
    std::string mTextureFile;
    std::uint8_t mHasAtlas = 0;
    std::uint8_t mRestartPending = 0;
    std::int32_t mPlayState = STATE_STOPPED;
};

}  // namespace render
