#pragma once
#include <string>

#include "Core/Render/ShaderTextureVariableImpl.h"
#include "Platform/D3D9/D3DX9Shader.h"

namespace render {

class ShaderImplDX9;

// Binds a texture to the sampler register of one sampler of the pixel program.
class ShaderTextureVariableImplDX9 : public ShaderTextureVariableImpl {
public:
    ShaderTextureVariableImplDX9(ID3DXConstantTable* table, D3DXHANDLE handle, const D3DXCONSTANT_DESC& desc,
                                 ShaderImplDX9* owner, const std::string& name);

    // Null unbinds the sampler.
    ZMResultEnum SetTexture(Texture* texture) override;

private:
    ID3DXConstantTable* mTable;  // the owner's pixel table
    D3DXHANDLE mHandle;
    ShaderImplDX9* mOwner;
    D3DXCONSTANT_DESC mDesc;
    std::string mName;
};

}  // namespace render
