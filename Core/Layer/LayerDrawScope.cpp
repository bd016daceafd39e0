#include "Core/Layer/LayerDrawScope.h"

#include "Core/Layer/Layer.h"
#include "Core/Render/BlendMode.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/GraphicsShaders.h"

namespace layer {

LayerDrawScope::LayerDrawScope(render::Graphics* graphics, Layer* layer, Kind kind)
    : mGraphics(graphics),
      mShaderMode(graphics->mShaderMode),
      mShader(graphics->mShader),
      mColor(graphics->mColor),
      mTint(graphics->mTint),
      mTransform(graphics->mTransform),
      mFont(graphics->mFont),
      mBlendMode(graphics->mState.blendMode) {
    // The layer's matrix outlives the draw: it is the node's own cache.
    graphics->mTransform = const_cast<math::Transform3D*>(&layer->GetTransform());
    const render::Color& c = layer->mColor;
    graphics->mColor = render::Color(c.r, c.g, c.b, layer->GetEffectiveAlpha());
    if (layer->mTinted) {
        (void)graphics->SetShaderMode(render::Graphics::SHADER_TINT);
        graphics->mTint = layer->mTint;
    } else {
        (void)graphics->SetShaderMode(render::Graphics::SHADER_MULTIPLY);
    }
    const bool additive = kind != KIND_PARTICLES && layer->mAdditive;
    graphics->mState.blendMode = additive ? render::BLEND_ADDITIVE : render::BLEND_ALPHA;
    graphics->mStateDirty = 1;
}

LayerDrawScope::~LayerDrawScope() {
    render::Graphics* g = mGraphics;
    if (mShaderMode == render::Graphics::SHADER_NONE) {
        g->mShaderMode = render::Graphics::SHADER_NONE;
        render::Shader* shader = mShader;
        render::GraphicsShaders* shaders = render::GraphicsShaders::Get();
        if (!shader && shaders) {
            (void)shaders->GetShaderTexturedMult(g->mRender, &shader);
        }
        g->mShader = shader;
    } else {
        (void)g->SetShaderMode(mShaderMode);
    }
    g->mTint = mTint;
    g->mColor = mColor;
    g->mTransform = mTransform;
    // Restored even when none was set, so the context never keeps a layer's font.
    g->mFont = mFont;
    // Restored too: later draws of the frame must not inherit an additive blend.
    if (g->mState.blendMode != mBlendMode) {
        g->mState.blendMode = mBlendMode;
        g->mStateDirty = 1;
    }
}

}  // namespace layer
