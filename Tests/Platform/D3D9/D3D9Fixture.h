#pragma once
// A window with a device, and the helpers the layer's tests share: compiling
// shader pairs, drawing quads of the engine's vertex layout, reading pixels.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3DX9Shader.h"
#include "Tests/Support/ComRef.h"

namespace d3d9test {
// The engine's textured vertex: position x, y, z, w, diffuse, specular, u, v.
struct Vertex2D {
    float x, y, z, w;
    D3DCOLOR diffuse, specular;
    float u, v;
};
constexpr DWORD kFvf2D = 0x41C2;

struct VertexGeom {
    float x, y, z;
    D3DCOLOR diffuse;
};
constexpr DWORD kFvfGeom = 0x042;

struct Program {
    testsupport::ComRef<IDirect3DVertexShader9> vs;
    testsupport::ComRef<IDirect3DPixelShader9> ps;
    testsupport::ComRef<ID3DXConstantTable> vsTable;
    testsupport::ComRef<ID3DXConstantTable> psTable;
};

// Direct3D-style pixel projection: (0, 0) is the top-left corner.
D3DXMATRIX Ortho(float width, float height);
D3DXMATRIX Multiply(const D3DXMATRIX& a, const D3DXMATRIX& b);

// Compiles an HLSL text; on failure returns the compiler's message in `error`.
bool Compile(const std::string& text, const char* entry, const char* profile, ID3DXBuffer** code,
             ID3DXConstantTable** table, std::string* error);

class D3D9Test : public ::testing::Test {
protected:
    static constexpr UINT kWidth = 128;
    static constexpr UINT kHeight = 96;

    void SetUp() override;
    void TearDown() override;

    Program MakeProgram(const std::string& vsText, const std::string& psText);
    void ReleaseProgram(Program& p);
    // Binds the program and sets its "Proj" to the target's pixel projection.
    void UseProgram(const Program& p, UINT targetWidth, UINT targetHeight);

    // A quad from (x0, y0) to (x1, y1) in engine corner order (top-left,
    // top-right, bottom-right, bottom-left), with the half-pixel offset.
    static void Quad(Vertex2D* out, float x0, float y0, float x1, float y1, D3DCOLOR color, float u0 = 0,
                     float v0 = 0, float u1 = 1, float v1 = 1, D3DCOLOR specular = 0);
    // Draws quads (two triangles each) from a dynamic buffer, locked with discard.
    void DrawQuads(const std::vector<Vertex2D>& quads);
    void DrawGeomQuads(const std::vector<VertexGeom>& quads);

    testsupport::ComRef<IDirect3DTexture9> MakeTexture(UINT w, UINT h, D3DFORMAT format, const void* data,
                                                       UINT pitch, D3DPOOL pool = D3DPOOL_MANAGED);
    testsupport::ComRef<IDirect3DTexture9> MakeTarget(UINT w, UINT h);
    // Pixels as 0xAARRGGBB, top row first.
    std::vector<std::uint32_t> Read(IDirect3DSurface9* target);
    std::vector<std::uint32_t> ReadBackBuffer();
    std::vector<std::uint32_t> ReadTexture(IDirect3DTexture9* target);

    void SetPointSampling();
    void SetBlendMode(int mode);  // the engine's: 0 opaque, 1 alpha, 2 additive

    SDL_Window* mWindow = nullptr;
    testsupport::ComRef<IDirect3D9> mD3D;
    testsupport::ComRef<IDirect3DDevice9> mDevice;
    D3DPRESENT_PARAMETERS mParams{};
    testsupport::ComRef<IDirect3DVertexBuffer9> mQuadBuffer;
    testsupport::ComRef<IDirect3DVertexBuffer9> mGeomBuffer;
};

// Channel of 0xAARRGGBB.
inline int Channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
// Every channel within `tolerance` of the expected colour.
::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tolerance = 1);
}  // namespace d3d9test
