/*
 * Supplies what decoders inherit: a top-level size of four bytes per pixel, and refusal of further
 * levels.
 */
#include "Core/Render/ImageData.h"

namespace render {

std::uint32_t ImageData::GetByteSize() const {
    return static_cast<std::uint32_t>(mWidth) * static_cast<std::uint32_t>(mHeight) * 4u;
}

ZMResultEnum ImageData::DecodeLevel(std::int32_t /*level*/, std::int32_t /*pitch*/, void* /*bits*/) {
    return RESULT_FAIL;
}

}  // namespace render
