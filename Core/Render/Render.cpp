#include "Core/Render/Render.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/BufferDoubleCacheCreator.h"
#include "Core/Render/CommandOpcode.h"
#include "Core/Render/CommandOperands.h"
#include "Core/Render/IndexBuffer.h"
#include "Core/Render/IndexBufferImpl.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/VertexBufferImpl.h"
#include "Core/Render/VertexFormat.h"

namespace render {

namespace {

constexpr std::uint32_t kIndexCache16Size = 10240;
constexpr std::uint32_t kIndexCache16Overflow = 1024;
constexpr std::uint32_t kIndexCache32Size = 61440;
constexpr std::uint32_t kIndexCache32Overflow = 10240;

// Elements per primitive of the types whose consecutive draws can be merged; strips
// and fans share vertices between primitives and never merge.
std::uint32_t ElementsPerPrimitive(PrimitiveType type) {
    switch (type) {
        case PRIMITIVE_TRIANGLE_LIST:
            return 3;
        case PRIMITIVE_LINE_LIST:
            return 2;
        case PRIMITIVE_POINT_LIST:
            return 1;
        default:
            return 0;
    }
}

// Truncation toward zero that stays defined for values no int can hold.
std::int32_t TruncateToInt(float v) {
    if (!(v == v)) {
        return 0;
    }
    if (v >= 2147483647.0f) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (v <= -2147483648.0f) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(v);
}

template <class T>
void EraseFirst(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) {
        list.erase(it);
    }
}

}  // namespace

Render::Render() = default;

Render::~Render() { ReleaseResources(); }

ZMResultEnum Render::InitRender(app::Window* /*window*/, const RenderInitParam& param) {
    // The built-in shaders come first, from the backend (CreateBuiltInShaders), since
    // they need its device; a renderer without them draws with no shader.
    ReleaseCaches();

    const std::int32_t formatCount = GetVertexFormatCount();
    mVertexCaches.assign(static_cast<std::size_t>(formatCount), nullptr);
    for (std::int32_t i = 0; i < formatCount; ++i) {
        const VertexFormat* format = GetVertexFormat(i);
        const BufferDoubleCacheCreator* creator = GetBufferDoubleCacheCreator(i);
        if (!format || !creator || (format->cacheSize == 0 && format->overflowSize == 0)) {
            continue;
        }
        BufferDoubleCacheBase* cache = nullptr;
        const ZMResultEnum result = creator->Create(this, format->cacheSize, format->overflowSize, &cache);
        if (result != RESULT_OK) {
            return result;
        }
        mVertexCaches[static_cast<std::size_t>(i)] = cache;
    }

    ZMResultEnum result = CreateIndexCache16(&mIndexCache16);
    if (result != RESULT_OK) {
        return result;
    }
    if (mCaps.indices32) {
        result = CreateIndexCache32(&mIndexCache32);
        if (result != RESULT_OK) {
            return result;
        }
    }

    if (param.ortho) {
        MakeOrtho(static_cast<float>(param.width), static_cast<float>(param.height), false, &mProjection);
    } else {
        mProjection = param.projection;
    }
    mViewportScaleX = param.viewportScaleX;
    mViewportScaleY = param.viewportScaleY;
    mViewportOffsetX = param.viewportOffsetX;
    mViewportOffsetY = param.viewportOffsetY;
    ResetViewport();
    return RESULT_OK;
}

ZMResultEnum Render::MakeOrtho(float width, float height, bool /*unused*/, math::Matrix4* out) {
    math::Matrix4 m;
    m.m[0][0] = 2.0f / width;
    m.m[1][1] = -2.0f / height;
    m.m[2][2] = 1.0f;
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    m.m[3][3] = 1.0f;
    *out = m;
    return RESULT_OK;
}

void Render::ToScreenRect(const math::Rect& rect, math::IntRect* out) {
    const DrawState& s = mPendingState;
    out->x = TruncateToInt(rect.x * s.viewportScaleX + s.viewportOffsetX);
    out->y = TruncateToInt(rect.y * s.viewportScaleY + s.viewportOffsetY);
    out->width = TruncateToInt(rect.width * s.viewportScaleX);
    out->height = TruncateToInt(rect.height * s.viewportScaleY);
}

ZMResultEnum Render::CreateIndexCache16(IndexCache16** out) {
    // Index runs are long (six per quad), so an overflow buffer is made as large as
    // the request rather than refusing anything above its standard size.
    return IndexCache16::Create(this, kIndexCache16Size, kIndexCache16Overflow, true, out);
}

ZMResultEnum Render::CreateIndexCache32(IndexCache32** out) {
    return IndexCache32::Create(this, kIndexCache32Size, kIndexCache32Overflow, true, out);
}

void Render::ReleaseResources() {
    ReleaseCaches();
    ReleaseBuiltInShaders();
}

void Render::ReleaseCaches() {
    for (BufferDoubleCacheBase* cache : mVertexCaches) {
        delete cache;
    }
    mVertexCaches.clear();
    delete mIndexCache16;
    mIndexCache16 = nullptr;
    delete mIndexCache32;
    mIndexCache32 = nullptr;
}

BufferDoubleCacheBase* Render::GetVertexCache(std::int32_t formatIndex) const {
    if (formatIndex < 0 || static_cast<std::size_t>(formatIndex) >= mVertexCaches.size()) {
        return nullptr;
    }
    return mVertexCaches[static_cast<std::size_t>(formatIndex)];
}

void Render::UnregisterBuffer(Buffer* buffer) { EraseFirst(mBuffers, buffer); }
void Render::UnregisterTexture(Texture* texture) { EraseFirst(mTextures, texture); }
void Render::UnregisterShaderImpl(ShaderImpl* shader) { EraseFirst(mShaderImpls, shader); }

void Render::ResetViewport() {
    DrawState defaults;
    defaults.viewportScaleX = mViewportScaleX;
    defaults.viewportScaleY = mViewportScaleY;
    defaults.viewportOffsetX = mViewportOffsetX;
    defaults.viewportOffsetY = mViewportOffsetY;
    mAppliedState = defaults;
    mPendingState = defaults;
    mAppliedFormatIndex = -1;
}

void Render::ResetState() {
    ResetViewport();
    mLastState = nullptr;
    mRecordedTarget = nullptr;
    mStateDirty = 1;
    OnStateReset();
}

void Render::SetDrawState(const DrawState* state, bool force) {
    if (state == mLastState && !force) {
        return;
    }
    mLastState = state;
    if (!state) {
        return;
    }
    DrawState& p = mPendingState;
    bool changed = false;
    // The viewport belongs to its target: it travels with a target change only.
    if (state->target != p.target) {
        p.target = state->target;
        p.viewportScaleX = state->viewportScaleX;
        p.viewportScaleY = state->viewportScaleY;
        p.viewportOffsetX = state->viewportOffsetX;
        p.viewportOffsetY = state->viewportOffsetY;
        changed = true;
    }
    auto copy = [&changed](auto& to, const auto& from) {
        if (to != from) {
            to = from;
            changed = true;
        }
    };
    copy(p.shader, state->shader);
    copy(p.vertexBuffer, state->vertexBuffer);
    copy(p.indexBuffer, state->indexBuffer);
    copy(p.blendMode, state->blendMode);
    copy(p.scissorEnable, state->scissorEnable);
    // A rectangle only matters while the scissor is on.
    if (p.scissorEnable && !(p.scissorRect == state->scissorRect)) {
        p.scissorRect = state->scissorRect;
        changed = true;
    }
    copy(p.depthEnable, state->depthEnable);
    if (p.depthEnable) {
        copy(p.depthWrite, state->depthWrite);
    }
    if (changed) {
        mStateDirty = 1;
    }
}

ZMResultEnum Render::WriteTargetChange(Texture* target) {
    const bool ok =
        target ? WriteOperand(mCommands, std::uint32_t{CMD_SET_TARGET}) && WriteOperand(mCommands, target)
               : WriteOperand(mCommands, std::uint32_t{CMD_SET_BACK_BUFFER});
    return ok ? RESULT_OK : RESULT_FAIL;
}

ZMResultEnum Render::FlushState() {
    base::Stream& s = mCommands;
    DrawState& a = mAppliedState;
    const DrawState& p = mPendingState;
    auto op = [&s](CommandOpcode code) { return WriteOperand(s, static_cast<std::uint32_t>(code)); };

    if (mStateDirty) {
        if (p.target != mRecordedTarget && WriteTargetChange(p.target) != RESULT_OK) {
            return RESULT_FAIL;
        }
        const bool targetChanged = a.target != p.target;
        const bool forceAll = targetChanged && mResendAllOnTargetChange;
        const bool forceScissor = targetChanged && mResendScissorOnTargetChange;
        a.target = p.target;
        a.viewportScaleX = p.viewportScaleX;
        a.viewportScaleY = p.viewportScaleY;
        a.viewportOffsetX = p.viewportOffsetX;
        a.viewportOffsetY = p.viewportOffsetY;
        mRecordedTarget = p.target;

        if (p.shader != a.shader || forceAll) {
            if (!op(CMD_SET_SHADER) || !WriteOperand(s, p.shader)) {
                return RESULT_FAIL;
            }
            if (a.shader) {
                a.shader->OnUnbind();
            }
            if (p.shader) {
                p.shader->OnBind();
            }
            a.shader = p.shader;
        }
        if (p.vertexBuffer != a.vertexBuffer || forceAll) {
            // The format index of the applied buffer is kept apart from the buffer, so
            // a buffer deleted since it was applied is never read.
            if (p.vertexBuffer && p.vertexBuffer->GetFormatIndex() != mAppliedFormatIndex) {
                const std::int32_t format = p.vertexBuffer->GetFormatIndex();
                if (!op(CMD_VERTEX_FORMAT) || !WriteOperand(s, format)) {
                    return RESULT_FAIL;
                }
                mAppliedFormatIndex = format;
            }
            if (!op(CMD_VERTEX_BUFFER) || !WriteOperand(s, p.vertexBuffer)) {
                return RESULT_FAIL;
            }
            a.vertexBuffer = p.vertexBuffer;
        }
        if (p.indexBuffer != a.indexBuffer || forceAll) {
            if (!op(CMD_INDEX_BUFFER) || !WriteOperand(s, p.indexBuffer)) {
                return RESULT_FAIL;
            }
            a.indexBuffer = p.indexBuffer;
        }
        if (p.blendMode != a.blendMode || forceAll) {
            if (!op(CMD_BLEND_MODE) || !WriteOperand(s, p.blendMode)) {
                return RESULT_FAIL;
            }
            a.blendMode = p.blendMode;
        }
        if (p.scissorEnable != a.scissorEnable || forceAll || forceScissor) {
            if (!op(CMD_SCISSOR) || !WriteOperand(s, p.scissorEnable)) {
                return RESULT_FAIL;
            }
            a.scissorEnable = p.scissorEnable;
        }
        // A new target comes with its own device scissor, so the rectangle is sent
        // again even when it did not change.
        if ((p.scissorEnable && !(p.scissorRect == a.scissorRect)) || forceAll || forceScissor) {
            math::IntRect r;
            ToScreenRect(p.scissorRect, &r);
            if (!op(CMD_SCISSOR_RECT) || !WriteOperand(s, r.x) || !WriteOperand(s, r.y) ||
                !WriteOperand(s, r.width) || !WriteOperand(s, r.height)) {
                return RESULT_FAIL;
            }
            a.scissorRect = p.scissorRect;
        }
        if (p.depthEnable != a.depthEnable || forceAll) {
            if (!op(CMD_DEPTH) || !WriteOperand(s, p.depthEnable) || !WriteOperand(s, p.depthWrite)) {
                return RESULT_FAIL;
            }
            a.depthEnable = p.depthEnable;
        }
        if (p.depthEnable && (p.depthWrite != a.depthWrite || forceAll)) {
            if (!op(CMD_DEPTH_WRITE) || !WriteOperand(s, p.depthEnable) || !WriteOperand(s, p.depthWrite)) {
                return RESULT_FAIL;
            }
            a.depthWrite = p.depthWrite;
        }
        mStateDirty = 0;
    }

    if (p.shader && p.shader->HasChangedVariables()) {
        if (!op(CMD_SHADER_VARIABLES) || !WriteOperand(s, p.shader)) {
            return RESULT_FAIL;
        }
        return p.shader->WriteDirtyVariables(s);
    }
    return RESULT_OK;
}

bool Render::StateChangedSinceFlush() const {
    return mStateDirty || (mPendingState.shader && mPendingState.shader->HasChangedVariables());
}

ZMResultEnum Render::Draw(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) {
    const bool stateChanged = StateChangedSinceFlush();
    const std::uint32_t per = ElementsPerPrimitive(type);
    PendingDraw& d = mPendingDraw;
    if (!d.indexed && d.type == type && d.count != 0 && per != 0 && !stateChanged &&
        std::uint64_t{startVertex} == std::uint64_t{d.start} + std::uint64_t{d.count} * per) {
        d.count += primitiveCount;
        return RESULT_OK;
    }
    ZMResultEnum result = FlushDraw();
    if (result == RESULT_OK && stateChanged) {
        result = FlushState();
    }
    if (result != RESULT_OK) {
        return result;
    }
    d.indexed = 0;
    d.type = type;
    d.start = startVertex;
    d.count = primitiveCount;
    d.minVertex = 0;
    d.vertexCount = 0;
    return RESULT_OK;
}

ZMResultEnum Render::DrawIndexed(PrimitiveType type, std::uint32_t startIndex, std::uint32_t primitiveCount,
                                 std::uint32_t minVertex, std::uint32_t vertexCount) {
    const bool stateChanged = StateChangedSinceFlush();
    const std::uint32_t per = ElementsPerPrimitive(type);
    PendingDraw& d = mPendingDraw;
    if (d.indexed && d.type == type && d.count != 0 && per != 0 && !stateChanged &&
        std::uint64_t{startIndex} == std::uint64_t{d.start} + std::uint64_t{d.count} * per) {
        d.count += primitiveCount;
        const std::uint64_t end =
            std::max(std::uint64_t{d.minVertex} + d.vertexCount, std::uint64_t{minVertex} + vertexCount);
        d.minVertex = std::min(d.minVertex, minVertex);
        d.vertexCount = static_cast<std::uint32_t>(end - d.minVertex);
        return RESULT_OK;
    }
    ZMResultEnum result = FlushDraw();
    if (result == RESULT_OK && stateChanged) {
        result = FlushState();
    }
    if (result != RESULT_OK) {
        return result;
    }
    d.indexed = 1;
    d.type = type;
    d.start = startIndex;
    d.count = primitiveCount;
    d.minVertex = minVertex;
    d.vertexCount = vertexCount;
    return RESULT_OK;
}

ZMResultEnum Render::FlushDraw() {
    PendingDraw& d = mPendingDraw;
    bool ok = true;
    if (d.count != 0) {
        base::Stream& s = mCommands;
        const auto type = static_cast<std::int32_t>(d.type);
        if (!d.indexed) {
            ok = WriteOperand(s, std::uint32_t{CMD_DRAW}) && WriteOperand(s, type) &&
                 WriteOperand(s, d.start) && WriteOperand(s, d.count);
        } else {
            const std::uint32_t indexSize =
                mAppliedState.indexBuffer ? mAppliedState.indexBuffer->GetElementSize() : 0;
            ok = WriteOperand(s, std::uint32_t{CMD_DRAW_INDEXED}) && WriteOperand(s, type) &&
                 WriteOperand(s, indexSize) && WriteOperand(s, d.start) && WriteOperand(s, d.count) &&
                 WriteOperand(s, d.minVertex) && WriteOperand(s, d.vertexCount);
        }
    }
    d.type = PRIMITIVE_NONE;
    d.start = 0;
    d.count = 0;
    d.minVertex = 0;
    d.vertexCount = 0;
    return ok ? RESULT_OK : RESULT_FAIL;
}

ZMResultEnum Render::Clear(const Color& color, float z) {
    ZMResultEnum result = FlushDraw();
    if (result != RESULT_OK) {
        return result;
    }
    if (mPendingState.target != mRecordedTarget) {
        result = WriteTargetChange(mPendingState.target);
        if (result != RESULT_OK) {
            return result;
        }
        mRecordedTarget = mPendingState.target;
        mStateDirty = 1;
    }
    base::Stream& s = mCommands;
    const bool ok = WriteOperand(s, std::uint32_t{CMD_CLEAR}) &&
                    WriteOperand(s, std::uint32_t{CLEAR_TARGET}) && WriteOperand(s, color.r) &&
                    WriteOperand(s, color.g) && WriteOperand(s, color.b) && WriteOperand(s, color.a) &&
                    WriteOperand(s, z) && WriteOperand(s, std::uint32_t{0});
    return ok ? RESULT_OK : RESULT_FAIL;
}

ZMResultEnum Render::BeginScene() {
    mSceneOpen = 1;
    ZMResultEnum result = WriteOperand(mCommands, std::uint32_t{CMD_BEGIN_SCENE}) ? RESULT_OK : RESULT_FAIL;
    auto begin = [&result](BufferDoubleCacheBase* cache) {
        if (cache && cache->BeginFrame() != RESULT_OK && result == RESULT_OK) {
            result = RESULT_FAIL;
        }
    };
    for (BufferDoubleCacheBase* cache : mVertexCaches) {
        begin(cache);
    }
    begin(mIndexCache16);
    begin(mIndexCache32);
    if (mResetStateOnBeginScene) {
        // The device state is assumed lost with the reset, shader values included.
        if (mAppliedState.shader) {
            mAppliedState.shader->MarkAllChanged();
        }
        ResetState();
    }
    return result;
}

ZMResultEnum Render::EndScene() {
    mSceneOpen = 0;
    ZMResultEnum result = RESULT_OK;
    auto end = [&result](BufferDoubleCacheBase* cache) {
        if (cache && cache->EndFrame() != RESULT_OK && result == RESULT_OK) {
            result = RESULT_FAIL;
        }
    };
    for (BufferDoubleCacheBase* cache : mVertexCaches) {
        end(cache);
    }
    end(mIndexCache16);
    end(mIndexCache32);
    const ZMResultEnum flushed = FlushDraw();
    if (result == RESULT_OK) {
        result = flushed;
    }
    if (!WriteOperand(mCommands, std::uint32_t{CMD_END_SCENE}) && result == RESULT_OK) {
        result = RESULT_FAIL;
    }
    return result;
}

ZMResultEnum Render::Present() {
    return WriteOperand(mCommands, std::uint32_t{CMD_PRESENT}) ? RESULT_OK : RESULT_FAIL;
}

}  // namespace render
