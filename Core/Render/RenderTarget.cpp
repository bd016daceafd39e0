/*
 * Makes a drawable target of a texture: the image handle takes it over, and its renderer supplies
 * the projection and GetRender's answer.
 */
#include "Core/Render/RenderTarget.h"

#include "Core/Render/Render.h"
#include "Core/Render/Texture.h"

namespace render {

RenderTarget::RenderTarget(Texture* texture, bool ortho) {
    BindOwnedTexture(texture);
    // Without a texture or a renderer the projection keeps its identity default.
    if (ortho && texture && texture->GetRender()) {
        texture->GetRender()->MakeOrtho(static_cast<float>(texture->GetWidth()),
                                        static_cast<float>(texture->GetHeight()), false, &mProjection);
    }
}

Render* RenderTarget::GetRender() const {
    Texture* texture = GetRootTexture();
    return texture ? texture->GetRender() : nullptr;
}

}  // namespace render
