/*
 * Stands in for a graphics device so that a test can queue render commands, replay them and
 * compare the outcome as text. RecordingRender hands out the fake buffers, textures and shaders
 * through the renderer's own creation calls, and its Do... overrides go through one logging method
 * that can also turn a chosen operation into a failure. Objects show up in the log under names
 * registered by address, so a test has to name an object before the replay that mentions it.
 * Shader values take another route: a FakeVariable writes its bytes into a stream and logs only
 * when those bytes are read back.
 */
#pragma once
// A headless backend for the renderer: every device operation the replay makes is
// written into a log as one line, and buffers, textures and shaders are fakes over
// plain memory. Tests name the objects they create so the log reads as text.
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Base/Stream.h"
#include "Core/Render/IndexBufferImpl.h"
#include "Core/Render/Render.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/ShaderVariable.h"
#include "Core/Render/Texture.h"
#include "Core/Render/VertexBufferImpl.h"
#include "Core/Render/VertexFormat.h"

namespace rendertest {

// Device buffer over a byte vector. Lock and create can be made to fail.
template <class Base>
class FakeBufferImpl : public Base {
public:
    explicit FakeBufferImpl(render::Render* render) : Base(render) {}

    // Refuses until CreateStorage has succeeded and while a lock is already held, so locks do not
    // nest. The memory handed out is the vector itself, not a copy, and what is written there
    // stays after Unlock.
    ZMResultEnum Lock() override {
        if (!mHasDevice || this->mLocked || failLock) {
            return ZMResultEnum::RESULT_FAIL;
        }
        // Counted past the checks, so a refused lock leaves the number unchanged.
        ++lockCount;
        this->mLocked = 1;
        this->mLockedData = mStorage.data();
        this->mUsed = 0;
        return ZMResultEnum::RESULT_OK;
    }
    ZMResultEnum Unlock() override {
        if (!mHasDevice || !this->mLocked) {
            return ZMResultEnum::RESULT_FAIL;
        }
        this->mLocked = 0;
        this->mLockedData = nullptr;
        this->mUsed = 0;
        // The failure is reported after the lock state is cleared: with failUnlock set the caller
        // sees an error, yet the buffer is unlocked and can be locked again.
        return failUnlock ? ZMResultEnum::RESULT_FAIL : ZMResultEnum::RESULT_OK;
    }
    ZMResultEnum OnResetDevice() override { return ZMResultEnum::RESULT_OK; }
    ZMResultEnum OnLostDevice() override { return ZMResultEnum::RESULT_OK; }
    ZMResultEnum CheckLocked() override {
        return mHasDevice && this->mLocked ? ZMResultEnum::RESULT_OK : ZMResultEnum::RESULT_FAIL;
    }

    // Gives the buffer its memory exactly once; a second call fails and leaves the first storage
    // in place. Until then Lock, Unlock and CheckLocked fail, as for a buffer without a device
    // object.
    ZMResultEnum CreateStorage(std::uint32_t elementSize, std::uint32_t count) {
        if (mHasDevice) {
            return ZMResultEnum::RESULT_FAIL;
        }
        this->mElementSize = elementSize;
        this->mCapacity = count;
        // The cast comes before the product, so the multiplication is done in size_t rather than
        // 32 bits. A stride of 32 and a count of 100 give 3200 zeroed bytes.
        mStorage.assign(static_cast<std::size_t>(elementSize) * count, 0);
        mHasDevice = true;
        return ZMResultEnum::RESULT_OK;
    }

    // Tests set these switches directly; they stay in force until cleared again.
    bool failLock = false;
    bool failUnlock = false;
    int lockCount = 0;
    bool dynamic = false;

private:
    // Sized in CreateStorage and not resized later, so the pointer that Lock publishes in
    // mLockedData is not moved by a reallocation.
    std::vector<std::uint8_t> mStorage;
    bool mHasDevice = false;
};

class FakeVertexBuffer : public FakeBufferImpl<render::VertexBufferImpl> {
public:
    using FakeBufferImpl::FakeBufferImpl;
    // The format supplies both the index kept for the base class and the bytes per vertex; count
    // is in vertices, not bytes.
    ZMResultEnum Create(const render::VertexFormat& format, std::uint32_t count, bool isDynamic) override {
        dynamic = isDynamic;
        mFormatIndex = format.index;
        return CreateStorage(format.stride, count);
    }
};

class FakeIndexBuffer : public FakeBufferImpl<render::IndexBufferImpl> {
public:
    using FakeBufferImpl::FakeBufferImpl;
    // indexSize is in bytes and serves as the element size: 300 indices of 2 bytes take 600 bytes.
    ZMResultEnum Create(std::uint32_t indexSize, std::uint32_t count, bool isDynamic) override {
        dynamic = isDynamic;
        return CreateStorage(indexSize, count);
    }
};

class FakeTexture : public render::Texture {
public:
    explicit FakeTexture(render::Render* render) : Texture(render) {}
    ZMResultEnum OnResetDevice() override { return ZMResultEnum::RESULT_OK; }
    ZMResultEnum OnLostDevice() override { return ZMResultEnum::RESULT_OK; }
};

// As the device shaders do: leaving an implementation marks all its values for
// sending again when it comes back.
class FakeShaderImpl : public render::ShaderImpl {
public:
    explicit FakeShaderImpl(render::Render* render) : ShaderImpl(render) {}
    ZMResultEnum OnResetDevice() override { return ZMResultEnum::RESULT_OK; }
    ZMResultEnum OnLostDevice() override { return ZMResultEnum::RESULT_OK; }
    ZMResultEnum OnBind() override {
        ++bindCount;
        return ZMResultEnum::RESULT_OK;
    }
    ZMResultEnum OnUnbind() override {
        ++unbindCount;
        MarkAllChanged();
        return ZMResultEnum::RESULT_OK;
    }
    // Tests read these to see how often a replay switched to and away from this shader.
    int bindCount = 0;
    int unbindCount = 0;
};

// A four-byte value; its upload is logged as "Upload name=value".
class FakeVariable : public render::ShaderVariable {
public:
    // The log is borrowed and has to outlive the variable.
    FakeVariable(render::ShaderImpl* owner, std::string name, std::vector<std::string>* log)
        : ShaderVariable(owner), mName(std::move(name)), mLog(log) {}

    // An equal value raises no flag, so it causes no new upload. The stored value starts at 0,
    // which means Set(0) on a new variable marks nothing by itself.
    void Set(std::uint32_t value) {
        if (value != mValue) {
            mValue = value;
            SetChanged(true);
            // Both levels are marked: the variable's own flag says which value changed, the
            // owner's that it has something to send.
            mOwner->SetChanged();
        }
    }
    ZMResultEnum WriteToStream(base::Stream& stream) override {
        return stream.Write(&mValue, 4) == 4 ? ZMResultEnum::RESULT_OK : ZMResultEnum::RESULT_FAIL;
    }
    // Logs the value found in the stream, not mValue, so the log shows what was recorded even if
    // Set has been called since. A short read fails before anything is logged, while failUpload
    // fails after the line is written.
    ZMResultEnum ApplyFromStream(base::Stream& stream) override {
        std::uint32_t value = 0;
        if (stream.Read(&value, 4) != 4) {
            return ZMResultEnum::RESULT_FAIL;
        }
        mLog->push_back("Upload " + mName + "=" + std::to_string(value));
        return failUpload ? ZMResultEnum::RESULT_FAIL : ZMResultEnum::RESULT_OK;
    }
    bool failUpload = false;

private:
    std::string mName;
    std::vector<std::string>* mLog;
    std::uint32_t mValue = 0;
};

class RecordingRender : public render::Render {
public:
    // The behaviour flags of the Direct3D 9 backend unless a test asks otherwise.
    explicit RecordingRender(bool resendScissorOnTargetChange = true, bool resendAllOnTargetChange = false,
                             bool resetStateOnBeginScene = false) {
        // Assigned in the body because a constructor's initializer list cannot name members of a
        // base class.
        mResendScissorOnTargetChange = resendScissorOnTargetChange ? 1 : 0;
        mResendAllOnTargetChange = resendAllOnTargetChange ? 1 : 0;
        mResetStateOnBeginScene = resetStateOnBeginScene ? 1 : 0;
    }
    // Released here and not left to the base destructor, because virtual calls made during the
    // release still reach this class's overrides while this body runs.
    ~RecordingRender() override { ReleaseResources(); }

    // Test access to what the backend sets.
    render::RenderCaps& Caps() { return mCaps; }

    // Naming an address again replaces its name. Entries are not dropped when an object dies, so a
    // new object at the same address keeps the old name until it is named itself.
    void Name(const void* object, const std::string& name) { mNames[object] = name; }
    // A null pointer reads "null" and an object nobody named reads "?", so the two can be told
    // apart in a log.
    std::string NameOf(const void* object) const {
        if (!object) {
            return "null";
        }
        auto it = mNames.find(object);
        return it == mNames.end() ? "?" : it->second;
    }

    ZMResultEnum PrepareSwitchScreenMode() override { return RESULT_OK; }
    ZMResultEnum SwitchScreenMode(const render::RenderInitParam&) override { return RESULT_OK; }
    ZMResultEnum CreateTexture(render::Texture** out) override {
        *out = new FakeTexture(this);
        return RESULT_OK;
    }
    ZMResultEnum CreateShader(const std::string&, const std::string&, render::ShaderImpl** out) override {
        *out = new FakeShaderImpl(this);
        return RESULT_OK;
    }
    // CreateShader ignores both texts, so empty ones will do. The call is virtual, and a derived
    // render that overrides CreateShader receives it.
    ZMResultEnum CreateShaderGeom(render::ShaderImpl** out) override { return CreateShader("", "", out); }
    ZMResultEnum CreateShaderTexturedMult(render::ShaderImpl** out) override {
        return CreateShader("", "", out);
    }
    ZMResultEnum CreateShaderTexturedTint(render::ShaderImpl** out) override {
        return CreateShader("", "", out);
    }

    ZMResultEnum CreateVertexBuffer(const render::VertexFormat* format, std::uint32_t count, bool dynamic,
                                    render::VertexBufferImpl** out) override {
        // Noted before the attempt, so refused creations are listed too. Format 0 with 1280
        // vertices gives "vb0:1280".
        createdBuffers.push_back("vb" + std::to_string(format->index) + ":" + std::to_string(count));
        auto* buffer = new FakeVertexBuffer(this);
        // With failCreateBuffers set, Create is not even called. On either failure the buffer is
        // deleted and the caller's pointer stays as it was.
        if (failCreateBuffers || buffer->Create(*format, count, dynamic) != RESULT_OK) {
            delete buffer;
            return RESULT_FAIL;
        }
        *out = buffer;
        return RESULT_OK;
    }
    ZMResultEnum CreateIndexBuffer(std::uint32_t indexSize, std::uint32_t count, bool dynamic,
                                   render::IndexBufferImpl** out) override {
        // The number after "ib" is the index size in bytes: 300 two-byte indices give "ib2:300".
        createdBuffers.push_back("ib" + std::to_string(indexSize) + ":" + std::to_string(count));
        auto* buffer = new FakeIndexBuffer(this);
        if (failCreateBuffers || buffer->Create(indexSize, count, dynamic) != RESULT_OK) {
            delete buffer;
            return RESULT_FAIL;
        }
        *out = buffer;
        return RESULT_OK;
    }
    bool CanRender() override { return true; }

    ZMResultEnum DoClear(std::uint32_t flags, const render::Color& c, float z,
                         std::uint32_t stencil) override {
        // A stream prints 1.0f as "1", where std::to_string would give "1.000000"; expected lines
        // stay short, as in "Clear 3 0,0,0,1 1 0".
        std::ostringstream line;
        line << "Clear " << flags << " " << c.r << "," << c.g << "," << c.b << "," << c.a << " " << z << " "
             << stencil;
        return Log(line.str());
    }
    ZMResultEnum DoBeginScene() override { return Log("BeginScene"); }
    ZMResultEnum DoEndScene() override { return Log("EndScene"); }
    ZMResultEnum DoPresent() override { return Log("Present"); }
    ZMResultEnum DoSetRenderTarget(render::Texture* texture) override {
        return Log("Target " + NameOf(texture));
    }
    ZMResultEnum DoSetShader(render::ShaderImpl* shader) override { return Log("Shader " + NameOf(shader)); }
    ZMResultEnum DoSetVertexFormat(std::int32_t index) override {
        return Log("Format " + std::to_string(index));
    }
    ZMResultEnum DoSetVertexBuffer(render::VertexBufferImpl* buffer) override {
        return Log("VertexBuffer " + NameOf(buffer));
    }
    ZMResultEnum DoSetIndexBuffer(render::IndexBufferImpl* buffer) override {
        return Log("IndexBuffer " + NameOf(buffer));
    }
    ZMResultEnum DoSetBlendMode(std::int32_t mode) override { return Log("Blend " + std::to_string(mode)); }
    ZMResultEnum DoEnableScissor(bool enable) override {
        return Log(std::string("Scissor ") + (enable ? "1" : "0"));
    }
    ZMResultEnum DoSetScissorRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
        return Log("ScissorRect " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) +
                   "," + std::to_string(h));
    }
    ZMResultEnum DoSetDepth(bool enable, bool write) override {
        return Log(std::string("Depth ") + (enable ? "1" : "0") + "," + (write ? "1" : "0"));
    }
    ZMResultEnum DoDrawPrimitive(render::PrimitiveType type, std::uint32_t start,
                                 std::uint32_t count) override {
        return Log("Draw " + std::to_string(type) + " " + std::to_string(start) + " " +
                   std::to_string(count));
    }
    ZMResultEnum DoDrawIndexedPrimitive(render::PrimitiveType type, std::uint32_t indexSize,
                                        std::uint32_t start, std::uint32_t count, std::uint32_t minVertex,
                                        std::uint32_t vertexCount) override {
        return Log("DrawIndexed " + std::to_string(type) + " " + std::to_string(indexSize) + " " +
                   std::to_string(start) + " " + std::to_string(count) + " " + std::to_string(minVertex) +
                   " " + std::to_string(vertexCount));
    }

    // Replays and returns the log of that replay alone.
    std::vector<std::string> Replay(ZMResultEnum* result = nullptr) {
        // Cleared before the flush, so lines from direct calls or an earlier replay drop out. The
        // log is returned after a failure too, and result tells the two apart.
        log.clear();
        const ZMResultEnum r = FlushCommands();
        if (result) {
            *result = r;
        }
        return log;
    }

    std::vector<std::string> log;
    // Replay does not clear this list; it grows over the life of the render.
    std::vector<std::string> createdBuffers;
    // A device operation whose log line starts with this fails (after being logged).
    std::string failOn;
    bool failCreateBuffers = false;

private:
    // The match is on the start of the line only: "Draw" also stops "DrawIndexed ...", while "Draw
    // " with the space hits plain draws alone. The empty check is needed because an empty prefix
    // would match every line.
    ZMResultEnum Log(const std::string& line) {
        log.push_back(line);
        return !failOn.empty() && line.rfind(failOn, 0) == 0 ? RESULT_FAIL : RESULT_OK;
    }

    std::map<const void*, std::string> mNames;
};

}  // namespace rendertest
