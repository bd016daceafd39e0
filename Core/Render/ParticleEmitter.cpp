/*
 * Plays one Magic Particles emitter and draws its particles as textured quads. Play, Stop and
 * Restart move it between stopped, playing and stopping; Update advances the library's simulation
 * and falls back to stopped when that reports its end. Draw prepares the context's shader and
 * state, then DrawLists takes the library's particle lists one by one, fills space from the
 * renderer's shared vertex and index caches, and SubmitList transforms and draws each batch. The
 * blend mode is changed per list and restored by Draw.
 */
#include "Core/Render/ParticleEmitter.h"

#include "Core/Render/BoundingBox.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/DrawQuad.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/GraphicsShaders.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/IndexBuffer.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/Render.h"
#include "Core/Render/SVertex2D.h"
#include "Core/Render/VertexBuffer.h"
#include "Core/Render/VertexFormat.h"
#include "Platform/MagicParticles/MagicParticles.h"

namespace render {

namespace {

// A particle channel (0..255) weighted by the context's colour channel (0..1).
std::uint32_t MixChannel(std::uint32_t particle, float weight) {
    const float v = static_cast<float>(particle) / 255.0f * weight;
    // Written as a negated test so that NaN also gives 0 instead of reaching the integer cast.
    if (!(v > 0.0f)) {
        return 0;
    }
    if (v >= 1.0f) {
        return 255;
    }
    // Truncates: particle 255 at weight 0.5 gives 127.5, stored as 127.
    return static_cast<std::uint32_t>(v * 255.0f);
}

std::uint32_t MixColor(std::uint32_t argb, const Color& color) {
    return MixChannel((argb >> 24) & 0xFFu, color.a) << 24 | MixChannel((argb >> 16) & 0xFFu, color.r) << 16 |
           MixChannel((argb >> 8) & 0xFFu, color.g) << 8 | MixChannel(argb & 0xFFu, color.b);
}

// Extends the box without resetting it, so the extents gather over several lists; Draw does the
// reset once beforehand.
void GrowBox(math::BoundingBox* box, const SVertex2D* v, std::uint32_t count) {
    for (std::uint32_t k = 0; k < count; ++k) {
        box->Grow(math::Point3{v[k].x, v[k].y, v[k].z});
    }
}

}  // namespace

ParticleEmitter::ParticleEmitter(std::int32_t handle, const std::string& textureFile, bool hasAtlas)
    : mHandle(handle), mTextureFile(textureFile), mHasAtlas(hasAtlas ? 1 : 0) {}

// The library emitter is duplicated, because both objects unload their own handle on destruction.
// The copy starts stopped whatever the source was doing, but inherits a pending restart.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& other)
    : GraphicsFriend(other),
      ParticleDrawSource(),
      mHandle(Magic_DuplicateEmitter(other.mHandle)),
      mTextureFile(other.mTextureFile),
      mHasAtlas(other.mHasAtlas),
      mRestartPending(other.mRestartPending),
      mPlayState(STATE_STOPPED) {}

ParticleEmitter::~ParticleEmitter() {
    if (mHandle > 0) {
        Magic_UnloadEmitter(mHandle);
    }
}

void ParticleEmitter::MoveToInterval1() { Magic_EmitterToInterval1(mHandle, 1.0f, nullptr); }

void ParticleEmitter::Play() {
    if (mPlayState == STATE_PLAYING) {
        return;
    }
    StartPlaying();
}

void ParticleEmitter::StartPlaying() {
    // Stop leaves the interrupt set, so it has to be lifted before the emitter can go on emitting.
    if (Magic_IsInterrupt(mHandle)) {
        Magic_SetInterrupt(mHandle, false);
    }
    // With a restart pending, positioning is left to the Restart that the next Update runs.
    if (!mRestartPending) {
        // A stopping emitter still inside its interval just goes on emitting.
        if (mPlayState != STATE_STOPPED && Magic_InInterval(mHandle)) {
            mPlayState = STATE_PLAYING;
            return;
        }
        MoveToInterval1();
    }
    mPlayState = STATE_PLAYING;
}

void ParticleEmitter::Stop() {
    if (mPlayState == STATE_STOPPING) {
        return;
    }
    // A stopped emitter, or one outside its interval, is first moved to interval 1 and then
    // interrupted, so Update still has a run to wind down.
    if (!mRestartPending && (mPlayState == STATE_STOPPED || !Magic_InInterval(mHandle))) {
        MoveToInterval1();
    }
    Magic_SetInterrupt(mHandle, true);
    mPlayState = STATE_STOPPING;
}

void ParticleEmitter::Restart() {
    if (Magic_IsInterval1(mHandle)) {
        MoveToInterval1();
    } else {
        Magic_Restart(mHandle);
    }
    // Cleared before StartPlaying, which would otherwise skip its interval check and leave the
    // positioning to a later restart.
    mRestartPending = 0;
    if (mPlayState != STATE_PLAYING) {
        StartPlaying();
    }
}

void ParticleEmitter::Update(double seconds) {
    // A stopped emitter returns here, so its pending restart waits until it is played or stopped
    // again.
    if (mPlayState != STATE_PLAYING && mPlayState != STATE_STOPPING) {
        return;
    }
    if (mRestartPending) {
        Restart();
    }
    // Interpolation mode takes the elapsed time in milliseconds, so 0.016 seconds becomes 16.
    // Otherwise the emitter's own fixed step is used and the elapsed time is ignored: one call is
    // one step.
    const double step = Magic_IsInterpolationMode(mHandle) ? seconds * 1000.0 : Magic_GetUpdateTime(mHandle);
    // A true result means the emitter is still running; what follows handles its end.
    if (Magic_Update(mHandle, step)) {
        return;
    }
    if (mPlayState == STATE_PLAYING) {
        Magic_Stop(mHandle);
    }
    mPlayState = STATE_STOPPED;
}

void ParticleEmitter::SetDirection(float degrees) { Magic_SetEmitterDirection(mHandle, degrees); }

void ParticleEmitter::SetPosition(const math::Point2& point, std::int32_t mode) {
    Magic_SetEmitterPositionMode(mHandle, mode);
    const MAGIC_POSITION position{point.x, point.y};
    Magic_SetEmitterPosition(mHandle, &position);
}

void ParticleEmitter::SetLoopMode(std::int32_t mode) {
    if (mode != MAGIC_NOLOOP && mode != MAGIC_LOOP && mode != MAGIC_FOREVER) {
        // An unknown mode becomes no loop instead of being passed to the library.
        mode = MAGIC_NOLOOP;
    }
    Magic_SetLoopMode(mHandle, mode);
}

ZMResultEnum ParticleEmitter::Draw(Graphics* graphics, DrawParam* transform, ParticleDrawOutput* output) {
    SetGraphics(graphics);
    // Cleared before the checks below, so a draw that fails early reports no particles and empty
    // boxes.
    if (output) {
        output->count = 0;
        if (output->boxBefore) {
            output->boxBefore->Reset();
        }
        if (output->boxAfter) {
            output->boxAfter->Reset();
        }
    }
    if (!mGraphics || !mRender) {
        return RESULT_FAIL;
    }
    GraphicsShaders* shaders = GraphicsShaders::Get();
    mState->shader = shaders && mGraphics->mShader ? shaders->GetImpl(mGraphics->mShader) : nullptr;
    mGraphics->mStateDirty = 1;
    mGraphics->ApplyProjection(mGraphics->mShader);

    const std::int32_t savedBlend = mState->blendMode;
    std::int32_t total = 0;
    ZMResultEnum result = RESULT_OK;
    // A stopped emitter, or one outside its interval, draws nothing and still returns success.
    if (mPlayState != STATE_STOPPED && Magic_InInterval(mHandle)) {
        result = DrawLists(transform, output, &total);
    }
    // Also after a failed list: later draws of the context must not turn additive.
    if (mState->blendMode != savedBlend) {
        mState->blendMode = savedBlend;
        mGraphics->mStateDirty = 1;
    }
    if (output) {
        // Stored after a failure too: lists submitted before the failing one stay counted.
        output->count = total;
    }
    return result;
}

// The cache space of one particle list: four vertices and six indices per particle. The pointers
// are where the data is written, the allocations say which buffers and ranges to draw.
struct ParticleEmitter::ListQuads {
    SVertex2D* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    BufferAllocation<VertexBuffer<SVertex2D>> va;
    BufferAllocation<IndexBuffer<std::uint16_t>> ia;
    std::uint32_t count = 0;
};

namespace {

// The next `count` particles of the list being rendered as quads, tinted by the
// context's colour, with their indices from `baseVertex`.
void WriteParticleQuads(SVertex2D* v, std::uint16_t* indices, std::uint32_t baseVertex, std::uint32_t count,
                        const Color& color) {
    for (std::uint32_t p = 0; p < count; ++p) {
        MAGIC_PARTICLE_VERTEXES q{};
        // A list that comes short leaves degenerate, transparent quads.
        Magic_GetNextParticleVertexes(&q);
        const float corners[4][4] = {{q.x1, q.y1, q.u1, q.v1},
                                     {q.x2, q.y2, q.u2, q.v2},
                                     {q.x3, q.y3, q.u3, q.v3},
                                     {q.x4, q.y4, q.u4, q.v4}};
        const std::uint32_t diffuse = MixColor(q.color, color);
        SVertex2D* quad = v + p * 4;
        for (int k = 0; k < 4; ++k) {
            quad[k].x = corners[k][0];
            quad[k].y = corners[k][1];
            quad[k].z = 0.0f;
            quad[k].w = 1.0f;
            quad[k].u = corners[k][2];
            quad[k].v = corners[k][3];
            quad[k].diffuse = diffuse;
            quad[k].specular = 0xFFFFFFFFu;
        }
        // The cast keeps the full value because DrawLists has checked that the last vertex stays
        // below 65536.
        const std::uint16_t b = static_cast<std::uint16_t>(baseVertex + p * 4);
        std::uint16_t* i = indices + p * 6;
        // Two triangles sharing the diagonal from corner 1 to corner 3. For base vertex 100 and
        // the second particle, b is 104 and the indices are 104, 105, 106 and 104, 106, 107.
        i[0] = b;
        i[1] = static_cast<std::uint16_t>(b + 1);
        i[2] = static_cast<std::uint16_t>(b + 2);
        i[3] = b;
        i[4] = static_cast<std::uint16_t>(b + 2);
        i[5] = static_cast<std::uint16_t>(b + 3);
    }
}

}  // namespace

ZMResultEnum ParticleEmitter::DrawLists(DrawParam* transform, ParticleDrawOutput* output,
                                        std::int32_t* total) {
    // The cast relies on the cache registered under this format's index holding SVertex2D buffers.
    auto* vertexCache = static_cast<BufferDoubleCache<VertexBuffer<SVertex2D>>*>(
        mRender->GetVertexCache(SVertex2D::GetFormat().index));
    IndexCache16* indexCache = mRender->GetIndexCache16();
    if (!vertexCache || !indexCache) {
        return RESULT_FAIL;
    }
    GraphicsShaders* shaders = GraphicsShaders::Get();
    ParticleSystem* system = ParticleSystem::PeekInstance();

    MAGIC_RENDERING list{};
    // The library keeps the list position, and an empty list ends the loop. Skipping a list with
    // continue still advances to the next one.
    for (Magic_CreateFirstRenderedParticlesList(mHandle, &list); list.count > 0;
         Magic_CreateNextRenderedParticlesList(&list)) {
        // A list whose atlas is not loaded is left out of the drawing and of the total. Without a
        // particle system that holds for every list, and the draw succeeds with a count of 0.
        const ImageHandle* atlas = system ? system->GetAtlas(list.texture_id) : nullptr;
        if (!atlas) {
            continue;
        }
        ListQuads quads;
        quads.count = static_cast<std::uint32_t>(list.count);
        // 16-bit indices reach 16384 quads at most.
        if (quads.count > 16384u) {
            return RESULT_FAIL;
        }
        mState->blendMode = list.intense ? BLEND_ADDITIVE : BLEND_ALPHA;
        mGraphics->mStateDirty = 1;
        if (shaders && mGraphics->mShader) {
            const ZMResultEnum bound = shaders->SetTexture(mGraphics->mShader, atlas);
            if (bound != RESULT_OK) {
                return bound;
            }
        }
        ZMResultEnum result = vertexCache->Allocate(quads.count * 4, &quads.vertices, &quads.va);
        if (result != RESULT_OK) {
            return result;
        }
        result = indexCache->Allocate(quads.count * 6, &quads.indices, &quads.ia);
        if (result != RESULT_OK) {
            return result;
        }
        // The count limit above does not cover where the space starts: 2000 quads from vertex
        // 60000 would end at 68000, beyond 16-bit indices. The sum is taken in 64 bits so it
        // cannot wrap.
        if (std::uint64_t{quads.va.start} + std::uint64_t{quads.count} * 4 > 65536u) {
            return RESULT_FAIL;
        }
        WriteParticleQuads(quads.vertices, quads.indices, quads.va.start, quads.count, mGraphics->mColor);
        result = SubmitList(quads, transform, output);
        if (result != RESULT_OK) {
            return result;
        }
        *total += list.count;
    }
    return RESULT_OK;
}

// Works on the cached vertices in place, so the order matters: the first box sees them as the
// library gave them, the second after the draw's own transform but before the context's 3D
// transform and the half-pixel offset.
ZMResultEnum ParticleEmitter::SubmitList(ListQuads& quads, DrawParam* transform, ParticleDrawOutput* output) {
    const VertexFormat& format = SVertex2D::GetFormat();
    const std::uint32_t vertexCount = quads.count * 4;
    if (output && output->boxBefore) {
        GrowBox(output->boxBefore, quads.vertices, vertexCount);
    }
    if (transform) {
        const ZMResultEnum result = transform->TransformVertices(quads.vertices, format, vertexCount);
        if (result != RESULT_OK) {
            return result;
        }
    }
    if (output && output->boxAfter) {
        GrowBox(output->boxAfter, quads.vertices, vertexCount);
    }
    if (mGraphics->mTransform) {
        TransformVertices3D(quads.vertices, format, vertexCount, *mGraphics->mTransform);
    }
    // Comes after both transforms, so neither of them scales or rotates the offset.
    OffsetHalfPixel(quads.vertices, format, vertexCount);

    // The buffers must be in the state before ApplyState runs, or the draw would use those of an
    // earlier batch.
    mState->vertexBuffer = quads.va.buffer->GetImpl();
    mState->indexBuffer = quads.ia.buffer->GetImpl();
    const ZMResultEnum result = ApplyState();
    if (result != RESULT_OK) {
        return result;
    }
    // Three indices make a triangle: 10 quads have 60 indices and draw 20 triangles.
    return mRender->DrawIndexed(PRIMITIVE_TRIANGLE_LIST, quads.ia.start, quads.ia.count / 3, quads.va.start,
                                quads.va.count);
}

}  // namespace render
