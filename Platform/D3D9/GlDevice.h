/*
 * Declares the device and all the state it keeps. Setters' values, the dirty marks and the mGl
 * mirror are three separate layers: a change is stored and marked, and the apply step compares it
 * with the mirror. Code that changes a GL binding behind the device's back breaks that comparison,
 * so resources go through the Bind and Forget methods. Bound objects are plain pointers, cleared
 * when the object reports its destruction.
 */
#pragma once
// The device over one OpenGL 3.3 core context. Direct3D state is stored as
// set and reaches GL only at the next draw or clear, and only where it
// differs from what GL already has, so a frame pays for the changes it makes.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "Platform/D3D9/IDirect3DDevice9.h"

namespace d3d9gl {
class GlSurface;
class GlTexture;
class GlVertexBuffer;
class GlIndexBuffer;
class GlVertexShader;
class GlPixelShader;

// Samplers take units 0 to 14. With the scratch unit that makes 16, the number GL 3.3 guarantees
// to a fragment shader.
constexpr UINT kMaxSamplers = 15;
constexpr GLenum kScratchUnit = 15;  // texture unit for uploads, never sampled
constexpr UINT kVertexConstRegisters = 256;
constexpr UINT kPixelConstRegisters = 224;
constexpr UINT kRenderStateCount = 256;
// One more than the highest Direct3D sampler state, 13, so a state's own value can serve as the
// index.
constexpr UINT kSamplerStateCount = 14;
constexpr UINT kTextureStageCount = 8;
// Texture stage states likewise run up to 32.
constexpr UINT kTextureStageStateCount = 33;

class GlDevice final : public IDirect3DDevice9 {
public:
    // Takes over the context; the device is made with one reference.
    GlDevice(SDL_Window* window, SDL_GLContext context, const D3DPRESENT_PARAMETERS& params,
             const D3DCAPS9& caps);

    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override;

    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT index, DWORD type, IDirect3DSurface9** surface) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** buffer, HANDLE* shared) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* shared) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* shared) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD sampler, IDirect3DTexture9* texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                 UINT numVertices, UINT startIndex, UINT primitiveCount) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT SetVertexShaderConstantF(UINT startRegister, const float* data, UINT count) override;
    HRESULT GetVertexShaderConstantF(UINT startRegister, float* data, UINT count) override;
    HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT SetPixelShaderConstantF(UINT startRegister, const float* data, UINT count) override;
    HRESULT GetPixelShaderConstantF(UINT startRegister, float* data, UINT count) override;

    // For the resources of this device.
    void ResourceCreated(D3DPOOL pool);
    // Drops every binding of the object and the device reference it held.
    void ResourceDestroyed(const void* object, D3DPOOL pool);
    // Must be called before the shader's address can be reused, as cached programs are matched by
    // it.
    void ShaderDestroyed(const void* shader);
    void BindScratchTexture(GLuint texture);
    // Buffers are bound for mapping and filling through here, not with glBindBuffer, so that the
    // cached name stays right.
    void BindCopyBuffer(GLuint buffer);
    // GL unbinds what it deletes; these keep the device's view of GL in step.
    void ForgetBuffer(GLuint buffer);
    void ForgetTexture(GLuint texture);
    void ForgetFramebuffer(GLuint framebuffer);
    bool HasS3tc() const { return mHasS3tc; }

    // Test hooks.
    void SimulateLost() { mLost = LostState::Lost; }
    UINT DefaultPoolCount() const { return mDefaultPoolResources; }
    // The window's depth counts even while the backing target is in use; the backing's counts only
    // while it is active.
    bool BackBufferHasDepth() const { return mWindowHasDepth || (mBackingActive && mBacking.depthAttached); }
    // Logs and counts the GL errors raised since the last check.
    UINT CheckGlErrors();

private:
    // Private, so the device can be neither placed on the stack nor deleted from outside: Release
    // is the way to end it.
    ~GlDevice() override;

    // SimulateLost sets Lost, TestCooperativeLevel turns it into NotReset, and a successful Reset
    // returns to Ok. Present fails in both states other than Ok.
    enum class LostState { Ok, Lost, NotReset };

    // A program for one pair of vertex and pixel shader. GL stores uniform values per program, so
    // each entry carries its own version numbers for the constants instead of sharing one set.
    struct Program {
        const GlVertexShader* vs;
        const GlPixelShader* ps;
        GLuint id;
        GLint vcLocation, pcLocation, posfixLocation;
        GLsizei vcCount, pcCount;
        std::uint64_t vcVersion, pcVersion, posfixVersion;
    };

    // Framebuffer and depth flag are kept together so that assigning an empty value clears both.
    struct FboTarget {
        GLuint fbo = 0;
        bool depthAttached = false;
    };

    void SetDefaultStates();
    void InitGlState();
    void ApplyPresentParams(const D3DPRESENT_PARAMETERS& params);
    void ReleaseBackingTarget();

    // Target handling (GlDeviceTargets.cpp).
    UINT TargetWidth() const;
    UINT TargetHeight() const;
    bool TargetIsTexture() const;
    void ChooseBackBufferMode();
    bool EnsureBackingTarget(bool copyWindowContents);
    void BindTarget();
    HRESULT PrepareDepth(bool needed);
    void EnsureDepthBuffer();
    void ApplyViewportAndScissor();
    void GlRectFor(LONG left, LONG top, LONG right, LONG bottom, GLint out[4]) const;
    void ResetViewportAndScissor();
    void SetPosfix();

    // State (GlDeviceStates.cpp).
    void ApplyRasterState();
    void ApplySamplers();

    // Drawing (GlDeviceDraw.cpp).
    HRESULT PrepareDraw(bool indexed);
    bool VerticesFit(UINT first, UINT count) const;
    Program* FindProgram();
    void ApplyVertexLayout();
    void UploadConstants(Program& p);

    // Starts at 1 for the creator and gains one for each registered resource, so zero means that
    // none of them is left.
    std::atomic<ULONG> mRefs{1};
    SDL_Window* mWindow;
    SDL_GLContext mContext;
    // Holds the adjusted values: after ApplyPresentParams neither back buffer dimension is zero
    // and the format is known.
    D3DPRESENT_PARAMETERS mParams{};
    D3DCAPS9 mCaps{};
    bool mHasS3tc = false;
    bool mHasAnisotropy = false;
    LostState mLost = LostState::Ok;
    bool mInScene = false;
    // Reset refuses to run unless this is zero. Managed resources are not counted.
    UINT mDefaultPoolResources = 0;

    // Back buffer: drawn straight into the window when the sizes agree and
    // no depth is needed; otherwise into a backing framebuffer copied to the
    // window at Present.
    GlSurface* mBackBuffer = nullptr;
    // Read once from the window's framebuffer in the constructor.
    bool mWindowHasDepth = false;
    // Present copies to the window only when this is set; otherwise the frame is already there.
    bool mBackingActive = false;
    bool mBackingUsedDepth = false;
    FboTarget mBacking;
    GLuint mBackingColor = 0;
    // Lives longer than the backing target, which can be released without it. Reset zeroes the
    // recorded size along with it.
    GLuint mDepthBuffer = 0;
    UINT mDepthWidth = 0, mDepthHeight = 0;
    bool mDepthClearPending = true;
    float mDepthClearValue = 1.0f;
    DWORD mStencilClearValue = 0;

    GlSurface* mTarget = nullptr;  // never null; the back buffer or a texture level
    bool mTargetDirty = true;
    D3DVIEWPORT9 mViewport{};
    RECT mScissor{};
    bool mViewportDirty = true;
    bool mDepthDirty = true;
    std::uint64_t mPosfixVersion = 1;
    float mPosfix[4] = {0, 0, 1, 0};

    std::array<DWORD, kRenderStateCount> mRenderStates{};
    std::array<std::array<DWORD, kSamplerStateCount>, kMaxSamplers> mSamplerStates{};
    std::array<std::array<DWORD, kTextureStageStateCount>, kTextureStageCount> mStageStates{};
    bool mRasterDirty = true;
    std::uint32_t mSamplerDirty = 0xFFFFFFFFu;
    // These hold no references. ResourceDestroyed sets an entry to null before its texture is
    // gone.
    std::array<GlTexture*, kMaxSamplers> mTextures{};
    // One bit per sampler: losing the texture of sampler 3 sets bit 3, value 8.
    std::uint32_t mTextureDirty = 0xFFFFFFFFu;
    // Indexed by texture unit: 15 for samplers and the last for uploads. It holds GL names, while
    // mTextures holds the Direct3D objects.
    std::array<GLuint, 16> mBoundTextures{};
    GLuint mSamplers[kMaxSamplers] = {};

    DWORD mFvf = 0;
    GlVertexBuffer* mStream = nullptr;
    UINT mStreamOffset = 0, mStreamStride = 0;
    GlIndexBuffer* mIndices = nullptr;
    bool mLayoutDirty = true;
    bool mIndicesDirty = true;
    GLuint mVao = 0;

    GlVertexShader* mVertexShader = nullptr;
    GlPixelShader* mPixelShader = nullptr;
    std::vector<Program> mPrograms;
    // Not to be kept across a change to mPrograms, whose elements may move; ShaderDestroyed sets
    // it to null for that reason.
    Program* mCurrentProgram = nullptr;
    bool mProgramDirty = true;
    // Four floats a register, 1024 in all for the 256 vertex registers, so register 10 starts at
    // float 40.
    std::vector<float> mVertexConsts;
    std::vector<float> mPixelConsts;
    std::uint64_t mVertexConstVersion = 1;
    std::uint64_t mPixelConstVersion = 1;

    // What GL has now.
    struct {
        // The initial values must equal the state of a new context after InitGlState. A wrong one
        // would make the first needed GL call look redundant and be skipped.
        GLuint framebuffer = 0;
        GLuint program = 0;
        // No real viewport has a negative size, so the first comparison always differs and the
        // viewport gets set. The scissor below starts the same way.
        GLint viewport[4] = {-1, -1, -1, -1};
        float depthRange[2] = {0, 1};
        bool scissorEnabled = false;
        GLint scissor[4] = {-1, -1, -1, -1};
        bool blend = false;
        GLenum blendFunc[4] = {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO};
        GLenum blendEquation[2] = {GL_FUNC_ADD, GL_FUNC_ADD};
        bool depthTest = false;
        bool depthMask = true;
        GLenum depthFunc = GL_LESS;
        bool cull = false;
        GLenum cullFace = GL_BACK;
        GLenum frontFace = GL_CCW;
        DWORD colorMask = 0xF;
        GLuint arrayBuffer = 0;
        std::uint32_t enabledAttribs = 0;
        GLuint copyBuffer = 0;
        // A plain unit index, to which GL_TEXTURE0 is added in the call.
        GLenum activeUnit = 0;
    } mGl;
};
}  // namespace d3d9gl
