/*
 * Takes a stream from the inner creator on each call and wraps it in a new FrameStream that owns
 * it; out is set only on success.
 */
#include "Core/Base/FrameStreamCreator.h"

#include "Core/Base/FrameStream.h"

namespace base {

FrameStreamCreator::~FrameStreamCreator() = default;

ZMResultEnum FrameStreamCreator::CreateStream(Stream** out) {
    if (!mInner) return RESULT_FAIL;
    Stream* inner = nullptr;
    const ZMResultEnum result = mInner->CreateStream(&inner);
    if (result != RESULT_OK) return result;
    *out = new FrameStream(inner, /*ownsInner=*/true, mBase, mLength);
    return RESULT_OK;
}

}  // namespace base
