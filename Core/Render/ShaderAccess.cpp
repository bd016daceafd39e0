/*
 * Forwards a draw context's shader requests to the concrete classes, turning null renderers and
 * shaders into a failure, a null or no action instead of a dereference. The object has no fields,
 * so one static instance serves all callers.
 */
#include "Core/Render/ShaderAccess.h"

#include "Core/Render/ImageHandle.h"
#include "Core/Render/Render.h"
#include "Core/Render/Shader.h"
#include "Core/Render/ShaderTextured.h"

namespace render {

ZMResultEnum ShaderAccess::GetShaderTexturedMult(Render* render, Shader** out) {
    *out = render ? render->GetShaderTexturedMult() : nullptr;
    return *out ? RESULT_OK : RESULT_FAIL;
}

ZMResultEnum ShaderAccess::GetShaderTexturedTint(Render* render, Shader** out) {
    *out = render ? render->GetShaderTexturedTint() : nullptr;
    return *out ? RESULT_OK : RESULT_FAIL;
}

ShaderImpl* ShaderAccess::GetImpl(Shader* shader) { return shader ? shader->GetImpl() : nullptr; }

ZMResultEnum ShaderAccess::SetTexture(Shader* shader, const ImageHandle* image) {
    ShaderTextured* textured = shader ? shader->AsTextured() : nullptr;
    // A textured shader lacks a sampler variable until its variables are bound, and again after
    // unloading.
    if (!textured || !textured->GetSamplerVariable()) {
        return RESULT_FAIL;
    }
    // A null image is accepted and clears the sampler's texture.
    textured->SetTexture(image ? image->GetRootTexture() : nullptr);
    return RESULT_OK;
}

void ShaderAccess::SetProjection(Shader* shader, const math::Matrix4* projection) {
    if (shader) {
        shader->SetProjection(projection);
    }
}

ShaderAccess* ShaderAccess::Instance() {
    static ShaderAccess instance;
    return &instance;
}

}  // namespace render
