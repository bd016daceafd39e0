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
    // "Proj", then "TextureSampler" (which the pixel program must have).
    ZMResultEnum BindVariables() override;
    ZMResultEnum DoUnLoad() override;

    // Binds the handle's root texture; marks the sampler changed only when it differs.
    void SetTexture(const ImageHandle& image);
    void SetTexture(Texture* texture);

    ShaderTextureVariable<1>* GetSamplerVariable() const { return mSampler; }

protected:
    std::string mSamplerName = "TextureSampler";
    ShaderTextureVariable<1>* mSampler = nullptr;  // owned by mImpl
};

}  // namespace render
