#pragma once
// The shader the enemy units are drawn with: the textured shader with one
// more four-float constant, "color2", which the unit drawing writes.
#include "Core/Render/Point4.h"
#include "Core/Render/ShaderTextured.h"

namespace render {
template <class T, int N>
class ShaderScalarVariable;
}

class TMobShader : public render::ShaderTextured {
public:
    static constexpr const char16_t* kName = u"td/Shaders/MobShader/DX/";

    TMobShader() = default;

    // Back to the mob shaders' own cache, where it was made: the textured
    // shaders' cache does not know it and would leave it loaded for ever.
    ZMResultEnum Release() override;
    // "color2", then "Proj" and "TextureSampler"; the first failure is returned.
    ZMResultEnum BindVariables() override;
    ZMResultEnum DoUnLoad() override;

    // Null until loaded.
    render::ShaderScalarVariable<math::Point4, 1>* GetColor2() const { return mColor2; }

private:
    render::ShaderScalarVariable<math::Point4, 1>* mColor2 = nullptr;  // owned by the implementation
};
