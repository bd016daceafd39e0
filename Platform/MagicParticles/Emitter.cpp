/*
 * Simulates a particle emitter: Update turns elapsed time into Advance calls, which walk the
 * emitter's timeline in segments, let Emit give birth to particles and Cull remove the dead. A
 * particle stores only its birth time and starting values, and Render computes its place, size and
 * colour from its age. Two times run side by side: mTime is the position on the timeline and can
 * jump back in a loop, while mClock only grows until a restart and dates the births. Per-kind
 * lists share the index of the description's kinds.
 */
#include "Platform/MagicParticles/Emitter.h"

#include <algorithm>
#include <cmath>

namespace magic {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kWarmUpChunk = Emitter::kMaxUpdate;  // the warm-up runs as updates would

// Written as a negated test so that NaN also gives 0.
std::uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(v));
}

}  // namespace

Emitter::Emitter(std::shared_ptr<const EmitterDesc> desc)
    : mDesc(std::move(desc)),
      mParticles(mDesc->kinds.size()),
      mRateCarry(mDesc->kinds.size(), 0.0),
      mSpawned(mDesc->kinds.size(), 0),
      mCulled(mDesc->kinds.size(), 0),
      mLoop(mDesc->loop),
      mInterpolation(mDesc->interpolation),
      mSeed(mDesc->seed),
      mRandom(mDesc->seed) {}

// The copy keeps the living particles and both times but gets its own seed, mixed from this
// emitter's seed and a running copy number. Successive copies therefore draw from different seeds,
// and the same order of calls gives the same seeds again.
std::unique_ptr<Emitter> Emitter::Duplicate() {
    auto copy = std::make_unique<Emitter>(*this);
    copy->mSeed = Random::Mix(mSeed, ++mCopies);
    copy->mCopies = 0;
    copy->mRandom = Random(copy->mSeed);
    return copy;
}

bool Emitter::SetLoopMode(int mode) {
    if (mode != MAGIC_NOLOOP && mode != MAGIC_LOOP && mode != MAGIC_FOREVER) return false;
    mLoop = mode;
    return true;
}

bool Emitter::SetPositionMode(int mode) {
    if (mode != MAGIC_POSITION_ATTACHED && mode != MAGIC_POSITION_ABSOLUTE) return false;
    mPositionMode = mode;
    return true;
}

// When attached, living particles move along with the emitter; otherwise only those born later
// start from the new place.
void Emitter::SetPosition(float x, float y) {
    if (mPositionMode == MAGIC_POSITION_ATTACHED) {
        const float dx = x - mX, dy = y - mY;
        for (auto& list : mParticles) {
            for (Particle& p : list) {
                p.x0 += dx;
                p.y0 += dy;
            }
        }
    }
    mX = x;
    mY = y;
}

// The random sequence is not rewound, so a second run differs from the first.
void Emitter::Restart() {
    for (auto& list : mParticles) list.clear();
    std::fill(mRateCarry.begin(), mRateCarry.end(), 0.0);
    mTime = 0.0;
    mClock = 0.0;
    mStepCarry = 0.0;
    mStopped = false;
}

// Simulates the time up to interval 1 in chunks, so the particles alive at that point are already
// there.
void Emitter::ToInterval1() {
    Restart();
    const double target = mDesc->interval1;
    double done = 0.0;
    while (done < target) {
        const double chunk = std::min(kWarmUpChunk, target - done);
        Advance(chunk);
        done += chunk;
    }
    mTime = target;  // not a sum of chunks: InInterval must hold exactly here
}

void Emitter::Stop() {
    for (auto& list : mParticles) list.clear();
    mStopped = true;
}

int Emitter::LiveCount() const {
    int n = 0;
    for (const auto& list : mParticles) n += static_cast<int>(list.size());
    return n;
}

// The looping modes end only through Stop or an interrupt, and an interrupt still lets the living
// particles die out.
bool Emitter::Ended() const {
    if (mStopped) return true;
    const bool emitsNoMore = mInterrupt || (mLoop == MAGIC_NOLOOP && mTime >= mDesc->interval2);
    return emitsNoMore && LiveCount() == 0;
}

bool Emitter::Update(double ms) {
    if (mStopped) return false;
    if (!(ms > 0.0)) ms = 0.0;  // also NaN
    // Time beyond the cap is dropped, not caught up later.
    ms = std::min(ms, kMaxUpdate);
    if (mInterpolation) {
        Advance(ms);
    } else {
        // Without interpolation time moves in whole steps and the rest is kept: with a step of 20
        // ms, an update of 50 advances 40 and carries 10. When no step is complete, Advance
        // returns at once.
        mStepCarry += ms;
        const double steps = std::floor(mStepCarry / mDesc->step);
        mStepCarry -= steps * mDesc->step;
        Advance(steps * mDesc->step);
    }
    return !Ended();
}

void Emitter::Advance(double ms) {
    if (!(ms > 0.0)) return;
    const EmitterDesc& d = *mDesc;
    const double clockEnd = mClock + ms;
    // Both are per-call limits, which Emit and Spawn share across all loop passes.
    std::fill(mSpawned.begin(), mSpawned.end(), 0);
    std::fill(mCulled.begin(), mCulled.end(), 0);
    double remaining = ms;
    // Each pass reaches interval 2 or uses up the time; loops are at least
    // 10 ms long, so a capped update makes a bounded number of passes.
    while (remaining > 0.0) {
        // With intervals 100 and 300, mTime 250 and 100 ms to go, the first pass runs to 300, and
        // the next jumps to 100 and ends at 150.
        if (mLoop == MAGIC_LOOP && mTime >= d.interval2) mTime = d.interval1;
        const bool atEnd = mTime >= d.interval2;
        const double seg = atEnd ? remaining : std::min(remaining, d.interval2 - mTime);
        // In the forever mode mTime rests at interval 2 while the steady rate goes on emitting.
        if (!mInterrupt && (!atEnd || mLoop == MAGIC_FOREVER)) Emit(mTime, mTime + seg, mClock, clockEnd);
        // Interval 2 is assigned, not summed, so that rounding cannot leave mTime just short of it
        // and the tests above hold.
        if (!atEnd) mTime = (seg >= d.interval2 - mTime) ? d.interval2 : mTime + seg;
        mClock += seg;
        remaining -= seg;
    }
    if (mLoop == MAGIC_LOOP && mTime >= d.interval2) mTime = d.interval1;
    // Replaces the sum of segments, so the clock matches the end time that the births were checked
    // against.
    mClock = clockEnd;
    for (std::size_t k = 0; k < mParticles.size(); ++k) Cull(static_cast<int>(k), mClock);
}

// Covers the timeline from `from` up to but not including `to`, so a burst on the border of two
// segments fires once. `clock` is the particle clock at `from`.
void Emitter::Emit(double from, double to, double clock, double clockEnd) {
    const EmitterDesc& d = *mDesc;
    for (std::size_t ki = 0; ki < d.kinds.size(); ++ki) {
        const EmitterDesc::Kind& k = d.kinds[ki];
        const int kind = static_cast<int>(ki);
        // A full kind makes room once per update, not once per loop pass.
        if (static_cast<int>(mParticles[ki].size()) >= k.max && !mCulled[ki]) {
            Cull(kind, clock);
            mCulled[ki] = 1;
        }
        const double maxLife = static_cast<double>(k.life) + k.lifeSpread;
        for (const EmitterDesc::Burst& b : k.bursts) {
            if (b.time < from || b.time >= to) continue;
            const double birth = clock + (b.time - from);
            if (clockEnd - birth >= maxLife) continue;  // all dead by the end of this update
            for (int i = 0; i < b.count; ++i) {
                if (!Spawn(kind, birth, clockEnd)) break;
            }
        }
        if (k.rate > 0.0) {
            const double carry = mRateCarry[ki];
            // The fraction of a particle carries over, which keeps births evenly spaced whatever
            // the update length. At 50 per second, 30 ms gives 1.5: one birth at 20 ms and 0.5
            // carried, so the next comes 10 ms into the following segment, at 40.
            const double total = carry + k.rate * (to - from) / 1000.0;
            const double n = std::floor(total);
            mRateCarry[ki] = total - n;
            const double gap = 1000.0 / k.rate;
            // Particles born before this would be dead by the end: skip them
            // without drawing their randomness.
            double first = std::floor(carry + (clockEnd - maxLife - clock) / gap) + 1.0;
            first = std::max(first, 1.0);
            // Births refused by a full kind are lost, as the carry has already been settled.
            for (double j = first; j <= n; j += 1.0) {
                if (!Spawn(kind, clock + (j - carry) * gap, clockEnd)) break;
            }
        }
    }
}

// False means that the kind is full or its budget for this update is spent, so the caller stops
// trying. A particle that is dead before the update ends is not stored but still returns true and
// counts against the budget.
bool Emitter::Spawn(int kind, double birth, double clockEnd) {
    const EmitterDesc::Kind& k = mDesc->kinds[kind];
    std::vector<Particle>& list = mParticles[kind];
    if (static_cast<int>(list.size()) >= k.max || mSpawned[kind] >= kSpawnBudget * k.max) return false;
    ++mSpawned[kind];
    Particle p;
    p.birth = birth;
    // The minimum of 1 ms keeps Render from dividing by zero.
    p.life = std::max(1.0f, mRandom.Around(k.life, k.lifeSpread));
    const float angle = mDesc->direction + mDirection + mRandom.Around(0.0f, mDesc->directionSpread);
    const float speed = mRandom.Around(k.speed, k.speedSpread);
    // The square root spreads the points evenly over the disc; without it they would crowd at the
    // centre.
    const double r = mDesc->radius * std::sqrt(mRandom.Unit());
    const double t = 2.0 * kPi * mRandom.Unit();
    p.size = std::max(0.0f, mRandom.Around(k.size, k.sizeSpread));
    p.rotation = mRandom.Around(k.rotation, k.rotationSpread);
    p.spin = mRandom.Around(k.spin, k.spinSpread);
    // This test comes after all the draws, so each particle takes the same random calls whether it
    // is kept or not.
    if (clockEnd - birth >= p.life) return true;
    const double a = angle * kPi / 180.0;
    p.vx = static_cast<float>(speed * std::cos(a));
    p.vy = static_cast<float>(-speed * std::sin(a));  // y grows downwards
    p.x0 = mX + static_cast<float>(r * std::cos(t));
    p.y0 = mY + static_cast<float>(r * std::sin(t));
    list.push_back(p);
    return true;
}

// Survivors keep their order, and with it the order in which Render emits them.
void Emitter::Cull(int kind, double clock) {
    std::vector<Particle>& list = mParticles[kind];
    list.erase(std::remove_if(list.begin(), list.end(),
                              [clock](const Particle& p) { return clock - p.birth >= p.life; }),
               list.end());
}

// Appends one quad per living particle without clearing `out` or changing the emitter, so it can
// be called repeatedly between updates.
void Emitter::Render(int kind, std::vector<MAGIC_PARTICLE_VERTEXES>& out) const {
    const EmitterDesc::Kind& k = mDesc->kinds[kind];
    for (const Particle& p : mParticles[kind]) {
        const double age = mClock - p.birth;
        const float f = std::clamp(static_cast<float>(age / p.life), 0.0f, 1.0f);
        const double s = age / 1000.0;
        // Position follows from age alone, start + v*s + g*s*s/2 with s in seconds: at 0.5 s, a
        // speed of 100 and a gravity of 80 give 50 + 10 = 60 units. Results therefore do not
        // depend on how often frames are drawn.
        const float cx = static_cast<float>(p.x0 + p.vx * s + 0.5 * k.gravityX * s * s);
        const float cy = static_cast<float>(p.y0 + p.vy * s + 0.5 * k.gravityY * s * s);
        float sizeFactor = 1.0f;
        k.sizeCurve.Eval(f, &sizeFactor);
        const float hw = p.size * sizeFactor * 0.5f;
        const float hh = hw * k.aspect;
        const double th = (p.rotation + p.spin * s) * kPi / 180.0;
        const float c = static_cast<float>(std::cos(th)), sn = static_cast<float>(std::sin(th));
        // Counter-clockwise on screen, whose y grows downwards.
        auto corner = [&](float lx, float ly, float& x, float& y) {
            x = cx + lx * c + ly * sn;
            y = cy - lx * sn + ly * c;
        };
        MAGIC_PARTICLE_VERTEXES v;
        // The corners run top left, top right, bottom right, bottom left before rotation, and the
        // texture coordinates below must keep that order.
        corner(-hw, -hh, v.x1, v.y1);
        corner(hw, -hh, v.x2, v.y2);
        corner(hw, hh, v.x3, v.y3);
        corner(-hw, hh, v.x4, v.y4);
        v.u1 = k.u0, v.v1 = k.v0;
        v.u2 = k.u1, v.v2 = k.v0;
        v.u3 = k.u1, v.v3 = k.v1;
        v.u4 = k.u0, v.v4 = k.v1;
        float rgb[3];
        float alpha;
        k.color.Eval(f, rgb);
        k.alpha.Eval(f, &alpha);
        // Packed as alpha, red, green, blue from the top byte. The colour curve is in 0 to 255 but
        // alpha in 0 to 1, hence its scaling: red 255 with alpha 1 gives 0xFFFF0000.
        v.color = (static_cast<std::uint32_t>(ToByte(alpha * 255.0f)) << 24) |
                  (static_cast<std::uint32_t>(ToByte(rgb[0])) << 16) |
                  (static_cast<std::uint32_t>(ToByte(rgb[1])) << 8) | ToByte(rgb[2]);
        out.push_back(v);
    }
}

}  // namespace magic
