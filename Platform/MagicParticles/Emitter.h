#pragma once
// One running emitter: a timeline from 0 to interval 2 (the warm-up runs up to
// interval 1) and the live particles of each kind.
//
// Particles move in closed form from their start (position, velocity, gravity,
// spin), so the picture at a time does not depend on how the updates were cut,
// and randomness is drawn in a fixed order from the emitter's own sequence:
// the same seed and the same calls give the same particles.
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/MagicParticles/EmitterDesc.h"
#include "Platform/MagicParticles/MagicParticles.h"
#include "Platform/MagicParticles/Random.h"

namespace magic {

class Emitter {
public:
    static constexpr double kMaxUpdate = 1000.0;  // ms per update call
    // A kind starts at most this many times its `max` particles in one
    // update; a file asking for more would only burn time on particles that
    // die before they are seen.
    static constexpr int kSpawnBudget = 4;

    struct Particle {
        double birth;  // on the particle clock
        float life;
        float x0, y0;  // start position in the world
        float vx, vy;
        float size;
        float rotation;
        float spin;
    };

    explicit Emitter(std::shared_ptr<const EmitterDesc> desc);

    const EmitterDesc& Desc() const { return *mDesc; }

    // A copy with the same state and its own random sequence.
    std::unique_ptr<Emitter> Duplicate();

    void SetInterpolation(bool on) { mInterpolation = on; }
    bool Interpolation() const { return mInterpolation; }
    bool SetLoopMode(int mode);
    int LoopMode() const { return mLoop; }
    void SetInterrupt(bool on) { mInterrupt = on; }
    bool Interrupt() const { return mInterrupt; }

    bool InInterval() const { return mTime >= mDesc->interval1; }
    bool HasWarmUp() const { return mDesc->interval1 > 0.0; }
    double Time() const { return mTime; }

    // Back to the start of the timeline, without particles.
    void Restart();
    // Restart, then the warm-up.
    void ToInterval1();
    // False when the effect has ended (see Magic_Update).
    bool Update(double ms);
    void Stop();

    bool SetPositionMode(int mode);
    void SetPosition(float x, float y);
    float X() const { return mX; }
    float Y() const { return mY; }
    void SetDirection(float degrees) { mDirection = degrees; }

    int LiveCount() const;
    const std::vector<Particle>& Particles(int kind) const { return mParticles[kind]; }
    // Quads of kind `kind`, oldest particle first, appended to `out`.
    void Render(int kind, std::vector<MAGIC_PARTICLE_VERTEXES>& out) const;

private:
    void Advance(double ms);
    void Emit(double from, double to, double clock, double clockEnd);
    // False when the kind takes no more particles in this update.
    bool Spawn(int kind, double birth, double clockEnd);
    void Cull(int kind, double clock);
    bool Ended() const;

    std::shared_ptr<const EmitterDesc> mDesc;
    std::vector<std::vector<Particle>> mParticles;  // per kind
    std::vector<double> mRateCarry;                 // per kind: fraction of the next particle
    std::vector<int> mSpawned;                      // per kind: started in this update
    std::vector<char> mCulled;                      // per kind: made room in this update
    double mTime = 0.0;                             // timeline
    double mClock = 0.0;                            // particle clock: all time simulated since the restart
    double mStepCarry = 0.0;                        // time not yet simulated with interpolation off
    float mX = 0.0f, mY = 0.0f;
    int mPositionMode = MAGIC_POSITION_ATTACHED;
    float mDirection = 0.0f;
    int mLoop;
    bool mInterpolation;
    bool mInterrupt = false;
    bool mStopped = false;
    std::uint64_t mSeed;
    std::uint64_t mCopies = 0;
    Random mRandom;
};

}  // namespace magic
