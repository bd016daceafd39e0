// The device operations of the command-buffer replay.
#include "Core/Base/Log.h"
#include "Core/Render/DX9/IndexBufferImplDX9.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/DX9/ShaderImplDX9.h"
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/DX9/VertexBufferImplDX9.h"
#include "Core/Render/VertexFormat.h"

namespace render {

namespace {

// Reduces a device result to success or failure. The exact code is lost, so DoPresent, which logs
// the cause, tests the HRESULT itself.
ZMResultEnum Check(HRESULT hr) { return SUCCEEDED(hr) ? RESULT_OK : RESULT_FAIL; }

}  // namespace

// Value 3 has no case of its own and shares the default with unknown values, so both 3 and 9 give
// a triangle list.
D3DPRIMITIVETYPE RenderDX9::ToDevicePrimitive(PrimitiveType type) {
    switch (static_cast<std::int32_t>(type)) {
        case 0:
            return D3DPT_POINTLIST;
        case 1:
            return D3DPT_LINELIST;
        case 2:
            return D3DPT_LINESTRIP;
        case 4:
            return D3DPT_TRIANGLESTRIP;
        case 5:
            return D3DPT_TRIANGLEFAN;
        default:
            return D3DPT_TRIANGLELIST;
    }
}

// Translates the renderer's bits one by one: 3 is 1 + 2 and clears colour and depth but leaves the
// stencil alone. With no rectangles given, the clear covers the current viewport.
ZMResultEnum RenderDX9::DoClear(std::uint32_t flags, const Color& color, float z, std::uint32_t stencil) {
    DWORD deviceFlags = 0;
    if (flags & 1) deviceFlags |= D3DCLEAR_TARGET;
    if (flags & 2) deviceFlags |= D3DCLEAR_ZBUFFER;
    if (flags & 4) deviceFlags |= D3DCLEAR_STENCIL;
    return Check(mDevice->Clear(0, nullptr, deviceFlags, color.ToARGB(), z, stencil));
}

ZMResultEnum RenderDX9::DoBeginScene() { return Check(mDevice->BeginScene()); }

ZMResultEnum RenderDX9::DoEndScene() { return Check(mDevice->EndScene()); }

// A lost device is only logged here. The next CanRender call finds it through TestCooperativeLevel
// and starts the recovery.
ZMResultEnum RenderDX9::DoPresent() {
    const HRESULT hr = mDevice->Present(nullptr, nullptr, nullptr, nullptr);
    if (SUCCEEDED(hr)) {
        return RESULT_OK;
    }
    ZM_LOG(u"mDevice->Present failed\n");
    if (hr == E_OUTOFMEMORY) {
        ZM_LOG(u"\tE_OUTOFMEMORY\n");
    } else if (hr == D3DERR_OUTOFVIDEOMEMORY) {
        ZM_LOG(u"\tD3DERR_OUTOFVIDEOMEMORY\n");
    } else if (hr == D3DERR_DRIVERINTERNALERROR) {
        ZM_LOG(u"\tD3DERR_DRIVERINTERNALERROR\n");
    } else if (hr == D3DERR_DEVICELOST) {
        ZM_LOG(u"\tD3DERR_DEVICELOST\n");
    } else if (hr == D3DERR_INVALIDCALL) {
        ZM_LOG(u"\tD3DERR_INVALIDCALL\n");
    }
    return RESULT_FAIL;
}

// Null selects the back buffer. Direct3D sets the viewport to the whole of the new target whenever
// this succeeds, so an earlier viewport does not carry over.
ZMResultEnum RenderDX9::DoSetRenderTarget(Texture* texture) {
    if (!texture) {
        return Check(mDevice->SetRenderTarget(0, mBackBuffer));
    }
    // The cast is unchecked, so the texture must come from this backend. Without a surface the
    // call fails and the previous target stays set.
    IDirect3DSurface9* surface = static_cast<TextureDX9*>(texture)->GetSurface();
    if (!surface) {
        return RESULT_FAIL;
    }
    return Check(mDevice->SetRenderTarget(0, surface));
}

// A null shader unbinds both programs and returns the device to the fixed-function pipeline. The
// pixel program is set only if the vertex program was accepted.
ZMResultEnum RenderDX9::DoSetShader(ShaderImpl* shader) {
    auto* dx9 = static_cast<ShaderImplDX9*>(shader);
    return Check(mDevice->SetVertexShader(dx9 ? dx9->GetVertexShader() : nullptr)) == RESULT_OK
               ? Check(mDevice->SetPixelShader(dx9 ? dx9->GetPixelShader() : nullptr))
               : RESULT_FAIL;
}

ZMResultEnum RenderDX9::DoSetVertexFormat(std::int32_t formatIndex) {
    const VertexFormat* format = GetVertexFormat(formatIndex);
    if (!format) {
        return RESULT_FAIL;
    }
    return Check(mDevice->SetFVF(format->fvf));
}

// The stride is the buffer's element size, so it must agree with the format set by
// DoSetVertexFormat. Null detaches stream 0.
ZMResultEnum RenderDX9::DoSetVertexBuffer(VertexBufferImpl* buffer) {
    auto* dx9 = static_cast<VertexBufferImplDX9*>(buffer);
    return Check(mDevice->SetStreamSource(0, dx9 ? dx9->GetDeviceBuffer() : nullptr, 0,
                                          dx9 ? dx9->GetElementSize() : 0));
}

ZMResultEnum RenderDX9::DoSetIndexBuffer(IndexBufferImpl* buffer) {
    auto* dx9 = static_cast<IndexBufferImplDX9*>(buffer);
    return Check(mDevice->SetIndices(dx9 ? dx9->GetDeviceBuffer() : nullptr));
}

// Mode 0 overwrites, 1 blends by source alpha and 2 adds. Source 0.8 with alpha 0.5 over 0.4 gives
// 0.8 in mode 0, 0.4 + 0.2 = 0.6 in mode 1 and 0.4 + 0.4 = 0.8 in mode 2. Other values change
// nothing and still report success.
ZMResultEnum RenderDX9::DoSetBlendMode(std::int32_t mode) {
    if (mode < 0 || mode > 2) {
        return RESULT_OK;
    }
    bool ok = true;
    // Once one call has failed, ok stays false and the remaining states are not sent.
    auto rs = [&](D3DRENDERSTATETYPE state, DWORD value) {
        ok = ok && SUCCEEDED(mDevice->SetRenderState(state, value));
    };
    auto ts = [&](D3DTEXTURESTAGESTATETYPE state, DWORD value) {
        ok = ok && SUCCEEDED(mDevice->SetTextureStageState(0, state, value));
    };
    // The texture stage states matter only while no pixel shader is bound: here the texture is
    // used alone, in the other modes it is multiplied by the vertex colour.
    if (mode == 0) {
        rs(D3DRS_ALPHABLENDENABLE, FALSE);
        ts(D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        ts(D3DTSS_COLORARG1, D3DTA_TEXTURE);
        ts(D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        ts(D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    } else {
        rs(D3DRS_ALPHABLENDENABLE, TRUE);
        rs(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        rs(D3DRS_DESTBLEND, mode == 1 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
        ts(D3DTSS_COLOROP, D3DTOP_MODULATE);
        ts(D3DTSS_COLORARG1, D3DTA_TEXTURE);
        ts(D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        ts(D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        ts(D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        ts(D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }
    return ok ? RESULT_OK : RESULT_FAIL;
}

ZMResultEnum RenderDX9::DoEnableScissor(bool enable) {
    if (!mCaps.scissorTest) {
        return RESULT_OK;
    }
    return Check(mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, enable ? TRUE : FALSE));
}

ZMResultEnum RenderDX9::DoSetScissorRect(std::int32_t x, std::int32_t y, std::int32_t width,
                                         std::int32_t height) {
    if (!mCaps.scissorTest) {
        return RESULT_OK;
    }
    // RECT holds edges, not sizes, and the right and bottom edges are exclusive: x 10 with width
    // 100 gives 10 to 110, covering pixels 10 to 109.
    const RECT rect{x, y, x + width, y + height};
    return Check(mDevice->SetScissorRect(&rect));
}

// With depth off, the write argument is ignored, because Direct3D then writes no depth whatever
// the write state says.
ZMResultEnum RenderDX9::DoSetDepth(bool enable, bool write) {
    if (!enable) {
        return Check(mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE));
    }
    if (FAILED(mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE))) {
        return RESULT_FAIL;
    }
    return Check(mDevice->SetRenderState(D3DRS_ZWRITEENABLE, write ? TRUE : FALSE));
}

// The count is in primitives, not vertices: 2 triangles read 6 vertices as a list but 4 as a
// strip.
ZMResultEnum RenderDX9::DoDrawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                                        std::uint32_t primitiveCount) {
    return Check(mDevice->DrawPrimitive(ToDevicePrimitive(type), startVertex, primitiveCount));
}

// The index size is not needed, as the bound buffer's format already fixes it. The base vertex is
// 0, so indices count from the start of the vertex buffer: indices 4 to 7 go with minVertex 4 and
// vertexCount 4.
ZMResultEnum RenderDX9::DoDrawIndexedPrimitive(PrimitiveType type, std::uint32_t /*indexSize*/,
                                               std::uint32_t startIndex, std::uint32_t primitiveCount,
                                               std::uint32_t minVertex, std::uint32_t vertexCount) {
    return Check(mDevice->DrawIndexedPrimitive(ToDevicePrimitive(type), 0, minVertex, vertexCount, startIndex,
                                               primitiveCount));
}

}  // namespace render
