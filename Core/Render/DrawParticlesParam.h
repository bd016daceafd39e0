#pragma once
#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Render/GraphicsFriend.h"

namespace math {
struct BoundingBox;
}

namespace render {

class DrawParam;
class ParticleDrawSource;

// What a particle draw carries: the emitter and where its outputs go.
class DrawParticlesParam : public GraphicsFriend {
public:
    DrawParticlesParam(Graphics* graphics, ParticleDrawSource* emitter)
        : GraphicsFriend(graphics), mEmitter(emitter) {}
    DrawParticlesParam(const DrawParticlesParam& other)
        : GraphicsFriend(other.mGraphics),
          mEmitter(other.mEmitter),
          mOutCount(other.mOutCount),
          mOutBoxBefore(other.mOutBoxBefore),
          mOutBoxAfter(other.mOutBoxAfter) {}
    DrawParticlesParam& operator=(const DrawParticlesParam&) = delete;

    DrawParticlesParam& SetOutput(std::int32_t* count, math::BoundingBox* before, math::BoundingBox* after) {
        mOutCount = count;
        mOutBoxBefore = before;
        mOutBoxAfter = after;
        return *this;
    }

    // The emitter's draw; the count is written only when it succeeds.
    ZMResultEnum Draw(DrawParam* transform);

    ParticleDrawSource* mEmitter;
    std::int32_t* mOutCount = nullptr;
    math::BoundingBox* mOutBoxBefore = nullptr;
    math::BoundingBox* mOutBoxAfter = nullptr;
};

}  // namespace render
