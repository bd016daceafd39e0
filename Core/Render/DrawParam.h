#pragma once
#include <cstdint>

#include "Core/Base/Result.h"

namespace render {

struct VertexFormat;

// The base of every pending draw. A pending parameter draws exactly once, when it is
// destroyed; converting it into another kind hands the pending mark to the result,
// so the source then dies without drawing. Parameters are move-only: a copy would
// draw a second time.
class DrawParam {
public:
    DrawParam() = default;
    DrawParam(const DrawParam&) = delete;
    DrawParam& operator=(const DrawParam&) = delete;

    // Runs this parameter's own 2D transform over `count` vertices of `format`.
    virtual ZMResultEnum TransformVertices(void* vertices, const VertexFormat& format,
                                           std::uint32_t count) = 0;
    virtual ~DrawParam() = default;

    bool IsPending() const { return mPending != 0; }

protected:
    std::uint8_t mPending = 0;
};

struct TagUntransformed {};
struct TagTranslate2D {};
struct TagTransform2D {};

}  // namespace render
