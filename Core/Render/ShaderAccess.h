#pragma once
// The draw context's view of the real shader classes: the renderer's built-in
// shaders, their implementations, sampler and projection. A backend that makes
// the built-in shaders installs it (GraphicsShaders::Set); it holds no state.
#include "Core/Render/GraphicsShaders.h"

namespace render {

class ShaderAccess : public GraphicsShaders {
public:
    ZMResultEnum GetShaderTexturedMult(Render* render, Shader** out) override;
    ZMResultEnum GetShaderTexturedTint(Render* render, Shader** out) override;
    ShaderImpl* GetImpl(Shader* shader) override;
    // The shader must be a ShaderTextured (the draws bind textures to those only).
    ZMResultEnum SetTexture(Shader* shader, const ImageHandle* image) override;
    void SetProjection(Shader* shader, const math::Matrix4* projection) override;

    static ShaderAccess* Instance();
};

}  // namespace render
