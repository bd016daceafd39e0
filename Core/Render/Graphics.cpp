/*
 * Turns drawing calls into pending parameters and keeps the state they draw with. A context copies
 * the viewport from the renderer or the target when it is built and picks the multiply shader;
 * over a target it may also open a scene, which its destructor then closes. Image, text and
 * particle calls store pointers and leave the work to the parameter's destructor, while lines and
 * rectangles write their vertices into the renderer's shared caches at once.
 */
#include "Core/Render/Graphics.h"

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DrawTarget.h"
#include "Core/Render/GraphicsShaders.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/IndexBuffer.h"
#include "Core/Render/Render.h"
#include "Core/Render/SVertexGeom.h"
#include "Core/Render/VertexBuffer.h"

namespace render {

namespace {

using GeomCache = BufferDoubleCache<VertexBuffer<SVertexGeom>>;

// The cast is unchecked: the renderer's slot for this format index has to hold a cache of this
// vertex type. Callers test the result for null.
GeomCache* GetGeomCache(Render* render) {
    return static_cast<GeomCache*>(render->GetVertexCache(SVertexGeom::GetFormat().index));
}

}  // namespace

Graphics::Graphics(Render* render) : mRender(render) {
    InitShaders();
    mState.blendMode = BLEND_ALPHA;
    // These are copies: a later change of the renderer's viewport doesn't reach a context that
    // already exists.
    mState.viewportScaleX = render->mViewportScaleX;
    mState.viewportScaleY = render->mViewportScaleY;
    mState.viewportOffsetX = render->mViewportOffsetX;
    mState.viewportOffsetY = render->mViewportOffsetY;
}

Graphics::Graphics(DrawTarget* target) : mRender(target->GetRender()), mTarget(target) {
    // A scene that is already open is shared and left open; mOwnsScene records that this context
    // opened one and has to end it.
    if (!mRender->mSceneOpen) {
        mRender->BeginScene();
        mOwnsScene = 1;
    }
    InitShaders();
    mState.target = target->GetTexture();
    mState.viewportScaleX = target->GetViewportScaleX();
    mState.viewportScaleY = target->GetViewportScaleY();
    mState.viewportOffsetX = target->GetViewportOffsetX();
    mState.viewportOffsetY = target->GetViewportOffsetY();
    mState.blendMode = BLEND_ALPHA;
}

Graphics::~Graphics() {
    if (mOwnsScene) {
        mRender->EndScene();
        mRender->FlushCommands();
    }
}

void Graphics::InitShaders() {
    mShaderGeom = mRender->mShaderGeom;
    // mShaderMode starts as SHADER_NONE, so this first call isn't taken for a repeat of the
    // current mode.
    SetShaderMode(SHADER_MULTIPLY);
}

ZMResultEnum Graphics::SetShaderMode(std::int32_t mode) {
    if (mode == mShaderMode || (mode != SHADER_MULTIPLY && mode != SHADER_TINT)) {
        return RESULT_OK;
    }
    mShaderMode = mode;
    GraphicsShaders* shaders = GraphicsShaders::Get();
    if (!shaders) {
        return RESULT_OK;
    }
    Shader* shader = nullptr;
    // Fetched into a local, so a failed lookup leaves mShader as it was.
    const ZMResultEnum result = mode == SHADER_MULTIPLY ? shaders->GetShaderTexturedMult(mRender, &shader)
                                                        : shaders->GetShaderTexturedTint(mRender, &shader);
    if (result != RESULT_OK) {
        return result;
    }
    mShader = shader;
    return RESULT_OK;
}

ZMResultEnum Graphics::Clear(const Color& color, float z) {
    // The renderer's Clear takes no target, so the pending state has to name this context's target
    // first. When it already does, nothing is switched.
    const DrawState& pending = mRender->GetPendingState();
    if (pending.target != mState.target) {
        // Only the target and its viewport: the rest of the state stays as requested.
        DrawState moved = pending;
        moved.target = mState.target;
        moved.viewportScaleX = mState.viewportScaleX;
        moved.viewportScaleY = mState.viewportScaleY;
        moved.viewportOffsetX = mState.viewportOffsetX;
        moved.viewportOffsetY = mState.viewportOffsetY;
        mRender->SetDrawState(&moved, true);
        // The renderer must not take the stack copy for a state it has already seen.
        mRender->SetDrawState(nullptr, true);
    }
    return mRender->Clear(color, z);
}

DrawUntransformedParam<DrawImageParam> Graphics::DrawImage(const ImageHandle* image) {
    return DrawUntransformedParam<DrawImageParam>(DrawImageParam(this, image), true);
}

DrawUntransformedParam<DrawImageParam> Graphics::DrawImageRect(const ImageHandle* image,
                                                               const math::Rect& source) {
    DrawUntransformedParam<DrawImageParam> param = DrawImage(image);
    // Options have to be set before the parameter dies. Returning it passes the pending mark
    // along, so leaving this function doesn't draw.
    param->SetSourceRect(source);
    return param;
}

DrawTransform2DParam<DrawImageParam> Graphics::DrawImageToRect(const ImageHandle* image,
                                                               const math::Rect& destination) {
    const float w = image ? static_cast<float>(image->GetWidth()) : 0.0f;
    const float h = image ? static_cast<float>(image->GetHeight()) : 0.0f;
    // The whole image is the source, so the scale is destination size over image size: an image 64
    // wide in a rectangle 128 wide is scaled by 2.
    return DrawImageRectToRect(image, math::Rect(0.0f, 0.0f, w, h), destination);
}

DrawTransform2DParam<DrawImageParam> Graphics::DrawImageRectToRect(const ImageHandle* image,
                                                                   const math::Rect& source,
                                                                   const math::Rect& destination) {
    // As DrawImageRect (image, source).Transform (t), without the pending step between.
    DrawImageParam payload(this, image);
    payload.SetSourceRect(source);
    // A 32 by 16 source and a 64 by 64 destination at (10, 20) give scales of 2 and 4, which take
    // (32, 16) to (74, 84), the destination's far corner. The source's width and height are
    // divisors and must not be zero.
    return DrawTransform2DParam<DrawImageParam>(
        payload,
        math::Transform2D::ScaleThenTranslate(destination.width / source.width,
                                              destination.height / source.height, destination.x,
                                              destination.y),
        true);
}

DrawUntransformedParam<DrawTextParam> Graphics::DrawText(const base::WString& text) {
    // Keeps the text's address and the current mFont, so setting another font on the context
    // before the parameter dies doesn't change this draw.
    return DrawUntransformedParam<DrawTextParam>(DrawTextParam(this, mFont, &text), true);
}

DrawUntransformedParam<DrawTextParam> Graphics::DrawTextWrapped(const base::WString& text, float maxWidth,
                                                                float indent, std::int32_t alignment,
                                                                bool justifyByLetters) {
    DrawUntransformedParam<DrawTextParam> param = DrawText(text);
    // The layout belongs to this parameter's payload, so these settings affect this draw alone.
    TextLayout& layout = param->Layout();
    layout.maxWidth = maxWidth;
    layout.paragraphIndent = indent;
    layout.alignment = alignment;
    layout.justifyByLetters = justifyByLetters ? 1 : 0;
    return param;
}

DrawUntransformedParam<DrawParticlesParam> Graphics::DrawParticles(ParticleDrawSource* emitter) {
    return DrawUntransformedParam<DrawParticlesParam>(DrawParticlesParam(this, emitter), true);
}

DrawUntransformedParam<DrawCustomParam> Graphics::DrawLine(const math::Point2& from, const math::Point2& to) {
    DrawCustomParam custom(this);
    custom.mType = PRIMITIVE_LINE_LIST;
    custom.mShader = mShaderGeom;
    GeomCache* cache = GetGeomCache(mRender);
    SVertexGeom* v = nullptr;
    BufferAllocation<VertexBuffer<SVertexGeom>> va;
    // When no space is given, the parameter goes back without vertices and still carries the
    // pending mark.
    if (cache && cache->Allocate(2, &v, &va) == RESULT_OK) {
        // The colour is baked into the vertices now, so changing mColor before the parameter dies
        // leaves this line as it is.
        const std::uint32_t color = mColor.ToARGB();
        v[0] = SVertexGeom{from.x, from.y, 0.0f, color};
        v[1] = SVertexGeom{to.x, to.y, 0.0f, color};
        custom.mVertices = v;
        custom.mFormat = &SVertexGeom::GetFormat();
        custom.mStartVertex = static_cast<std::int32_t>(va.start);
        custom.mVertexCount = 2;
        custom.mVertexBuffer = va.buffer->GetImpl();
    }
    return DrawUntransformedParam<DrawCustomParam>(custom, true);
}

DrawUntransformedParam<DrawCustomParam> Graphics::FillRect(const math::Rect& rect) {
    DrawCustomParam custom(this);
    custom.mType = PRIMITIVE_TRIANGLE_LIST;
    custom.mShader = mShaderGeom;
    GeomCache* cache = GetGeomCache(mRender);
    IndexCache16* indexCache = mRender->GetIndexCache16();
    SVertexGeom* v = nullptr;
    std::uint16_t* indices = nullptr;
    BufferAllocation<VertexBuffer<SVertexGeom>> va;
    BufferAllocation<IndexBuffer<std::uint16_t>> ia;
    // The fields are filled once both allocations have succeeded, so the parameter never holds
    // vertices without their indices.
    if (cache && indexCache && cache->Allocate(4, &v, &va) == RESULT_OK &&
        indexCache->Allocate(6, &indices, &ia) == RESULT_OK) {
        const std::uint32_t color = mColor.ToARGB();
        const float r = rect.x + rect.width;
        const float b = rect.y + rect.height;
        v[0] = SVertexGeom{rect.x, rect.y, 0.0f, color};
        v[1] = SVertexGeom{r, rect.y, 0.0f, color};
        v[2] = SVertexGeom{r, b, 0.0f, color};
        v[3] = SVertexGeom{rect.x, b, 0.0f, color};
        // Indices count from the start of the shared buffer: with va.start = 100 they are 100,
        // 101, 102, 100, 102, 103, two triangles that share a diagonal. The start plus 3 has to
        // fit in 16 bits.
        const std::uint32_t a = va.start;
        const std::uint32_t order[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k) {
            indices[k] = static_cast<std::uint16_t>(a + order[k]);
        }
        custom.mVertices = v;
        custom.mFormat = &SVertexGeom::GetFormat();
        custom.mStartVertex = static_cast<std::int32_t>(va.start);
        custom.mVertexCount = 4;
        custom.mVertexBuffer = va.buffer->GetImpl();
        custom.mStartIndex = static_cast<std::int32_t>(ia.start);
        custom.mIndexCount = 6;
        custom.mIndexBuffer = ia.buffer->GetImpl();
    }
    return DrawUntransformedParam<DrawCustomParam>(custom, true);
}

void Graphics::ApplyProjection(Shader* shader) {
    GraphicsShaders* shaders = GraphicsShaders::Get();
    if (!shader || !shaders) {
        return;
    }
    // A context over a target uses the target's matrix in place of the renderer's.
    shaders->SetProjection(shader, mTarget ? &mTarget->GetProjection() : &mRender->mProjection);
}

DrawUntransformedParam<DrawTextParam> MeasureText(Font* font, const base::WString& text) {
    // The parameter is pending although nothing gets drawn: its destructor runs the layout and
    // writes the results, so the outputs have to outlive it and can be read once it has died.
    return DrawUntransformedParam<DrawTextParam>(DrawTextParam(nullptr, font, &text), true);
}

}  // namespace render
