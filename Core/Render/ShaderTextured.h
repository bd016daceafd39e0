#pragma once
#include <string>

#include "Core/Render/Shader.h"

namespace render {

class ImageHandle;
class Texture;
template <int N>
class ShaderTextureVariable;

// A shader that samples one texture through its "TextureSampler".
class ShaderTextured : public Shader {
public:
    // Gives the shader back to the textured shaders' cache, where it was made:
    // the shader cache would not know it and leave it loaded. A class deriving
    // further and cached under its own type needs its own Release the same way.
    ZMResultEnum Release() override;
    // "Proj", then "TextureSampler" (which the pixel program must have).
    ZMResultEnum BindVariables() override;
    ZMResultEnum DoUnLoad() override;

    // Binds the handle's root texture; marks the sampler changed only when it differs.
    void SetTexture(const ImageHandle& image);
    void SetTexture(Texture* texture);

    ShaderTextureVariable<1>* GetSamplerVariable() const { return mSampler; }
    ShaderTextured* AsTextured() override { return this; }

protected:
    std::string mSamplerName = "TextureSampler";
    ShaderTextureVariable<1>* mSampler = nullptr;  // owned by mImpl
};

}  // namespace render
