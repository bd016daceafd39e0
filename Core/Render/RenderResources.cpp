// The renderer's operations over textures and shaders: render targets and the
// built-in shader pairs.
#include "Core/Render/Render.h"
#include "Core/Render/RenderTarget.h"
#include "Core/Render/Shader.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/ShaderTextured.h"
#include "Core/Render/Texture.h"

namespace render {

ZMResultEnum Render::CreateRenderTarget(std::uint32_t width, std::uint32_t height, RenderTarget** out,
                                        bool ortho) {
    Texture* texture = nullptr;
    ZMResultEnum result = CreateTexture(&texture);
    if (result != RESULT_OK) {
        return result;
    }
    result = texture->CreateRenderTarget(width, height);
    if (result != RESULT_OK) {
        delete texture;
        return result;
    }
    *out = new RenderTarget(texture, ortho);
    return RESULT_OK;
}

ZMResultEnum Render::CreateBuiltInShaders() {
    ReleaseBuiltInShaders();
    ShaderImpl* impl = nullptr;
    ZMResultEnum result = CreateShaderGeom(&impl);
    if (result != RESULT_OK) {
        return result;
    }
    mShaderGeom = new Shader();
    mShaderGeom->AdoptBuiltIn(this, impl);

    impl = nullptr;
    result = CreateShaderTexturedMult(&impl);
    if (result != RESULT_OK) {
        return result;
    }
    mShaderTexturedMult = new ShaderTextured();
    mShaderTexturedMult->AdoptBuiltIn(this, impl);

    impl = nullptr;
    result = CreateShaderTexturedTint(&impl);
    if (result != RESULT_OK) {
        return result;
    }
    mShaderTexturedTint = new ShaderTextured();
    mShaderTexturedTint->AdoptBuiltIn(this, impl);
    return RESULT_OK;
}

void Render::ReleaseBuiltInShaders() {
    auto release = [](auto*& shader) {
        if (shader) {
            shader->UnLoad();
            delete shader;
            shader = nullptr;
        }
    };
    release(mShaderGeom);
    release(mShaderTexturedMult);
    release(mShaderTexturedTint);
}

}  // namespace render
