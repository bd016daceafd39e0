#pragma once
// The Direct3D 9 backend of the renderer: creates the device for the application
// window, checks what it can do, sets the default states, executes the replayed
// device operations and presents, and carries every device resource through a
// lost device (released when the device or the full-screen window goes away,
// recreated after the reset).
#include <cstdint>

#include "Core/Render/Render.h"
#include "Platform/D3D9/D3D9.h"

namespace render {

class RenderDX9 : public Render {
public:
    // Sets the GL attributes of the windows made from now on, so the window the
    // application creates next can carry the device.
    RenderDX9();
    ~RenderDX9() override;

    ZMResultEnum InitRender(app::Window* window, const RenderInitParam& param) override;
    ZMResultEnum PrepareSwitchScreenMode() override;
    ZMResultEnum SwitchScreenMode(const RenderInitParam& param) override;
    ZMResultEnum CreateTexture(Texture** out) override;
    ZMResultEnum CreateShader(const std::string& vertexText, const std::string& pixelText,
                              ShaderImpl** out) override;
    ZMResultEnum CreateShaderGeom(ShaderImpl** out) override;
    ZMResultEnum CreateShaderTexturedMult(ShaderImpl** out) override;
    ZMResultEnum CreateShaderTexturedTint(ShaderImpl** out) override;
    ZMResultEnum CreateVertexBuffer(const VertexFormat* format, std::uint32_t count, bool dynamic,
                                    VertexBufferImpl** out) override;
    ZMResultEnum CreateIndexBuffer(std::uint32_t indexSize, std::uint32_t count, bool dynamic,
                                   IndexBufferImpl** out) override;
    bool CanRender() override;

    ZMResultEnum DoClear(std::uint32_t flags, const Color& color, float z, std::uint32_t stencil) override;
    ZMResultEnum DoBeginScene() override;
    ZMResultEnum DoEndScene() override;
    ZMResultEnum DoPresent() override;
    ZMResultEnum DoSetRenderTarget(Texture* texture) override;
    ZMResultEnum DoSetShader(ShaderImpl* shader) override;
    ZMResultEnum DoSetVertexFormat(std::int32_t formatIndex) override;
    ZMResultEnum DoSetVertexBuffer(VertexBufferImpl* buffer) override;
    ZMResultEnum DoSetIndexBuffer(IndexBufferImpl* buffer) override;
    ZMResultEnum DoSetBlendMode(std::int32_t mode) override;
    ZMResultEnum DoEnableScissor(bool enable) override;
    ZMResultEnum DoSetScissorRect(std::int32_t x, std::int32_t y, std::int32_t width,
                                  std::int32_t height) override;
    ZMResultEnum DoSetDepth(bool enable, bool write) override;
    ZMResultEnum DoDrawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                                 std::uint32_t primitiveCount) override;
    ZMResultEnum DoDrawIndexedPrimitive(PrimitiveType type, std::uint32_t indexSize, std::uint32_t startIndex,
                                        std::uint32_t primitiveCount, std::uint32_t minVertex,
                                        std::uint32_t vertexCount) override;

    ZMResultEnum FillPresentParams();
    ZMResultEnum SetDefaultStates();
    ZMResultEnum InitDeviceState();
    // Drops the frame's commands and releases the default-pool resources.
    ZMResultEnum LostDevice();
    // Resets the device and recreates what LostDevice released.
    ZMResultEnum ResetDevice();

    IDirect3DDevice9* GetDevice() const { return mDevice; }
    IDirect3DSurface9* GetBackBuffer() const { return mBackBuffer; }
    const D3DPRESENT_PARAMETERS& GetPresentParams() const { return mPresentParams; }
    bool IsDeviceLost() const { return mDeviceLost != 0; }

    static D3DPRIMITIVETYPE ToDevicePrimitive(PrimitiveType type);

protected:
    ZMResultEnum CreateShaderFromTexts(const char* vertexText, const char* pixelText, ShaderImpl** out);
    // Fetches the back buffer, sets the whole-target viewport, clears to opaque
    // black, presents and sets the default states: after creation and every reset.
    ZMResultEnum PrepareBackBuffer();
    // Calls f on every registered buffer, texture and shader implementation.
    template <class F>
    void ForEachDeviceResource(F&& f);

    app::Window* mWindow = nullptr;
    HWND mHwnd = nullptr;
    std::uint32_t mWidth = 0;
    std::uint32_t mHeight = 0;
    std::uint8_t mWindowed = 0;
    std::uint8_t mMultithreaded = 1;
    IDirect3D9* mD3D = nullptr;
    IDirect3DDevice9* mDevice = nullptr;
    IDirect3DSurface9* mBackBuffer = nullptr;
    D3DPRESENT_PARAMETERS mPresentParams{};
    D3DVIEWPORT9 mViewport{};
    std::uint8_t mDeviceLost = 0;
    std::uint8_t mInstalledShaderAccess = 0;
    std::uint8_t mVideoStarted = 0;
};

}  // namespace render
