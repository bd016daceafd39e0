/*
 * Adds one sampler to the base shader's projection: binding runs the base first, and both
 * SetTexture forms end at the sampler variable, doing nothing while it is unbound.
 */
#include "Core/Render/ShaderTextured.h"

#include "Core/Render/ImageHandle.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/ShaderTextureVariable.h"
#include "Core/Resource/ResourceManager.h"

namespace render {

ZMResultEnum ShaderTextured::Release() {
    return resource::ResourceManager::GetInstance()->Release<ShaderTextured>(this);
}

ZMResultEnum ShaderTextured::BindVariables() {
    const ZMResultEnum result = Shader::BindVariables();
    if (result != RESULT_OK) {
        return result;
    }
    return mImpl->BindTextureVariable(mSamplerName, &mSampler);
}

ZMResultEnum ShaderTextured::DoUnLoad() {
    // The base deletes mImpl, which owns the sampler, so the pointer is cleared with it.
    mSampler = nullptr;
    return Shader::DoUnLoad();
}

void ShaderTextured::SetTexture(const ImageHandle& image) { SetTexture(image.GetRootTexture()); }

void ShaderTextured::SetTexture(Texture* texture) {
    if (mSampler) {
        mSampler->Set(texture);
    }
}

}  // namespace render
