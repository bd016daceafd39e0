// The HLSL compiler path and the constant table, without drawing.
#include <gtest/gtest.h>

#include "Tests/Platform/D3D9/BuiltinShaders.h"
#include "Tests/Platform/D3D9/D3D9Fixture.h"

namespace d3d9test {
namespace {
struct BuiltinCase {
    const char* name;
    const char* text;
    const char* entry;
    const char* profile;
    const char* constant;  // expected in the table, or null
    // Read only when a constant is named, so the value in the row with a null constant has no
    // effect.
    D3DXREGISTER_SET set;
};

// Compiles each built-in text and looks up its constant by name. The asserts guard the pointers
// used after them, and the scoped trace names the failing row.
TEST(D3DXCompileShaderTest, BuiltinTextsCompileWithTheirConstants) {
    const BuiltinCase cases[] = {
        {"geom vs", kGeomVs, "vertex_shader", "vs_1_1", "Proj", D3DXRS_FLOAT4},
        {"geom ps", kGeomPs, "pixel_shader", "ps_2_0", nullptr, D3DXRS_FLOAT4},
        {"mult vs", kTexturedMultVs, "vertex_shader", "vs_1_1", "Proj", D3DXRS_FLOAT4},
        {"mult ps", kTexturedMultPs, "pixel_shader", "ps_2_0", "TextureSampler", D3DXRS_SAMPLER},
        {"tint vs", kTexturedTintVs, "vertex_shader", "vs_1_1", "Proj", D3DXRS_FLOAT4},
        {"tint ps", kTexturedTintPs, "pixel_shader", "ps_2_0", "TextureSampler", D3DXRS_SAMPLER},
    };
    for (const BuiltinCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ComRef<ID3DXBuffer> code;
        testsupport::ComRef<ID3DXConstantTable> table;
        std::string error;
        ASSERT_TRUE(Compile(c.text, c.entry, c.profile, code.Out(), table.Out(), &error)) << error;
        ASSERT_NE(code, nullptr);
        EXPECT_GT(code->GetBufferSize(), 16u);
        ASSERT_NE(table, nullptr);
        // The texture object of the effect form is not a constant.
        EXPECT_EQ(table->GetConstantByName(nullptr, "g_MeshTexture"), nullptr);
        EXPECT_EQ(table->GetConstantByName(nullptr, "NoSuchConstant"), nullptr);
        if (c.constant) {
            D3DXHANDLE h = table->GetConstantByName(nullptr, c.constant);
            ASSERT_NE(h, nullptr);
            D3DXCONSTANT_DESC desc;
            // The count goes in as the room in desc, one entry, and comes back as the number of
            // descriptions written.
            UINT count = 1;
            ASSERT_EQ(table->GetConstantDesc(h, &desc, &count), D3D_OK);
            EXPECT_EQ(count, 1u);
            EXPECT_STREQ(desc.Name, c.constant);
            EXPECT_EQ(desc.RegisterSet, c.set);
            EXPECT_EQ(desc.RegisterIndex, 0u);
            if (c.set == D3DXRS_FLOAT4) {
                // HLSL stores matrices by column unless told otherwise, so a float4x4 is reported
                // as a column matrix filling four float4 registers, one for each column, starting
                // at register 0.
                EXPECT_EQ(desc.Class, D3DXPC_MATRIX_COLUMNS);
                EXPECT_EQ(desc.RegisterCount, 4u);
                EXPECT_EQ(desc.Rows, 4u);
                EXPECT_EQ(desc.Columns, 4u);
            } else {
                EXPECT_EQ(desc.Type, D3DXPT_SAMPLER2D);
                // The sampler index is the number a caller passes to SetTexture, and the only
                // sampler of the text gets 0.
                EXPECT_EQ(table->GetSamplerIndex(h), 0u);
            }
            // A name works as a handle too.
            EXPECT_EQ(table->GetConstantDesc(c.constant, &desc, &count), D3D_OK);
        }
    }
}

TEST(D3DXCompileShaderTest, FailuresCarryTheCompilerMessage) {
    struct FailCase {
        const char* name;
        std::string text;
        const char* profile;
        const char* needle;  // part of the message
    };
    const FailCase cases[] = {
        {"syntax error",
         "float4x4 Proj;\nvoid vertex_shader(float4 p : POSITION, out float4 o : POSITION)\n{\n"
         "\to = mul(p, Proj)\n}\n",
         "vs_1_1", "0:5"},
        {"undeclared name",
         "void vertex_shader(float4 p : POSITION, out float4 o : POSITION)\n{\n\to = q;\n}\n", "vs_1_1", "q"},
        {"unknown profile", kGeomVs, "vs_3_0", "unsupported profile"},
        {"missing entry", "float4 other() : COLOR { return 1; }\n", "ps_2_0",
         "entry point 'vertex_shader' not found"},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ComRef<ID3DXBuffer> code;
        testsupport::ComRef<ID3DXConstantTable> table;
        std::string error;
        EXPECT_FALSE(Compile(c.text, "vertex_shader", c.profile, code.Out(), table.Out(), &error));
        // A failed compile must leave both outputs null, so callers can test the pointers without
        // finding a half-made result.
        EXPECT_EQ(code, nullptr);
        EXPECT_EQ(table, nullptr);
        EXPECT_NE(error.find(c.needle), std::string::npos) << error;
    }
}

TEST(D3DXCompileShaderTest, EffectFormsAreRewrittenInPlace) {
    // The sampler block spans lines 3 to 8; the error on line 10 keeps its number.
    const std::string broken =
        "// texture inComment; sampler s = sampler_state { };\n"
        "texture t1;\n"
        "sampler2D S =\nsampler_state\n{\n\tTexture = <t1>;\n\tMinFilter = POINT;\n};\n"
        "float4 pixel_shader(float2 uv : TEXCOORD0) : COLOR0\n{\n\treturn tex2D(S, uv) +;\n}\n";
    std::string error;
    // Only the message matters here, so no code or table is asked for. The first line of the text
    // has the effect keywords inside a comment, where the rewrite must leave them alone.
    EXPECT_FALSE(Compile(broken, "pixel_shader", "ps_2_0", nullptr, nullptr, &error));
    EXPECT_NE(error.find("0:11"), std::string::npos) << error;

    // Plain `sampler` declarations, register bindings and a function taking a
    // sampler still work.
    const std::string ok =
        "sampler A;\n/* texture notAConstant; */\ntexture T : register(t1);\n"
        "sampler B : register(s3) = sampler_state { Texture = <T>; };\n"
        "float4 get(sampler2D s, float2 uv) { return tex2D(s, uv); }\n"
        "float4 pixel_shader(float2 uv : TEXCOORD0) : COLOR0 { return get(A, uv) + tex2D(B, uv); }\n";
    testsupport::ComRef<ID3DXBuffer> code;
    testsupport::ComRef<ID3DXConstantTable> table;
    ASSERT_TRUE(Compile(ok, "pixel_shader", "ps_2_0", code.Out(), table.Out(), &error)) << error;
    EXPECT_NE(table->GetConstantByName(nullptr, "A"), nullptr);
    // B keeps the register it was bound to by hand, s3, while the unbound A gets s0. The names
    // inside the comment and the texture T add no entries that could shift them.
    EXPECT_EQ(table->GetSamplerIndex(table->GetConstantByName(nullptr, "B")), 3u);
    EXPECT_EQ(table->GetSamplerIndex(table->GetConstantByName(nullptr, "A")), 0u);
    EXPECT_EQ(table->GetConstantByName(nullptr, "T"), nullptr);
}

// Checks how globals share float4 registers. color2 fills register 0, the two scalars fit together
// in register 1, and the matrix needs whole registers, so it starts at 2. The row_major keyword
// turns its class into a row matrix.
TEST(D3DXCompileShaderTest, PackedConstantsGetRegistersAndComponents) {
    const char* text =
        "float4 color2;\nfloat gain;\nfloat bias;\nrow_major float4x4 R;\n"
        "float4 pixel_shader(float4 c : COLOR0) : COLOR0 { return c * color2 * gain + bias + R[0]; }\n";
    testsupport::ComRef<ID3DXBuffer> code;
    testsupport::ComRef<ID3DXConstantTable> table;
    std::string error;
    ASSERT_TRUE(Compile(text, "pixel_shader", "ps_2_0", code.Out(), table.Out(), &error)) << error;
    struct Expect {
        const char* name;
        UINT reg;
        D3DXPARAMETER_CLASS cls;
    };
    // gain and bias are expected at the same register index. They differ only in the component
    // they use, which this table does not compare.
    for (const Expect& e : {Expect{"color2", 0, D3DXPC_VECTOR}, Expect{"gain", 1, D3DXPC_SCALAR},
                            Expect{"bias", 1, D3DXPC_SCALAR}, Expect{"R", 2, D3DXPC_MATRIX_ROWS}}) {
        SCOPED_TRACE(e.name);
        D3DXCONSTANT_DESC desc;
        UINT count = 1;
        ASSERT_EQ(table->GetConstantDesc(table->GetConstantByName(nullptr, e.name), &desc, &count), D3D_OK);
        EXPECT_EQ(desc.RegisterIndex, e.reg);
        EXPECT_EQ(desc.Class, e.cls);
    }
}
}  // namespace
}  // namespace d3d9test
