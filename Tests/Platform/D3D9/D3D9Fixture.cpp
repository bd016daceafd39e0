/*
 * Gives each test an SDL window with a Direct3D 9 device whose work ends up in OpenGL, and helpers
 * to compile, draw and read back. A test usually builds a program with MakeProgram, selects it
 * with UseProgram, draws quads and compares the pixels read back by means of Near. Render states,
 * samplers and shaders live on the device and stay as set until changed. TearDown expects the
 * device's last reference to be its own, so a test has to release its resources before it ends.
 */
#include "Tests/Platform/D3D9/D3D9Fixture.h"

#include <cstdio>
#include <cstring>

#include "Platform/D3D9/D3D9TestHooks.h"
#include "Platform/D3D9/D3D9Window.h"
#include "Tests/Platform/D3D9/BuiltinShaders.h"

namespace d3d9test {
// Maps pixels, with y pointing down, to clip space for row vectors: x becomes 2x/w - 1 and y
// becomes 1 - 2y/h. With w = 100, x = 0 gives -1, 50 gives 0 and 100 gives 1. Neither size may be
// zero.
D3DXMATRIX Ortho(float w, float h) {
    D3DXMATRIX m{};
    m.m[0][0] = 2.0f / w;
    m.m[1][1] = -2.0f / h;
    m.m[2][2] = 1.0f;
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    m.m[3][3] = 1.0f;
    return m;
}

// With row vectors the result applies a first and then b. The sums are built in place, so r has to
// start at zero.
D3DXMATRIX Multiply(const D3DXMATRIX& a, const D3DXMATRIX& b) {
    D3DXMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// The result code alone decides success, since messages can also be mere warnings. error may be
// null, and it keeps its old text when the compiler says nothing.
bool Compile(const std::string& text, const char* entry, const char* profile, ID3DXBuffer** code,
             ID3DXConstantTable** table, std::string* error) {
    testsupport::ComRef<ID3DXBuffer> messages;
    HRESULT hr = D3DXCompileShader(text.c_str(), static_cast<UINT>(text.size()), nullptr, nullptr, entry,
                                   profile, D3DXSHADER_DEBUG, code, messages.Out(), table);
    if (messages && error) *error = static_cast<const char*>(messages->GetBufferPointer());
    return SUCCEEDED(hr);
}

::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tolerance) {
    // Compares the four 8-bit channels one at a time, so a difference in one cannot be hidden by
    // another. The limit is inclusive: with a tolerance of 2, 80 against 82 passes and 80 against
    // 83 fails.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "%08X, expected %08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    return ::testing::AssertionSuccess();
}

// Each step needs the one before: video, window, Direct3D object, device, buffers. A failed ASSERT
// leaves at once; the test body is then skipped but TearDown still runs, with some members unset.
void D3D9Test::SetUp() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    // SDL reads the GL attributes when it creates the window, so they have to be set first.
    D3D9PrepareWindowAttributes();
    mWindow = SDL_CreateWindow("d3d9 test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                               SDL_WINDOW_OPENGL);
    ASSERT_NE(mWindow, nullptr) << SDL_GetError();
    mD3D.Reset(Direct3DCreate9(D3D_SDK_VERSION));
    ASSERT_NE(mD3D, nullptr);
    mParams = {};
    mParams.BackBufferWidth = kWidth;
    mParams.BackBufferHeight = kHeight;
    mParams.BackBufferFormat = D3DFMT_X8R8G8B8;
    mParams.BackBufferCount = 1;
    mParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    mParams.hDeviceWindow = D3D9HandleFromSdlWindow(mWindow);
    mParams.Windowed = TRUE;
    mParams.EnableAutoDepthStencil = TRUE;
    mParams.AutoDepthStencilFormat = D3DFMT_D24S8;
    // Presenting does not wait for the display's refresh.
    mParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(mD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mParams.hDeviceWindow,
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &mParams,
                                 mDevice.Out()),
              D3D_OK);
    // A quad takes six vertices, so 4096 hold at most 682 quads in one draw. The geometry buffer
    // below has the same limit.
    ASSERT_EQ(mDevice->CreateVertexBuffer(4096 * sizeof(Vertex2D), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                          kFvf2D, D3DPOOL_DEFAULT, mQuadBuffer.Out(), nullptr),
              D3D_OK);
    ASSERT_EQ(mDevice->CreateVertexBuffer(4096 * sizeof(VertexGeom), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                          kFvfGeom, D3DPOOL_DEFAULT, mGeomBuffer.Out(), nullptr),
              D3D_OK);
    // The engine's defaults: no depth, clamped linear sampling, separate alpha.
    mDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    // Gives alpha its own factors whenever blending is on. With ONE and ONE, source and target
    // alpha are added and capped at full, whatever factors the colour uses.
    mDevice->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
    mDevice->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
    mDevice->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE);
    mDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    mDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    mDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    mDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    mDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
}

void D3D9Test::TearDown() {
    if (mDevice) {
        // Asked while the device still exists, and null when SetUp failed early.
        EXPECT_EQ(D3D9TestGlErrorCount(mDevice), 0u) << "the layer misused GL";
    }
    // Both buffers hold references to the device, so they go before its count is checked.
    mQuadBuffer.Reset();
    mGeomBuffer.Reset();
    if (mDevice) {
        // Reset gives the references left. A texture or shader still held by the test keeps the
        // device alive and shows up here as a count above zero.
        EXPECT_EQ(mDevice.Reset(), 0u) << "resources leaked by the test";
    }
    mD3D.Reset();
    if (mWindow) SDL_DestroyWindow(mWindow);
    // SDL video stays up for the whole run: quitting it unloads the GL
    // driver, whose own allocations would then show as unattributed leaks.
}

// The GL driver, X and D-Bus keep allocations until exit; they are not ours.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its exact name, hence the C linkage. Each line is a
    // pattern matched against the modules and functions of a leak's call stack.
    return "leak:libdbus-1.so\nleak:swrast_dri.so\nleak:libgallium\nleak:libGLX_mesa.so\nleak:libX11.so\n"
           "leak:libLLVM\n";
}

// Both texts must define the entry points named here. A compile error is recorded without ending
// the test, and the program comes back with its later members empty.
Program D3D9Test::MakeProgram(const std::string& vsText, const std::string& psText) {
    Program p;
    // One buffer serves both stages, as the vertex code is no longer needed once its shader
    // exists.
    testsupport::ComRef<ID3DXBuffer> code;
    std::string error;
    if (!Compile(vsText, "vertex_shader", "vs_1_1", code.Out(), p.vsTable.Out(), &error)) {
        ADD_FAILURE() << "vertex program: " << error;
        return p;
    }
    EXPECT_EQ(mDevice->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), p.vs.Out()),
              D3D_OK);
    if (!Compile(psText, "pixel_shader", "ps_2_0", code.Out(), p.psTable.Out(), &error)) {
        ADD_FAILURE() << "pixel program: " << error;
        return p;
    }
    EXPECT_EQ(mDevice->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), p.ps.Out()),
              D3D_OK);
    return p;
}

// The device keeps a reference to the shaders that are bound, so they are unbound before p lets go
// of them.
void D3D9Test::ReleaseProgram(Program& p) {
    mDevice->SetVertexShader(nullptr);
    mDevice->SetPixelShader(nullptr);
    p = {};
}

// w and h are the size of the surface being drawn to, which for a texture target differs from the
// window. The matrix goes into the device's registers and not into the shader, so it is set on
// each use.
void D3D9Test::UseProgram(const Program& p, UINT w, UINT h) {
    mDevice->SetVertexShader(p.vs);
    mDevice->SetPixelShader(p.ps);
    D3DXMATRIX proj = Ortho(static_cast<float>(w), static_cast<float>(h));
    ASSERT_EQ(p.vsTable->SetMatrix(mDevice, p.vsTable->GetConstantByName(nullptr, "Proj"), &proj), D3D_OK);
}

void D3D9Test::Quad(Vertex2D* out, float x0, float y0, float x1, float y1, D3DCOLOR color, float u0, float v0,
                    float u1, float v1, D3DCOLOR specular) {
    // Direct3D 9 has pixel centres at whole coordinates. A quad from 0 to 10 is sent as -0.5 to
    // 9.5 and so covers exactly pixels 0 to 9, with texels meeting pixels squarely.
    x0 -= 0.5f, y0 -= 0.5f, x1 -= 0.5f, y1 -= 0.5f;
    // Clockwise from the top left, the corner order DrawQuads relies on. out needs room for four
    // vertices.
    out[0] = {x0, y0, 0, 1, color, specular, u0, v0};
    out[1] = {x1, y0, 0, 1, color, specular, u1, v0};
    out[2] = {x1, y1, 0, 1, color, specular, u1, v1};
    out[3] = {x0, y1, 0, 1, color, specular, u0, v1};
}

// Takes four vertices per quad; a remainder of fewer than four is ignored.
void D3D9Test::DrawQuads(const std::vector<Vertex2D>& quads) {
    void* data = nullptr;
    // Discarding gives fresh memory, so draws still waiting keep their vertices. Nothing of the
    // old content may be relied on.
    ASSERT_EQ(mQuadBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    auto* v = static_cast<Vertex2D*>(data);
    const UINT count = static_cast<UINT>(quads.size() / 4);
    for (UINT q = 0; q < count; ++q) {
        const Vertex2D* c = &quads[q * 4];
        // Splits the quad along the diagonal from corner 0 to corner 2. Both triangles keep the
        // same winding, so culling treats them alike.
        for (int k : {0, 1, 2, 0, 2, 3}) *v++ = c[k];
    }
    ASSERT_EQ(mQuadBuffer->Unlock(), D3D_OK);
    mDevice->SetFVF(kFvf2D);
    mDevice->SetStreamSource(0, mQuadBuffer, 0, sizeof(Vertex2D));
    ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, count * 2), D3D_OK);
}

// The same expansion for the other vertex layout. Buffer, FVF and stride belong together: the
// device reads the bytes as these say.
void D3D9Test::DrawGeomQuads(const std::vector<VertexGeom>& quads) {
    void* data = nullptr;
    ASSERT_EQ(mGeomBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    auto* v = static_cast<VertexGeom*>(data);
    const UINT count = static_cast<UINT>(quads.size() / 4);
    for (UINT q = 0; q < count; ++q) {
        const VertexGeom* c = &quads[q * 4];
        for (int k : {0, 1, 2, 0, 2, 3}) *v++ = c[k];
    }
    ASSERT_EQ(mGeomBuffer->Unlock(), D3D_OK);
    mDevice->SetFVF(kFvfGeom);
    mDevice->SetStreamSource(0, mGeomBuffer, 0, sizeof(VertexGeom));
    ASSERT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, count * 2), D3D_OK);
}

testsupport::ComRef<IDirect3DTexture9> D3D9Test::MakeTexture(UINT w, UINT h, D3DFORMAT format,
                                                             const void* data, UINT pitch, D3DPOOL pool) {
    testsupport::ComRef<IDirect3DTexture9> t;
    // A default-pool texture can be locked only if it is dynamic, and the discard flag below is
    // allowed only on dynamic ones.
    DWORD usage = pool == D3DPOOL_DEFAULT ? D3DUSAGE_DYNAMIC : 0;
    EXPECT_EQ(mDevice->CreateTexture(w, h, 1, usage, format, pool, t.Out(), nullptr), D3D_OK);
    // The failure is already recorded; returning here avoids locking a null texture.
    if (!t) return t;
    D3DLOCKED_RECT locked;
    EXPECT_EQ(t->LockRect(0, &locked, nullptr, pool == D3DPOOL_DEFAULT ? D3DLOCK_DISCARD : 0), D3D_OK);
    const bool compressed = format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
    // DXT formats store blocks of 4 by 4 pixels, so one row of memory covers four pixel rows,
    // rounded up: h = 10 gives 3 rows.
    const UINT rows = compressed ? (h + 3) / 4 : h;
    // The locked rows may be wider than the source's, so each is copied by itself. data must hold
    // rows * pitch bytes, and pitch must not exceed the locked pitch.
    for (UINT y = 0; y < rows; ++y)
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                    static_cast<const std::uint8_t*>(data) + y * pitch, pitch);
    EXPECT_EQ(t->UnlockRect(0), D3D_OK);
    return t;
}

testsupport::ComRef<IDirect3DTexture9> D3D9Test::MakeTarget(UINT w, UINT h) {
    testsupport::ComRef<IDirect3DTexture9> t;
    EXPECT_EQ(mDevice->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     t.Out(), nullptr),
              D3D_OK);
    return t;
}

// The target is copied to a system-memory surface, which can be locked for reading. Pixels come
// back top row first without padding: (x, y) is at y * width + x.
std::vector<std::uint32_t> D3D9Test::Read(IDirect3DSurface9* target) {
    D3DSURFACE_DESC desc;
    target->GetDesc(&desc);
    testsupport::ComRef<IDirect3DSurface9> copy;
    EXPECT_EQ(mDevice->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8,
                                                   D3DPOOL_SYSTEMMEM, copy.Out(), nullptr),
              D3D_OK);
    EXPECT_EQ(mDevice->GetRenderTargetData(target, copy), D3D_OK);
    D3DLOCKED_RECT locked;
    copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(desc.Width) * desc.Height);
    // Drops the padding that Pitch may add after each row of four-byte pixels.
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(&pixels[y * desc.Width], static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                    desc.Width * 4);
    copy->UnlockRect();
    return pixels;
}

// Alpha is forced to FF, so expected colours need FF there as well.
std::vector<std::uint32_t> D3D9Test::ReadBackBuffer() {
    testsupport::ComRef<IDirect3DSurface9> back;
    mDevice->GetBackBuffer(0, 0, 0, back.Out());
    auto pixels = Read(back);
    // The window has no alpha channel to speak of.
    for (auto& p : pixels) p |= 0xFF000000u;
    return pixels;
}

std::vector<std::uint32_t> D3D9Test::ReadTexture(IDirect3DTexture9* target) {
    testsupport::ComRef<IDirect3DSurface9> s;
    target->GetSurfaceLevel(0, s.Out());
    return Read(s);
}

// Each pixel then takes a single texel unmixed, which lets tests compare exact colours. It
// replaces the linear filters from SetUp for the rest of the test.
void D3D9Test::SetPointSampling() {
    mDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    mDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    mDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
}

// Mode 0 overwrites, 1 blends by source alpha and 2 adds. At alpha 0.25, mode 1 gives a quarter
// source plus three quarters target, and mode 2 a quarter source plus the whole target. Other
// values change nothing.
void D3D9Test::SetBlendMode(int mode) {
    switch (mode) {
        case 0:
            mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            break;
        case 1:
            mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            mDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            mDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            break;
        case 2:
            mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            mDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            mDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
            break;
    }
}
}  // namespace d3d9test
