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
        mRender->UnregisterTexture(this);
    }
}

ZMResultEnum Texture::Create(ImageData*) { return RESULT_FAIL; }

}  // namespace render
