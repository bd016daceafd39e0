#pragma once
#include "Core/Base/Result.h"

namespace math {
struct Matrix4;
}

namespace render {

class ImageHandle;
class Render;
class Shader;
class ShaderImpl;

// What the draw context and the draws need of the shader objects. The shader
// classes live with the device backend, which installs one of these once its
// built-in shaders exist; the draw code then never depends on them directly.
// With none installed, draws go out without a shader.
class GraphicsShaders {
public:
    virtual ~GraphicsShaders() = default;

    virtual ZMResultEnum GetShaderTexturedMult(Render* render, Shader** out) = 0;
    virtual ZMResultEnum GetShaderTexturedTint(Render* render, Shader** out) = 0;
    virtual ShaderImpl* GetImpl(Shader* shader) = 0;
    // Binds the image's root texture to the shader's sampler.
    virtual ZMResultEnum SetTexture(Shader* shader, const ImageHandle* image) = 0;
    // Points the shader's "Proj" variable at `projection`; the variable and its
    // implementation are marked changed only when the pointer changes.
    virtual void SetProjection(Shader* shader, const math::Matrix4* projection) = 0;

    // The installed instance (not owned), or null.
    static GraphicsShaders* Get();
    static void Set(GraphicsShaders* shaders);
};

}  // namespace render
