#pragma once
#include <string>

#include "Core/Render/ShaderImpl.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3DX9Shader.h"

namespace render {

class RenderDX9;

// A vertex program ("vertex_shader", vs_1_1) and a pixel program ("pixel_shader",
// ps_2_0) compiled from HLSL, with their constant tables. Compiled programs are
// not pool resources and survive a device reset; the values are sent again after
// one, and whenever the renderer comes back to this pair.
class ShaderImplDX9 : public ShaderImpl {
public:
    explicit ShaderImplDX9(RenderDX9* render);
    ~ShaderImplDX9() override;

    // Compiles both programs; 1 on the first failure, with the compiler's message
    // in the log.
    ZMResultEnum Compile(const std::string& vertexText, const std::string& pixelText);

    ZMResultEnum OnResetDevice() override;
    ZMResultEnum OnLostDevice() override { return RESULT_OK; }
    ZMResultEnum OnBind() override { return RESULT_OK; }
    ZMResultEnum OnUnbind() override;
    ShaderScalarVariableImpl* GetScalarVariable(const std::string& name, std::int32_t stage) override;
    ShaderTextureVariableImpl* GetTextureVariable(const std::string& name) override;

    IDirect3DVertexShader9* GetVertexShader() const { return mVertexShader; }
    IDirect3DPixelShader9* GetPixelShader() const { return mPixelShader; }
    RenderDX9* GetRenderDX9() const { return mRenderDX9; }

private:
    ZMResultEnum CompileProgram(const std::string& text, bool vertex);

    RenderDX9* mRenderDX9;
    IDirect3DVertexShader9* mVertexShader = nullptr;
    IDirect3DPixelShader9* mPixelShader = nullptr;
    ID3DXConstantTable* mVertexTable = nullptr;
    ID3DXConstantTable* mPixelTable = nullptr;
    std::string mVertexText;
    std::string mPixelText;
};

}  // namespace render
