// The mob shader of the demo data compiles as the renderer compiles a shader
// folder's texts, with the constants the game binds: "Proj" in the vertex
// program, "TextureSampler" and the unit colour "color2" in the pixel program.
#include <gtest/gtest.h>

#include <string>

#include "Platform/D3D9/D3DX9Shader.h"
#include "Tests/Data/DemoDataFixture.h"

namespace datalint {
namespace {

class MobShader : public DemoData {};

TEST_F(MobShader, CompilesWithTheConstantsTheGameBinds) {
    struct Case {
        const char* file;
        const char* entry;
        const char* profile;
        std::vector<std::pair<const char*, D3DXREGISTER_SET>> constants;
    } cases[] = {
        {"td/Shaders/MobShader/DX/VS.hlsl", "vertex_shader", "vs_1_1", {{"Proj", D3DXRS_FLOAT4}}},
        {"td/Shaders/MobShader/DX/PS.hlsl",
         "pixel_shader",
         "ps_2_0",
         {{"TextureSampler", D3DXRS_SAMPLER}, {"color2", D3DXRS_FLOAT4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = Text(c.file);
        ASSERT_FALSE(text.empty());
        ID3DXBuffer* code = nullptr;
        ID3DXBuffer* messages = nullptr;
        ID3DXConstantTable* table = nullptr;
        const HRESULT hr = D3DXCompileShader(text.c_str(), static_cast<UINT>(text.size()), nullptr, nullptr,
                                             c.entry, c.profile, 0, &code, &messages, &table);
        std::string message;
        if (messages) {
            message.assign(static_cast<const char*>(messages->GetBufferPointer()), messages->GetBufferSize());
            messages->Release();
        }
        ASSERT_EQ(hr, D3D_OK) << message;
        ASSERT_NE(table, nullptr);
        for (const auto& [name, set] : c.constants) {
            D3DXHANDLE h = table->GetConstantByName(nullptr, name);
            ASSERT_NE(h, nullptr) << name;
            D3DXCONSTANT_DESC desc;
            UINT count = 1;
            ASSERT_EQ(table->GetConstantDesc(h, &desc, &count), D3D_OK);
            EXPECT_EQ(desc.RegisterSet, set) << name;
        }
        table->Release();
        if (code) code->Release();
    }
}

}  // namespace
}  // namespace datalint
