// The built-in shader pairs and shaders read from "VS.hlsl" and "PS.hlsl" in a
// folder, their variables travelling through the command stream to the device,
// and a shader that does not compile.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "Core/Render/DX9/ShaderImplDX9.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/Point2.h"
#include "Core/Render/Point3.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/ShaderScalarVariable.h"
#include "Core/Render/ShaderScalarVariableImpl.h"
#include "Core/Render/ShaderTextureVariable.h"
#include "Core/Render/ShaderTextured.h"
#include "Core/Render/Texture.h"
#include "Core/Resource/ResourceManager.h"
#include "Platform/D3D9/D3DX9Shader.h"
#include "Tests/Core/Render/Gl/RenderGlFixture.h"
#include "Tests/Support/ComRef.h"
#include "Tests/Support/TempFolder.h"

namespace rendergl {
namespace {

// The vertex stage that the tests in this file pass to a working shader. The position is a row
// vector multiplied by Proj, while colour and uv pass through unchanged. Proj is its single
// constant, so a textured shader built on this text ends up with two variables: Proj and its
// sampler.
const char kVertexText[] =
    "float4x4 Proj;\n"
    "struct VS_INPUT { float4 pos : POSITION; float4 color : COLOR0; float4 spec : COLOR1; float2 uv : "
    "TEXCOORD0; };\n"
    "struct VS_OUTPUT { float4 Pos : POSITION; float4 Color : COLOR0; float2 uv : TEXCOORD0; };\n"
    "void vertex_shader(VS_INPUT In, out VS_OUTPUT Out)\n"
    "{ Out.Pos = mul(In.pos, Proj); Out.Color = In.color; Out.uv = In.uv; }\n";

// The texture's colour inverted.
const char kInvertPixelText[] =
    "texture g_MeshTexture;\n"
    "sampler TextureSampler = sampler_state { Texture = <g_MeshTexture>; };\n"
    "struct PS_INPUT { float4 Pos : POSITION; float4 Color : COLOR0; float2 uv : TEXCOORD0; };\n"
    "void pixel_shader(PS_INPUT Input, out float4 vColorOut: COLOR0)\n"
    "{ float4 t = tex2D(TextureSampler, Input.uv); vColorOut = float4(1 - t.rgb, 1); }\n";

// The texture's alpha with the colour of "color2", as the game's own shader has it.
const char kColorPixelText[] =
    "float4 color2;\n"
    "texture g_MeshTexture;\n"
    "sampler TextureSampler = sampler_state { Texture = <g_MeshTexture>; };\n"
    "struct PS_INPUT { float4 Pos : POSITION; float4 Color : COLOR0; float2 uv : TEXCOORD0; };\n"
    "void pixel_shader(PS_INPUT Input, out float4 vColorOut: COLOR0)\n"
    "{ float4 t = tex2D(TextureSampler, Input.uv); vColorOut = float4(color2.rgb, t.a); }\n";

// Valid HLSL that declares no TextureSampler. It compiles, so a load that fails with it fails at
// binding the sampler and not at the compiler.
const char kNoSamplerPixelText[] =
    "struct PS_INPUT { float4 Pos : POSITION; float4 Color : COLOR0; };\n"
    "void pixel_shader(PS_INPUT Input, out float4 vColorOut: COLOR0) { vColorOut = Input.Color; }\n";

// A shader resource with one more variable.
class ColorShader : public render::ShaderTextured {
public:
    // The base class binds its own variables first, and its failure is passed on before "color2"
    // is tried, so mColor2 stays null when the base part fails.
    ZMResultEnum BindVariables() override {
        const ZMResultEnum result = ShaderTextured::BindVariables();
        return result != RESULT_OK ? result : mImpl->BindVector4Variable("color2", &mColor2);
    }
    // Names ColorShader as the type because the manager keeps its resources in a map per type. The
    // type here has to match the one used in Get<ColorShader>, or the entry would be looked for in
    // another map.
    ZMResultEnum Release() override {
        return resource::ResourceManager::GetInstance()->Release<ColorShader>(this);
    }
    // The pointer is dropped before the base class unloads, so it cannot be left pointing at a
    // variable of a shader that is gone.
    ZMResultEnum DoUnLoad() override {
        mColor2 = nullptr;
        return ShaderTextured::DoUnLoad();
    }
    // Null until BindVariables succeeds and again after an unload. It is borrowed: nothing in this
    // class deletes it. A Set on it marks the implementation as changed, and the next frame
    // carries the value to the device.
    render::ShaderScalarVariable<math::Point4, 1>* mColor2 = nullptr;
};

// Gives each test an initialised renderer, a temporary current folder and a 2 x 2 image whose four
// texels differ, so that one draw shows how a shader treats colour, alpha and position.
class ShaderGlTest : public RenderGlTest {
protected:
    void SetUp() override {
        RenderGlTest::SetUp();
        ASSERT_EQ(Init(), RESULT_OK);
        // Resource names in the tests are relative, such as "shaders/invert/", and resolve against
        // the current folder, so it has to point at the temporary folder before a shader is
        // loaded.
        mCurrentFolder.emplace(mTemp.Path());
        // Row by row: an opaque green tone, white with alpha 0, opaque blue, opaque white. The
        // expected colours in the tests are worked out from these four values, so changing one
        // means recomputing them.
        const std::vector<std::uint32_t> pixels = {0xFF80FF40u, 0x00FFFFFFu, 0xFF0000FFu, 0xFFFFFFFFu};
        MemoryImage image(render::ImageData::KIND_ARGB, 2, 2, {MemoryImage::Argb(pixels)});
        render::Texture* texture = nullptr;
        ASSERT_EQ(mRender->CreateTexture(&texture), RESULT_OK);
        ASSERT_EQ(texture->Create(&image), RESULT_OK);
        // From here the handle owns the texture, and resetting the handle in TearDown gives it up.
        mImage.BindOwnedTexture(texture);
    }
    // Undoes SetUp in reverse. The image goes first because its texture was made by mRender, and
    // the base class comes last so that the renderer is still usable until then.
    void TearDown() override {
        mImage.Reset();
        mCurrentFolder.reset();
        RenderGlTest::TearDown();
    }
    // Creates the missing parent folders first, since opening a stream does not. Binary mode keeps
    // the bytes as given, which matters for the byte-order mark and for the line ends.
    static void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // The image drawn 1:1 at (4, 4) with the shader; pixels of the 2 x 2 square.
    std::vector<std::uint32_t> DrawWith(render::Shader* shader) {
        EXPECT_EQ(Frame(0xFF000000u,
                        [&](render::Graphics& g) {
                            // The context starts with a built-in shader; setting the field
                            // replaces it for the draws that follow in this frame.
                            g.mShader = shader;
                            g.DrawImage(&mImage).Translate({4.0f, 4.0f});
                        }),
                  RESULT_OK);
        const auto back = ReadBackBuffer();
        // Order of the result: top left, top right, bottom left, bottom right. So square[0]
        // belongs to texel 0xFF80FF40 and square[2] to the blue one.
        return {back[4 * kWidth + 4], back[4 * kWidth + 5], back[5 * kWidth + 4], back[5 * kWidth + 5]};
    }

    // Declared before mCurrentFolder, so it is constructed first and destroyed last: the folder
    // exists for as long as it is the current one.
    testsupport::TempFolder mTemp{"shaders"};
    std::optional<testsupport::ScopedCurrentFolder> mCurrentFolder;
    render::ImageHandle mImage;
};

// Both built-in shaders are used within one frame, the second image six pixels to the right of the
// first, so the mode switch is also shown not to disturb the draw already recorded.
TEST_F(ShaderGlTest, BuiltInPairsMultiplyAndTintTheTexture) {
    ASSERT_EQ(Frame(0xFF000000u,
                    [&](render::Graphics& g) {
                        g.mColor = render::Color::FromARGB(0xFF808080u);
                        g.DrawImage(&mImage).Translate({4.0f, 4.0f});
                        g.SetShaderMode(render::Graphics::SHADER_TINT);
                        g.mColor = render::Color::FromARGB(0xFFFF0000u);
                        // The share of mColor in the result: 0 would leave the texture as it is,
                        // and 0.5 mixes the two evenly.
                        g.mTint = 0.5f;
                        g.DrawImage(&mImage).Translate({10.0f, 4.0f});
                    }),
              RESULT_OK);
    // With the colour at 0x80 the first texel's channels are about halved: 0x80 becomes 0x40, 0xFF
    // becomes 0x80 and 0x40 becomes 0x20.
    const auto back = ReadBackBuffer();
    EXPECT_TRUE(Near(back[4 * kWidth + 4], 0xFF408020u, 3)) << "colour times texture";
    EXPECT_TRUE(Near(back[4 * kWidth + 5], 0xFF000000u, 0)) << "transparent texel";
    // Half the texture's blue and half the colour's red.
    EXPECT_TRUE(Near(back[5 * kWidth + 10], 0xFF7F0080u, 3));
    // White mixed evenly with red: red stays 0xFF, while green and blue fall from 0xFF to about
    // 0x80.
    EXPECT_TRUE(Near(back[5 * kWidth + 11], 0xFFFF8080u, 3));
}

TEST_F(ShaderGlTest, FolderShaderLoadsThroughTheResourceCacheAndDraws) {
    Write("shaders/invert/VS.hlsl",
          "\xEF\xBB\xBF" + std::string(kVertexText));  // a byte-order mark is skipped
    Write("shaders/invert/PS.hlsl", kInvertPixelText);
    resource::ResourceManager* manager = resource::ResourceManager::GetInstance();
    base::SharedRef<render::ShaderTextured> shader = manager->Get<render::ShaderTextured>(u"shaders/invert/");
    ASSERT_NE(shader.Get(), nullptr);
    // Get hands out the resource without loading it. The renderer is set before Load because Load
    // creates the implementation there.
    shader->SetRender(mRender.get());
    ASSERT_EQ(shader->Load(), RESULT_OK);
    ASSERT_NE(shader->GetImpl(), nullptr);
    EXPECT_EQ(shader->GetImpl()->GetVariables().size(), 2u) << "Proj and TextureSampler";
    // The handle from this second Get is a temporary that ends with the statement, so `shader` is
    // the sole handle again. The Reset further down relies on that to unload the resource.
    EXPECT_EQ(manager->Get<render::ShaderTextured>(u"shaders/invert/").Get(), shader.Get()) << "cached";

    const auto square = DrawWith(shader.Get());
    // Each channel is 255 minus the texel's: 0x80 gives 0x7F, 0xFF gives 0x00 and 0x40 gives 0xBF.
    // In the same way blue turns into yellow and white into black.
    EXPECT_TRUE(Near(square[0], 0xFF7F00BFu));
    EXPECT_TRUE(Near(square[2], 0xFFFFFF00u));
    EXPECT_TRUE(Near(square[3], 0xFF000000u));

    // Taken as a difference, because the renderer's list may also hold shaders that this test did
    // not make.
    const std::size_t before = mRender->GetShaderImpls().size();
    shader.Reset();  // the last handle unloads and forgets it
    EXPECT_EQ(mRender->GetShaderImpls().size(), before - 1);
    EXPECT_EQ(manager->GetMap<render::ShaderTextured>().count(u"shaders/invert/"), 0u);
}

TEST_F(ShaderGlTest, VariableSetBetweenFramesReachesTheDeviceThroughTheStream) {
    Write("fx/color/VS.hlsl", kVertexText);
    Write("fx/color/PS.hlsl", kColorPixelText);
    base::SharedRef<ColorShader> shader =
        resource::ResourceManager::GetInstance()->Get<ColorShader>(u"fx/color/");
    ASSERT_NE(shader.Get(), nullptr);
    shader->SetRender(mRender.get());
    ASSERT_EQ(shader->Load(), RESULT_OK);
    ASSERT_NE(shader->mColor2, nullptr);

    // Set before the first draw, so the value has to be carried along with the first use of the
    // shader. The pixel text takes its colour from color2 alone, hence magenta for a texel that is
    // green in the texture.
    shader->mColor2->Set({1.0f, 0.0f, 1.0f, 1.0f});
    auto square = DrawWith(shader.Get());
    EXPECT_TRUE(Near(square[0], 0xFFFF00FFu));
    EXPECT_TRUE(Near(square[1], 0xFF000000u, 0)) << "the texture's alpha still applies";
    // Recording and replaying the frame has used up the change; without a new Set nothing is left
    // to send.
    EXPECT_FALSE(shader->GetImpl()->HasChangedVariables());

    // Set marks the implementation as changed at once, but the device sees the new value with the
    // next frame. This is why the flag is checked before drawing and the pixels after it.
    shader->mColor2->Set({0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_TRUE(shader->GetImpl()->HasChangedVariables());
    square = DrawWith(shader.Get());
    EXPECT_TRUE(Near(square[0], 0xFF00FF00u));
    // A white texel gives the same green as the first one, since the texture contributes just its
    // alpha.
    EXPECT_TRUE(Near(square[3], 0xFF00FF00u));
}

TEST_F(ShaderGlTest, FolderShaderWithoutItsFilesOrSamplerFailsToLoad) {
    Write("broken/nosampler/VS.hlsl", kVertexText);
    Write("broken/nosampler/PS.hlsl", kNoSamplerPixelText);
    // This folder gets a pixel shader without a vertex shader, and "broken/missing/" is never
    // written at all. With the folder above that makes three different causes for one and the same
    // result.
    Write("broken/novs/PS.hlsl", kInvertPixelText);
    resource::ResourceManager* manager = resource::ResourceManager::GetInstance();
    // Measured once before the loop: if a failed load left an implementation behind, the count
    // would already differ after that round.
    const std::size_t before = mRender->GetShaderImpls().size();
    for (const char16_t* name : {u"broken/nosampler/", u"broken/novs/", u"broken/missing/"}) {
        base::SharedRef<render::ShaderTextured> shader = manager->Get<render::ShaderTextured>(name);
        ASSERT_NE(shader.Get(), nullptr);
        shader->SetRender(mRender.get());
        EXPECT_EQ(shader->Load(), RESULT_FAIL);
        EXPECT_FALSE(shader->IsLoaded());
        EXPECT_EQ(shader->GetImpl(), nullptr);
        EXPECT_EQ(mRender->GetShaderImpls().size(), before) << "nothing half-made stays";
    }
    // Without "TextureSampler" a plain shader still loads: it binds only "Proj".
    base::SharedRef<render::Shader> plain = manager->Get<render::Shader>(u"broken/nosampler/");
    // The same folder name as in the loop, asked for under another type, so this is a plain Shader
    // and not the ShaderTextured that failed.
    plain->SetRender(mRender.get());
    EXPECT_EQ(plain->Load(), RESULT_OK);
}

TEST_F(ShaderGlTest, FailingShaderIsReportedWithTheCompilersMessage) {
    // The stray "+*" makes this a syntax error, while the entry point and its signature are in
    // order. CreateShader thus gets as far as the compiler.
    const std::string broken =
        "float4x4 Proj;\nvoid vertex_shader(float4 p : POSITION, out float4 o : POSITION)\n"
        "{ o = mul(p, Proj) +* undefined_name; }\n";
    // The text is first compiled directly to learn the message, so the test does not depend on the
    // wording of the installed compiler.
    testsupport::ComRef<ID3DXBuffer> code;
    testsupport::ComRef<ID3DXBuffer> messages;
    ASSERT_TRUE(FAILED(D3DXCompileShader(broken.c_str(), static_cast<UINT>(broken.size()), nullptr, nullptr,
                                         "vertex_shader", "vs_1_1", D3DXSHADER_DEBUG, code.Out(),
                                         messages.Out(), nullptr)));
    ASSERT_NE(messages, nullptr);
    // Copied into a string before Reset, because the characters belong to the buffer that is
    // released on the next line.
    std::string expected = static_cast<const char*>(messages->GetBufferPointer());
    messages.Reset();
    ASSERT_FALSE(expected.empty());

    // Discards what has been logged up to here, so that the second TakeLog holds just the output
    // of CreateShader.
    TakeLog();
    const std::size_t before = mRender->GetShaderImpls().size();
    render::ShaderImpl* impl = nullptr;
    // The pixel text is valid, so the failure can come from the vertex stage alone. The out
    // pointer stays null and the renderer's list keeps its size, which leaves the caller nothing
    // to release.
    EXPECT_EQ(mRender->CreateShader(broken, kInvertPixelText, &impl), RESULT_FAIL);
    EXPECT_EQ(impl, nullptr);
    EXPECT_EQ(mRender->GetShaderImpls().size(), before);
    const std::string log = TakeLog();
    EXPECT_NE(log.find(expected), std::string::npos) << log;
}

TEST_F(ShaderGlTest, ConstantTheProgramLacksFailsItsUploadAndEndsTheReplay) {
    const char pixel[] =
        "texture g_MeshTexture;\nsampler TextureSampler = sampler_state { Texture = <g_MeshTexture>; };\n"
        "struct PS_INPUT { float4 Pos : POSITION; float4 Color : COLOR0; float2 uv : TEXCOORD0; };\n"
        "void pixel_shader(PS_INPUT Input, out float4 vColorOut: COLOR0) { vColorOut = tex2D(TextureSampler, "
        "Input.uv); }\n";
    render::ShaderImpl* impl = nullptr;
    ASSERT_EQ(mRender->CreateShader(kVertexText, pixel, &impl), RESULT_OK);
    render::ShaderScalarVariable<math::Point4, 1>* missing = nullptr;
    // Binding a constant that is not there succeeds; its upload fails.
    ASSERT_EQ(impl->BindVector4Variable("nothere", &missing), RESULT_OK);
    render::ShaderTextureVariable<1>* noSampler = nullptr;
    // Unlike a scalar, a sampler the program lacks is refused at binding and is not added. The
    // count of one below is "nothere" alone, which also shows that CreateShader itself binds no
    // variables.
    EXPECT_EQ(impl->BindTextureVariable("OtherSampler", &noSampler), RESULT_FAIL);
    EXPECT_EQ(impl->GetVariables().size(), 1u);
    render::ShaderTextured shader;
    // Wraps the implementation made above instead of loading one from a folder. Adopting also
    // binds the sampler, as the next check shows, so the draw itself has what it needs and just
    // the missing constant is left to fail.
    shader.AdoptBuiltIn(mRender.get(), impl);
    ASSERT_NE(shader.GetSamplerVariable(), nullptr);
    // Nothing calls Set on the missing constant, yet the frame fails: being bound is enough to
    // have it uploaded. The failure comes back as the result of the whole frame.
    EXPECT_EQ(Frame(0xFF000000u,
                    [&](render::Graphics& g) {
                        g.mShader = &shader;
                        g.DrawImage(&mImage);
                    }),
              RESULT_FAIL);
    // Unloaded by hand while the renderer is still there, since this shader is a local and no
    // resource map takes care of it.
    shader.UnLoad();
}

TEST_F(ShaderGlTest, ShortVectorsAreWidenedWithZeroAndOne) {
    render::ShaderImpl* impl = nullptr;
    ASSERT_EQ(mRender->CreateShader(kVertexText, kColorPixelText, &impl), RESULT_OK);
    // No shader resource adopts this implementation, so the test owns it. The variables made from
    // it below are declared later and are therefore destroyed before it.
    std::unique_ptr<render::ShaderImpl> owned(impl);
    std::unique_ptr<render::ShaderScalarVariableImpl> color(impl->GetScalarVariable("color2", 1));
    ASSERT_NE(color, nullptr);
    // A second compile of the same text, used just to learn from the constant table which register
    // color2 was given. The test can then read the device without assuming a register number.
    testsupport::ComRef<ID3DXBuffer> code;
    testsupport::ComRef<ID3DXConstantTable> table;
    // The size leaves out the array's closing zero: the compiler takes a length, not a terminated
    // string.
    ASSERT_TRUE(SUCCEEDED(D3DXCompileShader(kColorPixelText, sizeof kColorPixelText - 1, nullptr, nullptr,
                                            "pixel_shader", "ps_2_0", 0, code.Out(), nullptr, table.Out())));
    D3DXCONSTANT_DESC desc{};
    // Goes in as the room available, one description, and comes back as the number written.
    UINT count = 1;
    ASSERT_TRUE(
        SUCCEEDED(table->GetConstantDesc(table->GetConstantByName(nullptr, "color2"), &desc, &count)));
    // `desc` holds the register index by value, so code and table can be released before `read`
    // uses it.
    code.Reset();
    table.Reset();
    float v[4] = {};
    // Reads one whole register of four floats straight from the device. No frame runs in between,
    // so these setters must write at once and not through the command stream.
    auto read = [&] {
        mRender->GetDevice()->GetPixelShaderConstantF(desc.RegisterIndex, v, 1);
        return std::vector<float>(v, v + 4);
    };
    ASSERT_EQ(color->SetVector2({3.0f, 4.0f}), RESULT_OK);
    // Two components fill x and y; z becomes 0 and w becomes 1, as for a point. With three
    // components just w is filled in.
    EXPECT_EQ(read(), (std::vector<float>{3, 4, 0, 1}));
    ASSERT_EQ(color->SetVector3({1.0f, 2.0f, 3.0f}), RESULT_OK);
    EXPECT_EQ(read(), (std::vector<float>{1, 2, 3, 1}));
    ASSERT_EQ(color->SetVector4({5.0f, 6.0f, 7.0f, 8.0f}), RESULT_OK);
    EXPECT_EQ(read(), (std::vector<float>{5, 6, 7, 8}));
    std::unique_ptr<render::ShaderScalarVariableImpl> missing(impl->GetScalarVariable("nothere", 1));
    ASSERT_NE(missing, nullptr) << "made even for a constant the program lacks";
    // Creation succeeds and the first write fails, so a missing constant is noticed at the
    // setter's result and not at the pointer.
    EXPECT_EQ(missing->SetFloat(1.0f), RESULT_FAIL);
}

}  // namespace
}  // namespace rendergl
