/*
 * Turns requested draw states into a command stream, recording mainly what differs from what was
 * sent before. SetDrawState merges a request into mPendingState; StartDraw records the draw held
 * back earlier, flushes the pending state into mAppliedState and then holds the new draw. A held
 * draw goes out at the next StartDraw, Clear or EndScene, ahead of the state of the draw that
 * follows it. The Unregister methods remove departing objects from both states. The vertex and
 * index caches are built here too, and are opened and closed with each scene.
 */
#include "Core/Render/Render.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/BufferDoubleCacheCreator.h"
#include "Core/Render/CommandOpcode.h"
#include "Core/Render/IndexBuffer.h"
#include "Core/Render/IndexBufferImpl.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/ShaderVariable.h"
#include "Core/Render/VertexBufferImpl.h"
#include "Core/Render/VertexFormat.h"

namespace render {

namespace {

constexpr std::uint32_t kIndexCache16Size = 10240;
constexpr std::uint32_t kIndexCache16Overflow = 1024;
constexpr std::uint32_t kIndexCache32Size = 61440;
constexpr std::uint32_t kIndexCache32Overflow = 10240;

// Truncation toward zero that stays defined for values no int can hold.
std::int32_t TruncateToInt(float v) {
    // NaN is the only value that differs from itself; it becomes 0.
    if (!(v == v)) {
        return 0;
    }
    // The literal rounds to 2147483648 as a float, so everything from there up is clamped. The
    // next float below, 2147483520, still converts normally.
    if (v >= 2147483647.0f) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (v <= -2147483648.0f) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(v);
}

// Removes one match at most and keeps the order of the rest; an item that is not in the list is
// ignored.
template <class T>
void EraseFirst(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) {
        list.erase(it);
    }
}

}  // namespace

Render::Render() = default;

// Runs before the members are destroyed, so the lists and states are still there if a released
// object unregisters itself.
Render::~Render() { ReleaseResources(); }

// Can be called again, since the old caches are freed first. A failure returns at once and leaves
// the caches made so far in place, to be freed by the next InitRender or by ReleaseResources.
ZMResultEnum Render::InitRender(app::Window* /*window*/, const RenderInitParam& param) {
    // The built-in shaders come first, from the backend (CreateBuiltInShaders), since
    // they need its device; a renderer without them draws with no shader.
    ReleaseCaches();

    const std::int32_t formatCount = GetVertexFormatCount();
    // Each format gets a slot, null when it has no cache, so the slot number equals the format
    // index that GetVertexCache is asked for.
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
    // Without 32-bit index support this cache stays null, which BeginScene and EndScene allow for.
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
    // Must follow the four viewport assignments, because it copies them into both draw states.
    ResetViewport();
    return RESULT_OK;
}

// Maps design units with the origin at the top left to clip space, with the translation in the
// last row. For 800 by 600, (0, 0) goes to (-1, 1), (400, 300) to (0, 0) and (800, 600) to (1,
// -1). Width and height must not be zero, as both are divisors.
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

// Uses the pending viewport, the one that belongs to the requested target. Only the position gets
// the offset: with scale 1.5 and offset 10, x = 100 becomes 160 while a width of 100 becomes 150.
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

// The list is emptied and the pointers are nulled, so a repeated call does nothing.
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

// Null also means that the format has no cache, or that InitRender has not run yet.
BufferDoubleCacheBase* Render::GetVertexCache(std::int32_t formatIndex) const {
    if (formatIndex < 0 || static_cast<std::size_t>(formatIndex) >= mVertexCaches.size()) {
        return nullptr;
    }
    return mVertexCaches[static_cast<std::size_t>(formatIndex)];
}

// An object that leaves while the state still points at it would stay there: a new
// object made at the same address would then be taken as already set, and never be.
// The applied state lets go of it (so the next flush sets what comes), and so does
// the pending state, compared afresh at the next request.
void Render::UnregisterBuffer(Buffer* buffer) {
    EraseFirst(mBuffers, buffer);
    for (DrawState* state : {&mAppliedState, &mPendingState}) {
        if (state->vertexBuffer && static_cast<Buffer*>(state->vertexBuffer) == buffer) {
            state->vertexBuffer = nullptr;
            // Otherwise SetDrawState would take the same DrawState pointer for unchanged and skip
            // it, leaving the pending buffer null.
            mLastState = nullptr;
        }
        if (state->indexBuffer && static_cast<Buffer*>(state->indexBuffer) == buffer) {
            state->indexBuffer = nullptr;
            mLastState = nullptr;
        }
    }
}

void Render::UnregisterTexture(Texture* texture) {
    EraseFirst(mTextures, texture);
    // All registered shaders are searched, not just the bound one, since an unbound shader can
    // hold the texture in a variable until its next use.
    for (ShaderImpl* shader : mShaderImpls) {
        for (ShaderVariable* variable : shader->GetVariables()) {
            variable->ForgetTexture(texture);
        }
    }
    if (mAppliedState.target == texture) {
        mAppliedState.target = nullptr;
    }
    if (mPendingState.target == texture) {
        // Back to the back buffer with its own viewport, as after a reset.
        mPendingState.target = nullptr;
        mPendingState.viewportScaleX = mViewportScaleX;
        mPendingState.viewportScaleY = mViewportScaleY;
        mPendingState.viewportOffsetX = mViewportOffsetX;
        mPendingState.viewportOffsetY = mViewportOffsetY;
        mLastState = nullptr;
        mStateDirty = 1;
    }
    if (mRecordedTarget == texture) {
        mRecordedTarget = nullptr;
        // A null mRecordedTarget stands for the back buffer, so null alone would read as "back
        // buffer already set". The flag makes TargetNeedsRecording true until a target is recorded
        // again.
        mRecordedTargetUnknown = 1;
        mStateDirty = 1;
    }
}

void Render::UnregisterShaderImpl(ShaderImpl* shader) {
    EraseFirst(mShaderImpls, shader);
    // ApplyShader calls OnUnbind on the applied shader, so a pointer to a deleted one must not
    // stay here.
    if (mAppliedState.shader == shader) {
        mAppliedState.shader = nullptr;
    }
    if (mPendingState.shader == shader) {
        mPendingState.shader = nullptr;
        mLastState = nullptr;
    }
}

// Resets both whole states, not just their viewports, and records nothing. The format index -1
// matches no real format, so the next vertex buffer sends its format again.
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
    // The two states are equal now, so the flag is needed for the next flush to look at the target
    // and state at all. OnStateReset comes last and sees the fields already reset.
    mStateDirty = 1;
    OnStateReset();
}

// The shortcut compares addresses, not contents: a caller that edits a DrawState in place must
// pass `force`, or the edit goes unnoticed. `force` skips only this shortcut; equal values are
// still not sent again. A null state leaves the pending state as it is.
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
    // Depth write is compared only while depth is on, so a request that differs just in this field
    // with depth off causes no flush.
    if (p.depthEnable) {
        copy(p.depthWrite, state->depthWrite);
    }
    // The flag is set but not cleared here, so a change still waiting to be flushed survives a
    // later request that changes nothing.
    if (changed) {
        mStateDirty = 1;
    }
}

// mRecordedTarget follows the command stream and is kept apart from mAppliedState.target, because
// Clear can record a target before the rest of the state is applied.
void Render::RecordTarget(Texture* target) {
    if (target) {
        mCommands.Record(CMD_SET_TARGET, target);
    } else {
        mCommands.Record(CMD_SET_BACK_BUFFER);
    }
    mRecordedTarget = target;
    mRecordedTargetUnknown = 0;
}

bool Render::TargetNeedsRecording() const {
    return mPendingState.target != mRecordedTarget || mRecordedTargetUnknown;
}

// The result tells whether the applied target changed, not whether a command was recorded. After a
// Clear that already sent the new target nothing is recorded here, yet true is returned, so
// FlushState still resends what a target change calls for.
bool Render::ApplyTarget() {
    DrawState& a = mAppliedState;
    const DrawState& p = mPendingState;
    if (TargetNeedsRecording()) {
        RecordTarget(p.target);
    }
    const bool changed = a.target != p.target;
    a.target = p.target;
    a.viewportScaleX = p.viewportScaleX;
    a.viewportScaleY = p.viewportScaleY;
    a.viewportOffsetX = p.viewportOffsetX;
    a.viewportOffsetY = p.viewportOffsetY;
    return changed;
}

void Render::ApplyShader(bool force) {
    ShaderImpl* shader = mPendingState.shader;
    if (shader == mAppliedState.shader && !force) {
        return;
    }
    mCommands.Record(CMD_SET_SHADER, shader);
    // In a forced call with an unchanged shader, the same object gets OnUnbind and then OnBind.
    if (mAppliedState.shader) {
        mAppliedState.shader->OnUnbind();
    }
    if (shader) {
        shader->OnBind();
    }
    mAppliedState.shader = shader;
}

void Render::ApplyVertexBuffer(bool force) {
    VertexBufferImpl* buffer = mPendingState.vertexBuffer;
    if (buffer == mAppliedState.vertexBuffer && !force) {
        return;
    }
    // The format index of the applied buffer is kept apart from the buffer, so a
    // buffer deleted since it was applied is never read.
    if (buffer && buffer->GetFormatIndex() != mAppliedFormatIndex) {
        mAppliedFormatIndex = buffer->GetFormatIndex();
        mCommands.Record(CMD_VERTEX_FORMAT, mAppliedFormatIndex);
    }
    mCommands.Record(CMD_VERTEX_BUFFER, buffer);
    mAppliedState.vertexBuffer = buffer;
}

void Render::ApplyIndexBuffer(bool force) {
    if (mPendingState.indexBuffer != mAppliedState.indexBuffer || force) {
        mCommands.Record(CMD_INDEX_BUFFER, mPendingState.indexBuffer);
        mAppliedState.indexBuffer = mPendingState.indexBuffer;
    }
}

void Render::ApplyBlendMode(bool force) {
    if (mPendingState.blendMode != mAppliedState.blendMode || force) {
        mCommands.Record(CMD_BLEND_MODE, mPendingState.blendMode);
        mAppliedState.blendMode = mPendingState.blendMode;
    }
}

void Render::ApplyScissor(bool force) {
    DrawState& a = mAppliedState;
    const DrawState& p = mPendingState;
    // The switch and the rectangle are tracked separately: turning the scissor on again with the
    // rectangle last sent records only the switch.
    if (p.scissorEnable != a.scissorEnable || force) {
        mCommands.Record(CMD_SCISSOR, p.scissorEnable);
        a.scissorEnable = p.scissorEnable;
    }
    // A new target comes with its own device scissor, so the rectangle is sent
    // again even when it did not change.
    if ((p.scissorEnable && !(p.scissorRect == a.scissorRect)) || force) {
        math::IntRect r;
        ToScreenRect(p.scissorRect, &r);
        mCommands.Record(CMD_SCISSOR_RECT, r.x, r.y, r.width, r.height);
        a.scissorRect = p.scissorRect;
    }
}

void Render::ApplyDepth(bool force) {
    DrawState& a = mAppliedState;
    const DrawState& p = mPendingState;
    if (p.depthEnable != a.depthEnable || force) {
        mCommands.Record(CMD_DEPTH, p.depthEnable, p.depthWrite);
        a.depthEnable = p.depthEnable;
    }
    // The write flag has its own tracking. Going from depth off with write on to depth on with
    // write off records CMD_DEPTH and then CMD_DEPTH_WRITE.
    if (p.depthEnable && (p.depthWrite != a.depthWrite || force)) {
        mCommands.Record(CMD_DEPTH_WRITE, p.depthEnable, p.depthWrite);
        a.depthWrite = p.depthWrite;
    }
}

// The opening command must be recorded before the values. If that fails, no values are written and
// the variables are left as they were.
void Render::ApplyShaderVariables() {
    ShaderImpl* shader = mPendingState.shader;
    if (shader && shader->HasChangedVariables() && mCommands.Record(CMD_SHADER_VARIABLES, shader)) {
        shader->WriteDirtyVariables(mCommands);
    }
}

ZMResultEnum Render::FlushState() {
    if (mStateDirty) {
        // Must come first, since its result decides how much the other steps resend.
        const bool targetChanged = ApplyTarget();
        const bool all = mResendAll || (targetChanged && mResendAllOnTargetChange);
        const bool scissor = all || (targetChanged && mResendScissorOnTargetChange);
        ApplyShader(all);
        ApplyVertexBuffer(all);
        ApplyIndexBuffer(all);
        ApplyBlendMode(all);
        ApplyScissor(scissor);
        ApplyDepth(all);
        mStateDirty = 0;
        // mResendAll serves one flush and is then used up, while the two target-change switches
        // stay as set.
        mResendAll = 0;
    }
    // Outside the dirty check, because shader values can change while the draw state stays the
    // same.
    ApplyShaderVariables();
    return Result();
}

// The held draw is recorded before the new state, since it was started under the old one. With
// draw A, a blend change and draw B, the second call records A, then the blend mode, and holds B.
// If a step fails, the new draw is not kept.
ZMResultEnum Render::StartDraw(const PendingDraw& draw) {
    const bool stateChanged = StateChangedSinceFlush();
    ZMResultEnum result = FlushDraw();
    if (result == RESULT_OK && stateChanged) {
        result = FlushState();
    }
    if (result != RESULT_OK) {
        return result;
    }
    mPendingDraw = draw;
    return Result();
}

ZMResultEnum Render::FlushDraw() {
    const PendingDraw d = mPendingDraw;
    // Emptied before recording, so a failed draw is not tried again and a second call finds a
    // count of 0 and does nothing.
    mPendingDraw = PendingDraw{};
    if (d.count == 0) {
        return Result();
    }
    const auto type = static_cast<std::int32_t>(d.type);
    if (!d.indexed) {
        return mCommands.Record(CMD_DRAW, type, d.start, d.count) ? RESULT_OK : RESULT_FAIL;
    }
    // The applied buffer is still the one this draw was started with, because StartDraw flushes
    // new state only after this call. With no index buffer applied the size is 0.
    const std::uint32_t indexSize =
        mAppliedState.indexBuffer ? mAppliedState.indexBuffer->GetElementSize() : 0;
    return mCommands.Record(CMD_DRAW_INDEXED, type, indexSize, d.start, d.count, d.minVertex, d.vertexCount)
               ? RESULT_OK
               : RESULT_FAIL;
}

ZMResultEnum Render::Clear(const Color& color, float z) {
    // Draws requested before the clear must stand before it in the stream.
    const ZMResultEnum result = FlushDraw();
    if (result != RESULT_OK) {
        return result;
    }
    // A clear acts on the target last recorded, so a newly requested one is sent now without
    // waiting for a draw. Marking the state dirty lets the next flush bring the applied target and
    // its viewport up to date.
    if (TargetNeedsRecording()) {
        RecordTarget(mPendingState.target);
        mStateDirty = 1;
    }
    mCommands.Record(CMD_CLEAR, std::uint32_t{CLEAR_TARGET}, color.r, color.g, color.b, color.a, z,
                     std::uint32_t{0});
    return Result();
}

ZMResultEnum Render::BeginScene() {
    mSceneOpen = 1;
    ZMResultEnum result = mCommands.Record(CMD_BEGIN_SCENE) ? RESULT_OK : RESULT_FAIL;
    // A cache that fails does not stop the others from being begun; the result only remembers that
    // something failed.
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
            // Must come before ResetState, which sets the applied shader to null.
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
    // After the caches have ended, so anything they record stands before the last draw, and before
    // CMD_END_SCENE, so that draw is still inside the scene.
    const ZMResultEnum flushed = FlushDraw();
    if (result == RESULT_OK) {
        result = flushed;
    }
    // Record stands first in the condition so that the scene is closed even after an earlier
    // failure; in the other order the short circuit would skip it.
    if (!mCommands.Record(CMD_END_SCENE) && result == RESULT_OK) {
        result = RESULT_FAIL;
    }
    return result;
}

ZMResultEnum Render::Present() { return mCommands.Record(CMD_PRESENT) ? RESULT_OK : RESULT_FAIL; }

void Render::ForgetRecordedState() {
    // What the dropped frame claimed to have sent never reached the device, which is
    // still as the last replayed frame left it: the next frame sends its target, its
    // whole state and every shader value again.
    for (ShaderImpl* shader : mShaderImpls) {
        shader->MarkAllChanged();
    }
    ResetState();
    // ResetState leaves both states equal and the recorded target null, which reads as the back
    // buffer. Without these two flags, set after it, the next flush would find no difference and
    // send neither target nor state.
    mRecordedTargetUnknown = 1;
    mResendAll = 1;
}

}  // namespace render
