#pragma once
// Puts a layer's appearance on the draw context for the length of one draw and
// gives the context back as it was: shader mode and shader, colour, tint, world
// transform, font and blend mode.
#include <cstdint>

#include "Core/Render/Color.h"

namespace math {
class Transform3D;
}

namespace render {
class Font;
class Graphics;
class Shader;
}  // namespace render

namespace layer {

class Layer;

class LayerDrawScope {
public:
    enum Kind { KIND_IMAGE, KIND_TEXT, KIND_PARTICLES };

    LayerDrawScope(render::Graphics* graphics, Layer* layer, Kind kind);
    ~LayerDrawScope();

    LayerDrawScope(const LayerDrawScope&) = delete;
    LayerDrawScope& operator=(const LayerDrawScope&) = delete;

private:
    render::Graphics* mGraphics;
    std::int32_t mShaderMode;
    render::Shader* mShader;
    render::Color mColor;
    float mTint;
    math::Transform3D* mTransform;
    render::Font* mFont;
    std::int32_t mBlendMode;
};

}  // namespace layer
