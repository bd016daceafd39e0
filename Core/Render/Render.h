#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Base/SharedRef.h"
#include "Core/Base/String.h"
#include "Core/Render/Color.h"
#include "Core/Render/CommandBuffer.h"
#include "Core/Render/DrawState.h"
#include "Core/Render/IntRect.h"
#include "Core/Render/Matrix4.h"
#include "Core/Render/PrimitiveType.h"
#include "Core/Render/Rect.h"
#include "Core/Render/RenderCaps.h"
#include "Core/Render/RenderInitParam.h"
#include "Core/Render/ShaderImpl.h"

namespace app {
class Window;
}

namespace base {
class ImageInfo;
}

namespace file {
class ImageContainer;
}

namespace render {

class Buffer;
class ImageHandle;
class RenderTarget;
class BufferDoubleCacheBase;
template <class B>
class BufferDoubleCache;
template <class T>
class IndexBuffer;
class IndexBufferImpl;
class Shader;
class ShaderImpl;
class ShaderTextured;
class Texture;
class VertexBufferImpl;
struct VertexFormat;

using IndexCache16 = BufferDoubleCache<IndexBuffer<std::uint16_t>>;
using IndexCache32 = BufferDoubleCache<IndexBuffer<std::uint32_t>>;

// The device-independent half of the renderer. Draw code sets a requested state,
// allocates transient geometry from the caches and asks for draws; the renderer
// writes only the state that differs from what it last recorded, merges consecutive
// compatible draws, and records every device operation into `mCommands`. Once a
// frame, FlushCommands replays the stream through the Do* operations, which a backend
// implements: nothing touches the device while a frame is recorded.
class Render {
public:
    Render();
    virtual ~Render();

    Render(const Render&) = delete;
    Render& operator=(const Render&) = delete;

    // --- Backend operations ---------------------------------------------------------
    // The backend creates its device first and calls this base part last: it builds
    // the vertex caches of the registered formats and the index caches, and sets the
    // projection and the default viewport.
    virtual ZMResultEnum InitRender(app::Window* window, const RenderInitParam& param);
    virtual ZMResultEnum PrepareSwitchScreenMode() = 0;
    virtual ZMResultEnum SwitchScreenMode(const RenderInitParam& param) = 0;
    // Pixel-to-clip projection: pixel (0, 0) is the top-left corner (-1, 1) and
    // (width, height) the bottom-right (1, -1). Result 0.
    virtual ZMResultEnum MakeOrtho(float width, float height, bool unused, math::Matrix4* out);
    virtual ZMResultEnum CreateTexture(Texture** out) = 0;
    virtual ZMResultEnum CreateShader(const std::string& vertexText, const std::string& pixelText,
                                      ShaderImpl** out) = 0;
    virtual ZMResultEnum CreateShaderGeom(ShaderImpl** out) = 0;
    virtual ZMResultEnum CreateShaderTexturedMult(ShaderImpl** out) = 0;
    virtual ZMResultEnum CreateShaderTexturedTint(ShaderImpl** out) = 0;
    virtual ZMResultEnum CreateVertexBuffer(const VertexFormat* format, std::uint32_t count, bool dynamic,
                                            VertexBufferImpl** out) = 0;
    virtual ZMResultEnum CreateIndexBuffer(std::uint32_t indexSize, std::uint32_t count, bool dynamic,
                                           IndexBufferImpl** out) = 0;
    // May a frame be drawn now.
    virtual bool CanRender() = 0;

    // The device operations the replay calls, in stream order.
    virtual ZMResultEnum DoClear(std::uint32_t flags, const Color& color, float z, std::uint32_t stencil) = 0;
    virtual ZMResultEnum DoBeginScene() = 0;
    virtual ZMResultEnum DoEndScene() = 0;
    virtual ZMResultEnum DoPresent() = 0;
    // Null selects the back buffer.
    virtual ZMResultEnum DoSetRenderTarget(Texture* texture) = 0;
    virtual ZMResultEnum DoSetShader(ShaderImpl* shader) = 0;
    virtual ZMResultEnum DoSetVertexFormat(std::int32_t formatIndex) = 0;
    virtual ZMResultEnum DoSetVertexBuffer(VertexBufferImpl* buffer) = 0;
    virtual ZMResultEnum DoSetIndexBuffer(IndexBufferImpl* buffer) = 0;
    virtual ZMResultEnum DoSetBlendMode(std::int32_t mode) = 0;
    virtual ZMResultEnum DoEnableScissor(bool enable) = 0;
    virtual ZMResultEnum DoSetScissorRect(std::int32_t x, std::int32_t y, std::int32_t width,
                                          std::int32_t height) = 0;
    // Depth writing is only meaningful while depth is enabled.
    virtual ZMResultEnum DoSetDepth(bool enable, bool write) = 0;
    virtual ZMResultEnum DoDrawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                                         std::uint32_t primitiveCount) = 0;
    virtual ZMResultEnum DoDrawIndexedPrimitive(PrimitiveType type, std::uint32_t indexSize,
                                                std::uint32_t startIndex, std::uint32_t primitiveCount,
                                                std::uint32_t minVertex, std::uint32_t vertexCount) = 0;

    // Called at the end of ResetState.
    virtual void OnStateReset() {}
    // Design units to device pixels with the pending viewport, truncated toward zero.
    virtual void ToScreenRect(const math::Rect& rect, math::IntRect* out);

    // --- Recording --------------------------------------------------------------------
    // Each returns 1 once a write of this frame has failed (the frame is then dropped).
    // Clears the colour of the pending target (recording the target change first).
    ZMResultEnum Clear(const Color& color, float z);
    ZMResultEnum BeginScene();
    ZMResultEnum EndScene();
    ZMResultEnum Present();
    // Replays what was recorded since the last rewind on the device, then rewinds the
    // stream, also when the replay fails part way: a stream that is not rewound would
    // make the next frame record after stale commands. An unknown opcode or a command
    // cut short ends the replay with 1. A frame whose recording failed is dropped
    // (nothing reaches the device, result 1) and the next frame records its whole
    // state again.
    ZMResultEnum FlushCommands();

    // Requests a state. The same state object again without `force` costs one
    // comparison; otherwise each differing field is copied into the pending state.
    void SetDrawState(const DrawState* state, bool force);
    // Inline: every sprite asks, and most only lengthen the pending draw.
    ZMResultEnum Draw(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) {
        if (ContinuesPendingDraw(false, type, startVertex)) {
            mPendingDraw.count += primitiveCount;
            return Result();
        }
        return StartDraw({0, type, startVertex, primitiveCount, 0, 0});
    }
    ZMResultEnum DrawIndexed(PrimitiveType type, std::uint32_t startIndex, std::uint32_t primitiveCount,
                             std::uint32_t minVertex, std::uint32_t vertexCount) {
        if (ContinuesPendingDraw(true, type, startIndex)) {
            PendingDraw& d = mPendingDraw;
            d.count += primitiveCount;
            const std::uint64_t end =
                std::max(std::uint64_t{d.minVertex} + d.vertexCount, std::uint64_t{minVertex} + vertexCount);
            d.minVertex = std::min(d.minVertex, minVertex);
            d.vertexCount = static_cast<std::uint32_t>(end - d.minVertex);
            return Result();
        }
        return StartDraw({1, type, startIndex, primitiveCount, minVertex, vertexCount});
    }
    // Writes the pending state's differences into the stream.
    ZMResultEnum FlushState();
    // Writes the pending merged draw into the stream.
    ZMResultEnum FlushDraw();

    // Applied and pending state back to the defaults with the default viewport.
    void ResetViewport();
    // ResetViewport, and forget the last state object and the recorded target, so the
    // next flush writes the target again.
    void ResetState();
    // Deletes the caches (and, once they exist, the built-in shaders). The backend's
    // destructor calls it while its device still exists; calling it again does nothing.
    void ReleaseResources();

    // A texture made a render target of that size, wrapped in a new target with
    // its own projection when `ortho`. On failure the texture is deleted.
    ZMResultEnum CreateRenderTarget(std::uint32_t width, std::uint32_t height, RenderTarget** out,
                                    bool ortho);

    // A new handle on the cached texture resource of the image `name` (a path, or
    // with a container the name of one of its layers), loaded first when it is
    // not; `info` (may be null) gets the image's description. 1, and no handle,
    // when the texture cannot be had or loaded.
    ZMResultEnum LoadImage(const base::WString& name, file::ImageContainer* container, ImageHandle** out,
                           base::ImageInfo* info);

    // The built-in shaders (owned by the renderer; null before the backend made them).
    Shader* GetShaderGeom() const { return mShaderGeom; }
    ShaderTextured* GetShaderTexturedMult() const { return mShaderTexturedMult; }
    ShaderTextured* GetShaderTexturedTint() const { return mShaderTexturedTint; }
    // Drops what the reference held and fills it with the built-in shader, uncounted,
    // so the built-in shaders are never released through such a reference.
    void GetShaderTexturedMult(base::SharedRef<Shader>* out);
    void GetShaderTexturedTint(base::SharedRef<Shader>* out);

    ZMResultEnum CreateIndexCache16(IndexCache16** out);
    ZMResultEnum CreateIndexCache32(IndexCache32** out);

    // Registries of live device resources, walked by the backend around a lost device.
    // Each object joins on construction and leaves on destruction.
    void RegisterBuffer(Buffer* buffer) { mBuffers.push_back(buffer); }
    void UnregisterBuffer(Buffer* buffer);
    void RegisterTexture(Texture* texture) { mTextures.push_back(texture); }
    void UnregisterTexture(Texture* texture);
    void RegisterShaderImpl(ShaderImpl* shader) { mShaderImpls.push_back(shader); }
    void UnregisterShaderImpl(ShaderImpl* shader);
    const std::vector<Buffer*>& GetBuffers() const { return mBuffers; }
    const std::vector<Texture*>& GetTextures() const { return mTextures; }
    const std::vector<ShaderImpl*>& GetShaderImpls() const { return mShaderImpls; }

    const RenderCaps& GetCaps() const { return mCaps; }
    const DrawState& GetAppliedState() const { return mAppliedState; }
    const DrawState& GetPendingState() const { return mPendingState; }
    bool IsStateDirty() const { return mStateDirty != 0; }
    Texture* GetRecordedTarget() const { return mRecordedTarget; }
    const std::vector<BufferDoubleCacheBase*>& GetVertexCaches() const { return mVertexCaches; }
    // The cache of the vertex format with this index, or null.
    BufferDoubleCacheBase* GetVertexCache(std::int32_t formatIndex) const;
    IndexCache16* GetIndexCache16() const { return mIndexCache16; }
    IndexCache32* GetIndexCache32() const { return mIndexCache32; }

    // Read directly by the draw context and the application.
    CommandBuffer mCommands;
    std::uint8_t mSceneOpen = 0;
    math::Matrix4 mProjection = math::Matrix4::Identity();  // the back buffer's projection
    float mViewportScaleX = 1.0f;
    float mViewportScaleY = 1.0f;
    float mViewportOffsetX = 0.0f;
    float mViewportOffsetY = 0.0f;
    Shader* mShaderGeom = nullptr;

protected:
    struct PendingDraw {
        std::uint8_t indexed = 0;
        PrimitiveType type = PRIMITIVE_NONE;
        std::uint32_t start = 0;  // start vertex, or start index when indexed
        std::uint32_t count = 0;  // primitives
        std::uint32_t minVertex = 0;
        std::uint32_t vertexCount = 0;
    };

    // Compiles the three built-in pairs and wraps them in their shaders; the
    // backend calls it once its device exists, before the base InitRender. A
    // failing create is returned.
    ZMResultEnum CreateBuiltInShaders();
    void ReleaseBuiltInShaders();

    // 1 once this frame's recording has failed.
    ZMResultEnum Result() const { return mCommands.HasFailed() ? RESULT_FAIL : RESULT_OK; }
    void RecordTarget(Texture* target);
    bool TargetNeedsRecording() const;
    // One step of FlushState per part of the state; each records what differs from
    // the applied state (everything when forced) and makes it the applied state.
    // ApplyTarget answers whether the target changed.
    bool ApplyTarget();
    void ApplyShader(bool force);
    void ApplyVertexBuffer(bool force);
    void ApplyIndexBuffer(bool force);
    void ApplyBlendMode(bool force);
    void ApplyScissor(bool force);
    void ApplyDepth(bool force);
    void ApplyShaderVariables();
    bool StateChangedSinceFlush() const {
        return mStateDirty || (mPendingState.shader && mPendingState.shader->HasChangedVariables());
    }
    // Elements per primitive of the types whose consecutive draws can be merged;
    // strips and fans share vertices between primitives and never merge.
    static std::uint32_t ElementsPerPrimitive(PrimitiveType type) {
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
    // Whether a draw from `start` continues the pending draw of the same kind, so
    // the two are one draw.
    bool ContinuesPendingDraw(bool indexed, PrimitiveType type, std::uint32_t start) const {
        const PendingDraw& d = mPendingDraw;
        const std::uint32_t per = ElementsPerPrimitive(type);
        return (d.indexed != 0) == indexed && d.type == type && d.count != 0 && per != 0 &&
               std::uint64_t{start} == std::uint64_t{d.start} + std::uint64_t{d.count} * per &&
               !StateChangedSinceFlush();
    }
    ZMResultEnum StartDraw(const PendingDraw& draw);
    // After a frame whose recording failed.
    void ForgetRecordedState();
    void ReleaseCaches();
    ZMResultEnum ReplayOne(base::Stream& commands, std::uint32_t opcode);

    RenderCaps mCaps;
    // Set by the backend's constructor.
    std::uint8_t mResetStateOnBeginScene = 0;
    std::uint8_t mResendAllOnTargetChange = 0;
    std::uint8_t mResendScissorOnTargetChange = 0;

    DrawState mAppliedState;                // as last written into the stream
    DrawState mPendingState;                // as last requested
    std::int32_t mAppliedFormatIndex = -1;  // format of the applied vertex buffer; -1 none
    std::uint8_t mStateDirty = 1;
    std::uint8_t mResendAll = 0;  // the next flush records every part of the state
    const DrawState* mLastState = nullptr;
    Texture* mRecordedTarget = nullptr;
    std::uint8_t mRecordedTargetUnknown = 0;  // the device's target may not be mRecordedTarget
    PendingDraw mPendingDraw;

    ShaderTextured* mShaderTexturedMult = nullptr;
    ShaderTextured* mShaderTexturedTint = nullptr;
    std::vector<BufferDoubleCacheBase*> mVertexCaches;  // by vertex-format index; null: no cache
    IndexCache16* mIndexCache16 = nullptr;
    IndexCache32* mIndexCache32 = nullptr;

    std::vector<Buffer*> mBuffers;
    std::vector<Texture*> mTextures;
    std::vector<ShaderImpl*> mShaderImpls;
};

}  // namespace render
