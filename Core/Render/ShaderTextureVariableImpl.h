#pragma once
#include "Core/Base/Result.h"

namespace render {

class Texture;

// The backend's binding of a texture to one sampler of the pixel program.
class ShaderTextureVariableImpl {
public:
    virtual ~ShaderTextureVariableImpl() = default;
    virtual ZMResultEnum SetTexture(Texture* texture) = 0;
};

}  // namespace render
