/*
 * Transforms caller-made vertices in place in their cache buffer, then fills in the draw state and
 * submits them, indexed or not. Since the vertices are changed where they lie, a second Draw would
 * transform them again. A draw without vertices counts as success, while a missing context or
 * renderer is a failure.
 */
#include "Core/Render/DrawCustomParam.h"

#include "Core/Render/DrawParam.h"
#include "Core/Render/DrawQuad.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/GraphicsShaders.h"
#include "Core/Render/Render.h"
#include "Core/Render/Transform3D.h"
#include "Core/Render/VertexFormat.h"

namespace render {

std::int32_t DrawCustomParam::DerivePrimitiveCount(PrimitiveType type, std::int32_t n) {
    // Lists drop leftovers: 7 vertices make 2 triangles. In strips and fans each vertex after the
    // first two adds a triangle, so 5 make 3, and 1 gives -1, which Draw treats as nothing to
    // draw.
    switch (type) {
        case PRIMITIVE_LINE_LIST:
            return n / 2;
        case PRIMITIVE_LINE_STRIP:
            return n - 1;
        case PRIMITIVE_TRIANGLE_LIST:
            return n / 3;
        case PRIMITIVE_TRIANGLE_STRIP:
        case PRIMITIVE_TRIANGLE_FAN:
            return n - 2;
        default:
            return n;
    }
}

ZMResultEnum DrawCustomParam::Draw(DrawParam* transform) {
    if (!mVertices || !mFormat || mVertexCount <= 0) {
        return RESULT_OK;
    }
    if (!mGraphics || !mRender) {
        return RESULT_FAIL;
    }
    const auto count = static_cast<std::uint32_t>(mVertexCount);
    if (transform) {
        const ZMResultEnum result = transform->TransformVertices(mVertices, *mFormat, count);
        if (result != RESULT_OK) {
            return result;
        }
    }
    if (mGraphics->mTransform) {
        TransformVertices3D(mVertices, *mFormat, count, *mGraphics->mTransform);
    }
    // The half-pixel shift must follow both transforms: it is meant in final pixels, and it clears
    // any z they wrote.
    OffsetHalfPixel(mVertices, *mFormat, count);

    GraphicsShaders* shaders = GraphicsShaders::Get();
    mState->shader = shaders && mShader ? shaders->GetImpl(mShader) : nullptr;
    mGraphics->mStateDirty = 1;
    mGraphics->ApplyProjection(mShader);
    if (mPrimitiveCount == 0) {
        // Indices decide the count when there are any: a triangle list of 4 vertices and 6 indices
        // gives 6 / 3 = 2.
        mPrimitiveCount = DerivePrimitiveCount(mType, mIndexBuffer ? mIndexCount : mVertexCount);
    }
    if (mPrimitiveCount <= 0) {
        return RESULT_OK;  // too few vertices for one primitive
    }
    mState->vertexBuffer = mVertexBuffer;
    const auto primitives = static_cast<std::uint32_t>(mPrimitiveCount);
    if (mIndexBuffer) {
        mState->indexBuffer = mIndexBuffer;
        const ZMResultEnum result = ApplyState();
        if (result != RESULT_OK) {
            return result;
        }
        return mRender->DrawIndexed(mType, static_cast<std::uint32_t>(mStartIndex), primitives,
                                    static_cast<std::uint32_t>(mStartVertex), count);
    }
    const ZMResultEnum result = ApplyState();
    if (result != RESULT_OK) {
        return result;
    }
    return mRender->Draw(mType, static_cast<std::uint32_t>(mStartVertex), primitives);
}

}  // namespace render
