// Programs and their constants as they reach the pixels.
#include <gtest/gtest.h>

#include "Tests/Platform/D3D9/BuiltinShaders.h"
#include "Tests/Platform/D3D9/D3D9Fixture.h"

namespace d3d9test {
namespace {
// Draws quads with small vertex and pixel programs and compares single back buffer pixels with
// values worked out by hand. A test builds its program, opens a scene, clears to black and calls
// UseProgram before it sets any textures or constants and draws. Pixels are read after EndScene,
// and programs are released last. The device is shared state, so a test that binds textures also
// unbinds them before it ends. Vertices written out by hand end up on half coordinates because
// Direct3D 9 puts pixel centres on whole ones: an edge at 9.5 makes column 10 the first one
// covered.
class ShaderDrawTest : public D3D9Test {};

TEST_F(ShaderDrawTest, TintMixesTextureAndColourBySpecularWeights) {
    // A single texel makes the result independent of texture coordinates and filtering: each
    // sample inside the quad gives 0x336699.
    const std::uint32_t texel[1] = {0xFF336699u};
    testsupport::ComRef<IDirect3DTexture9> tex(MakeTexture(1, 1, D3DFMT_A8R8G8B8, texel, 4));
    Program tint = MakeProgram(kTexturedTintVs, kTexturedTintPs);
    mDevice->BeginScene();
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    UseProgram(tint, kWidth, kHeight);
    mDevice->SetTexture(0, tex);
    SetBlendMode(0);
    std::vector<Vertex2D> quad(4);
    // Specular green = colour weight 0.5, blue = texture weight 1.
    Quad(quad.data(), 10, 10, 20, 20, 0xFFFF0000u, 0, 0, 1, 1, 0x000080FFu);
    DrawQuads(quad);
    mDevice->EndScene();
    // rgb = texture * 1 + colour * 0.5
    EXPECT_TRUE(Near(ReadBackBuffer()[15 * kWidth + 15], 0xFFB36699u, 1));
    // The device holds a reference to a bound texture, so it must be unbound before releasing tex
    // can free it.
    mDevice->SetTexture(0, nullptr);
    ReleaseProgram(tint);
}

TEST_F(ShaderDrawTest, MatricesAreTransposedForColumnMajorConstants) {
    // x' = 2x + 20, y' = y + 10 in the row-vector convention.
    struct Case {
        const char* name;
        const char* qualifier;
    };
    // Both storage orders must give the same picture. Only the qualifier in the source changes;
    // the matrix handed over below is identical.
    for (const Case& c : {Case{"column_major (default)", ""}, Case{"row_major", "row_major "}}) {
        SCOPED_TRACE(c.name);
        const std::string vs =
            std::string("float4x4 Proj;\n") + c.qualifier +
            "float4x4 World;\n"
            "struct VS_OUTPUT { float4 Pos : POSITION; float4 Color : COLOR0; };\n"
            "void vertex_shader(float3 pos : POSITION, float4 color : COLOR0, out VS_OUTPUT Out)\n"
            "{\n\tOut.Pos = mul(mul(float4(pos, 1), World), Proj);\n\tOut.Color = color;\n}\n";
        Program p = MakeProgram(vs, kGeomPs);
        // Starts as all zeros, so just the scale on the diagonal and the offset in the last row
        // need setting.
        D3DXMATRIX world{};
        world.m[0][0] = 2;
        world.m[1][1] = 1;
        world.m[2][2] = 1;
        world.m[3][3] = 1;
        world.m[3][0] = 20;
        world.m[3][1] = 10;
        mDevice->BeginScene();
        mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        UseProgram(p, kWidth, kHeight);
        // SetMatrix looks at how the constant is declared and transposes the row-stored D3DXMATRIX
        // when it is column_major. Without that, the offsets 20 and 10 would feed w instead of x
        // and y.
        ASSERT_EQ(p.vsTable->SetMatrix(mDevice, p.vsTable->GetConstantByName(nullptr, "World"), &world),
                  D3D_OK);
        SetBlendMode(0);
        // (0, 0)-(4, 4) before the world transform; the offset pre-scaled so
        // that the half-pixel offset survives the doubling of x.
        std::vector<VertexGeom> q = {{-0.25f, -0.5f, 0, 0xFFFFFFFFu},
                                     {3.75f, -0.5f, 0, 0xFFFFFFFFu},
                                     {3.75f, 3.5f, 0, 0xFFFFFFFFu},
                                     {-0.25f, 3.5f, 0, 0xFFFFFFFFu}};
        // In target space x runs from 2 * -0.25 + 20 = 19.5 to 2 * 3.75 + 20 = 27.5 and y from 9.5
        // to 13.5, which covers columns 20 to 27 and rows 10 to 13.
        DrawGeomQuads(q);
        mDevice->EndScene();
        auto px = ReadBackBuffer();
        EXPECT_EQ(px[10 * kWidth + 20], 0xFFFFFFFFu);
        EXPECT_EQ(px[13 * kWidth + 27], 0xFFFFFFFFu);
        // These four pixels touch the quad from outside, one on each side, so a shift or a wrong
        // scale of even one pixel shows up.
        EXPECT_EQ(px[10 * kWidth + 19], 0xFF000000u);
        EXPECT_EQ(px[10 * kWidth + 28], 0xFF000000u);
        EXPECT_EQ(px[9 * kWidth + 20], 0xFF000000u);
        EXPECT_EQ(px[14 * kWidth + 20], 0xFF000000u);
        ReleaseProgram(p);
    }
}

TEST_F(ShaderDrawTest, PixelConstantsFromVectorsAndPackedFloats) {
    const char* ps =
        "float4 color2;\nfloat gain;\nfloat bias;\n"
        "struct PS_INPUT { float4 Pos : POSITION; float4 Color : COLOR0; };\n"
        "void pixel_shader(PS_INPUT Input, out float4 vColorOut : COLOR0)\n"
        "{\n\tvColorOut = Input.Color * color2 * gain + bias;\n}\n";
    Program p = MakeProgram(kGeomVs, ps);
    ID3DXConstantTable* t = p.psTable;
    // A different factor in each colour channel reveals swapped or misplaced components.
    const D3DXVECTOR4 color2 = {1.0f, 0.5f, 0.25f, 1.0f};
    mDevice->BeginScene();
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    UseProgram(p, kWidth, kHeight);
    ASSERT_EQ(t->SetVector(mDevice, t->GetConstantByName(nullptr, "color2"), &color2), D3D_OK);
    ASSERT_EQ(t->SetFloat(mDevice, t->GetConstantByName(nullptr, "gain"), 0.5f), D3D_OK);
    ASSERT_EQ(t->SetFloat(mDevice, "bias", 0.125f), D3D_OK);  // a name as handle
    // A name the program does not have is refused, and the constants set above stay as they are
    // for the draw.
    EXPECT_EQ(t->SetFloat(mDevice, "missing", 1.0f), D3DERR_INVALIDCALL);
    SetBlendMode(0);
    std::vector<VertexGeom> q = {{9.5f, 9.5f, 0, 0xFFFFFFFFu},
                                 {19.5f, 9.5f, 0, 0xFFFFFFFFu},
                                 {19.5f, 19.5f, 0, 0xFFFFFFFFu},
                                 {9.5f, 19.5f, 0, 0xFFFFFFFFu}};
    DrawGeomQuads(q);
    // The same program again after another pair: its constants are still there.
    Program other = MakeProgram(kGeomVs, kGeomPs);
    UseProgram(other, kWidth, kHeight);
    // The shifts add up: the second quad covers columns 30 to 39 and the third 50 to 59, which is
    // why columns 35 and 55 are read below.
    for (auto& v : q) v.x += 20;
    DrawGeomQuads(q);
    // No constant is set again here, so the third quad can match the first only if color2, gain
    // and bias outlived the use of the other program.
    UseProgram(p, kWidth, kHeight);
    for (auto& v : q) v.x += 20;
    DrawGeomQuads(q);
    mDevice->EndScene();
    auto px = ReadBackBuffer();
    // 0.625 * 255 = 159.4, 0.375 * 255 = 95.6 and 0.25 * 255 = 63.75 round to 0x9F, 0x60 and 0x40;
    // the tolerance of 1 admits 0xA0 for red.
    EXPECT_TRUE(Near(px[15 * kWidth + 15], 0xFFA06040u, 1));  // 0.5+0.125, 0.25+0.125, 0.125+0.125
    EXPECT_EQ(px[15 * kWidth + 35], 0xFFFFFFFFu);
    EXPECT_TRUE(Near(px[15 * kWidth + 55], 0xFFA06040u, 1));
    ReleaseProgram(other);
    ReleaseProgram(p);
}
TEST_F(ShaderDrawTest, SamplersReadTheTextureOfTheirRegister) {
    const char* ps =
        "sampler Second : register(s1);\n"
        "float4 pixel_shader(float4 c : COLOR0, float2 uv : TEXCOORD0) : COLOR0 { return c * tex2D(Second, "
        "uv); }\n";
    const std::uint32_t red[1] = {0xFFFF0000u}, green[1] = {0xFF00FF00u};
    testsupport::ComRef<IDirect3DTexture9> t0(MakeTexture(1, 1, D3DFMT_A8R8G8B8, red, 4));
    testsupport::ComRef<IDirect3DTexture9> t1(MakeTexture(1, 1, D3DFMT_A8R8G8B8, green, 4));
    Program p = MakeProgram(kTexturedMultVs, ps);
    mDevice->BeginScene();
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    UseProgram(p, kWidth, kHeight);
    mDevice->SetTexture(0, t0);
    // Stage 0 is filled as well, so a sampler that ignored its register would draw red instead of
    // the expected green.
    mDevice->SetTexture(1, t1);
    SetBlendMode(0);
    std::vector<Vertex2D> quad(4);
    Quad(quad.data(), 10, 10, 20, 20, 0xFFFFFFFFu);
    DrawQuads(quad);
    mDevice->EndScene();
    EXPECT_EQ(ReadBackBuffer()[15 * kWidth + 15], 0xFF00FF00u);
    mDevice->SetTexture(0, nullptr);
    mDevice->SetTexture(1, nullptr);
    ReleaseProgram(p);
}

TEST_F(ShaderDrawTest, ProgramsLinkBySemanticWhateverTheirSizes) {
    // The vertex program writes a float4 the pixel program reads as float2,
    // and the pixel program reads COLOR1, which nothing writes: (0, 0, 0, 1).
    const char* vs =
        "float4x4 Proj;\n"
        "struct VS_OUTPUT { float4 Pos : POSITION; float4 Extra : TEXCOORD3; float4 Uv : TEXCOORD0; };\n"
        "void vertex_shader(float3 pos : POSITION, out VS_OUTPUT Out)\n"
        "{\n\tOut.Pos = mul(float4(pos, 1), Proj);\n\tOut.Uv = float4(0.25, 0.5, 0.75, 1);\n"
        "\tOut.Extra = 1;\n}\n";
    const char* ps =
        "struct PS_INPUT { float2 Uv : TEXCOORD0; float4 Missing : COLOR1; };\n"
        "void pixel_shader(PS_INPUT In, out float4 c : COLOR0)\n"
        "{\n\tc = float4(In.Uv.x, In.Uv.y, In.Missing.w * 0.5 + In.Missing.x, 1);\n}\n";
    // TEXCOORD3 is declared ahead of TEXCOORD0 and has no reader. If outputs were matched by
    // position, the pixel program would pick up Extra and show full red and green.
    Program p = MakeProgram(vs, ps);
    mDevice->BeginScene();
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    UseProgram(p, kWidth, kHeight);
    SetBlendMode(0);
    std::vector<VertexGeom> q = {
        {9.5f, 9.5f, 0, 0}, {19.5f, 9.5f, 0, 0}, {19.5f, 19.5f, 0, 0}, {9.5f, 19.5f, 0, 0}};
    DrawGeomQuads(q);
    mDevice->EndScene();
    // Red is 0.25 (0x40) and green 0.5 (0x80), both from Uv. Blue is 1 * 0.5 + 0 = 0.5, from the
    // default w and x of the unwritten COLOR1.
    EXPECT_TRUE(Near(ReadBackBuffer()[15 * kWidth + 15], 0xFF408080u, 1));
    ReleaseProgram(p);
}
}  // namespace
}  // namespace d3d9test
