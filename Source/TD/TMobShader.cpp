/*
 * Extends the textured shader's bind and unload steps with the "color2" variable, and releases the
 * object under its own type.
 */
#include "Source/TD/TMobShader.h"

#include "Core/Render/ShaderImpl.h"
#include "Core/Resource/ResourceManager.h"

ZMResultEnum TMobShader::Release() {
    return resource::ResourceManager::GetInstance()->Release<TMobShader>(this);
}

ZMResultEnum TMobShader::BindVariables() {
    if (mImpl == nullptr) return RESULT_FAIL;
    const ZMResultEnum result = mImpl->BindVector4Variable("color2", &mColor2);
    if (result != RESULT_OK) return result;
    return ShaderTextured::BindVariables();
}

ZMResultEnum TMobShader::DoUnLoad() {
    // Cleared along with the unload, so GetColor2 answers null afterwards.
    mColor2 = nullptr;
    return ShaderTextured::DoUnLoad();
}
