/*
 * Keeps a texture in its renderer's registry while it lives, and makes creation, locking and hit
 * testing fail unless a subclass overrides them.
 */
#include "Core/Render/Texture.h"

#include "Core/Render/Render.h"

namespace render {

Texture::Texture(Render* render) : mRender(render) {
    if (mRender) {
        mRender->RegisterTexture(this);
    }
}

Texture::~Texture() {
    if (mRender) {
        // The raw pointer is used again here, so the renderer must outlive its textures.
        mRender->UnregisterTexture(this);
    }
}

ZMResultEnum Texture::Create(ImageData*) { return RESULT_FAIL; }
ZMResultEnum Texture::CreateRenderTarget(std::uint32_t, std::uint32_t) { return RESULT_FAIL; }
ZMResultEnum Texture::CreateDynamic(std::uint32_t, std::uint32_t) { return RESULT_FAIL; }
bool Texture::HitTest(std::int32_t, std::int32_t) { return false; }
ZMResultEnum Texture::Lock(std::uint32_t*, std::uint32_t*, void**) { return RESULT_FAIL; }
ZMResultEnum Texture::Unlock() { return RESULT_FAIL; }

}  // namespace render
