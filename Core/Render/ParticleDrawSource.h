#pragma once
#include <cstdint>

#include "Core/Base/Result.h"

namespace math {
struct BoundingBox;
}

namespace render {

class DrawParam;
class Graphics;

// Where a particle draw reports: the particles drawn and the extents before and
// after the draw's own transform (each box may be null).
struct ParticleDrawOutput {
    std::int32_t count = 0;
    math::BoundingBox* boxBefore = nullptr;
    math::BoundingBox* boxAfter = nullptr;
};

// What a particle draw needs of an emitter: its own draw through the context, with
// the pending parameter as the transform. The particle emitter implements it.
class ParticleDrawSource {
public:
    virtual ~ParticleDrawSource() = default;
    virtual ZMResultEnum Draw(Graphics* graphics, DrawParam* transform, ParticleDrawOutput* output) = 0;
};

}  // namespace render
