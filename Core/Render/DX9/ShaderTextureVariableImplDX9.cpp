/*
 * Binds textures directly on the device, at the register taken from the sampler's constant
 * description, without going through the constant table. The device is reached through the owner
 * on each call, so the owner must outlive this object.
 */
#include "Core/Render/DX9/ShaderTextureVariableImplDX9.h"

#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/DX9/ShaderImplDX9.h"
#include "Core/Render/DX9/TextureDX9.h"

namespace render {

ShaderTextureVariableImplDX9::ShaderTextureVariableImplDX9(ID3DXConstantTable* table, D3DXHANDLE handle,
                                                           const D3DXCONSTANT_DESC& desc,
                                                           ShaderImplDX9* owner, const std::string& name)
    : mTable(table), mHandle(handle), mOwner(owner), mDesc(desc), mName(name) {}

ZMResultEnum ShaderTextureVariableImplDX9::SetTexture(Texture* texture) {
    // The cast is unchecked, so a non-null texture must be a TextureDX9.
    IDirect3DTexture9* deviceTexture =
        texture ? static_cast<TextureDX9*>(texture)->GetDeviceTexture() : nullptr;
    return SUCCEEDED(mOwner->GetRenderDX9()->GetDevice()->SetTexture(mDesc.RegisterIndex, deviceTexture))
               ? RESULT_OK
               : RESULT_FAIL;
}

}  // namespace render
