/*
 * Forwards a particle draw to its emitter, passing the box pointers straight through but
 * collecting the count locally, so a failed draw leaves the caller's count unchanged.
 */
#include "Core/Render/DrawParticlesParam.h"

#include "Core/Render/ParticleDrawSource.h"

namespace render {

ZMResultEnum DrawParticlesParam::Draw(DrawParam* transform) {
    if (!mEmitter) {
        return RESULT_FAIL;
    }
    ParticleDrawOutput output;
    output.boxBefore = mOutBoxBefore;
    output.boxAfter = mOutBoxAfter;
    const ZMResultEnum result = mEmitter->Draw(mGraphics, transform, &output);
    if (result == RESULT_OK && mOutCount) {
        *mOutCount = output.count;
    }
    return result;
}

}  // namespace render
