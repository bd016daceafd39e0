/*
 * Draws part of an image as one textured quad of two triangles. Draw reserves four vertices and
 * six indices in the renderer's shared caches, then builds the quad on the stack: anchor and
 * source rectangle give the corners and texture coordinates, and the context gives the colours.
 * The parameter's own transform, the world transform and the half-pixel shift follow in that
 * order, and only then is the result copied to the caches and submitted. The context's shader, if
 * there is one, also receives the image as its texture.
 */
#include "Core/Render/DrawImageParam.h"

#include <cstring>
#include <utility>

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/DrawQuad.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/GraphicsShaders.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/IndexBuffer.h"
#include "Core/Render/SVertex2D.h"
#include "Core/Render/Transform3D.h"
#include "Core/Render/VertexBuffer.h"
#include "Core/Render/VertexFormat.h"

namespace render {

DrawImageParam::DrawImageParam(Graphics* graphics, const ImageHandle* image)
    : GraphicsFriend(graphics), mImage(image) {
    // The whole image is the source until SetSourceRect narrows it. A null image is accepted here
    // and makes Draw fail later.
    if (image) {
        mSource = math::Rect(0.0f, 0.0f, static_cast<float>(image->GetWidth()),
                             static_cast<float>(image->GetHeight()));
    }
}

DrawImageParam::DrawImageParam(const DrawImageParam& other)
    : GraphicsFriend(other.mGraphics),
      mImage(other.mImage),
      mAnchorX(other.mAnchorX),
      mAnchorY(other.mAnchorY),
      mFlipX(other.mFlipX),
      mFlipY(other.mFlipY),
      mSource(other.mSource) {}

std::uint32_t PackDiffuse(const Graphics& graphics) { return graphics.mColor.ToARGB(); }

std::uint32_t PackTintWeights(float tint) {
    // The two weights add up to 255: a tint of 0.5 gives 127.5, cut to 127, so green is 127 and
    // blue 128, or 0x7F80. The tint should lie between 0 and 1, as the mask keeps the low byte and
    // does not clamp.
    const std::uint32_t t = static_cast<std::uint32_t>(static_cast<std::int32_t>(tint * 255.0f)) & 0xFFu;
    return (t << 8) | (255u - t);
}

namespace {

float AnchorStart(std::int32_t anchor, float size) {
    // The result is where the quad begins relative to the origin. For size 64, anchor 1 spans -64
    // to 0, anchor 2 spans -32 to 32, and the rest span 0 to 64. Both axes use it, so 2 centres
    // vertically too.
    if (anchor == 1) {
        return -size;
    }
    if (anchor == 2) {
        return -0.5f * size;
    }
    return 0.0f;
}

}  // namespace

ZMResultEnum DrawImageParam::Draw(DrawParam* transform) {
    if (!mGraphics || !mRender || !mImage) {
        return RESULT_FAIL;
    }
    // The cast is unchecked: the cache registered under this format's index must hold SVertex2D
    // buffers.
    auto* vertexCache = static_cast<BufferDoubleCache<VertexBuffer<SVertex2D>>*>(
        mRender->GetVertexCache(SVertex2D::GetFormat().index));
    IndexCache16* indexCache = mRender->GetIndexCache16();
    if (!vertexCache || !indexCache) {
        return RESULT_FAIL;
    }
    SVertex2D* v = nullptr;
    std::uint16_t* indices = nullptr;
    BufferAllocation<VertexBuffer<SVertex2D>> va;
    BufferAllocation<IndexBuffer<std::uint16_t>> ia;
    ZMResultEnum result = vertexCache->Allocate(4, &v, &va);
    if (result != RESULT_OK) {
        return result;
    }
    result = indexCache->Allocate(6, &indices, &ia);
    if (result != RESULT_OK) {
        return result;
    }

    // The quad is built and transformed here and stored once: mapped device memory
    // may be slow to read back, and a failed step leaves the cache untouched.
    SVertex2D quad[4];
    std::uint16_t quadIndices[6];
    const float w = mSource.width;
    const float h = mSource.height;
    const float xa = AnchorStart(mAnchorX, w);
    const float ya = AnchorStart(mAnchorY, h);
    const float imageW = static_cast<float>(mImage->GetWidth());
    const float imageH = static_cast<float>(mImage->GetHeight());
    // Pixels become fractions of the image: a source at x 64, 128 wide, in an image 256 wide runs
    // from 0.25 to 0.75. A flip swaps these ends and leaves the corner positions alone, so the
    // same part is shown mirrored.
    math::Point2 uv0{mSource.x / imageW, mSource.y / imageH};
    math::Point2 uv1{(mSource.x + w) / imageW, (mSource.y + h) / imageH};
    if (mFlipX) {
        std::swap(uv0.x, uv1.x);
    }
    if (mFlipY) {
        std::swap(uv0.y, uv1.y);
    }
    // Indices count from the start of the shared vertex buffer, hence va.start: with 100 they are
    // 100, 101, 102, 100, 102, 103.
    WriteQuad(quad, quadIndices, va.start, math::Point4{xa, ya, 0.0f, 1.0f},
              math::Point4{xa + w, ya + h, 0.0f, 1.0f}, uv0, uv1);
    const VertexFormat& format = SVertex2D::GetFormat();
    result = mImage->MapTexCoords(quad, format);
    if (result != RESULT_OK) {
        return result;
    }
    const std::uint32_t diffuse = PackDiffuse(*mGraphics);
    const std::uint32_t specular = PackTintWeights(mGraphics->mTint);
    for (SVertex2D& corner : quad) {
        corner.diffuse = diffuse;
        corner.specular = specular;
    }
    if (transform) {
        result = transform->TransformVertices(quad, format, 4);
        if (result != RESULT_OK) {
            return result;
        }
    }
    if (mGraphics->mTransform) {
        TransformVertices3D(quad, format, 4, *mGraphics->mTransform);
    }
    OffsetHalfPixel(quad, 4);
    std::memcpy(v, quad, sizeof quad);
    std::memcpy(indices, quadIndices, sizeof quadIndices);

    GraphicsShaders* shaders = GraphicsShaders::Get();
    mState->vertexBuffer = va.buffer->GetImpl();
    mState->indexBuffer = ia.buffer->GetImpl();
    mState->shader = shaders && mGraphics->mShader ? shaders->GetImpl(mGraphics->mShader) : nullptr;
    mGraphics->mStateDirty = 1;
    result = ApplyState();
    if (result != RESULT_OK) {
        return result;
    }
    if (shaders && mGraphics->mShader) {
        result = shaders->SetTexture(mGraphics->mShader, mImage);
        if (result != RESULT_OK) {
            return result;
        }
    }
    mGraphics->ApplyProjection(mGraphics->mShader);
    // Three indices make a triangle, so the six reserved above give two primitives.
    return mRender->DrawIndexed(PRIMITIVE_TRIANGLE_LIST, ia.start, ia.count / 3, va.start, va.count);
}

}  // namespace render
