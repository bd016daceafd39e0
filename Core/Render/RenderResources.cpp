// The renderer's operations over textures and shaders: images through the
// texture resource cache, render targets and the built-in shader pairs. Images
// load through the resource manager, whose texture resource makes renderer
// textures: the two live in one library.
#include "Core/Base/ImageInfo.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/Render.h"
#include "Core/Render/RenderTarget.h"
#include "Core/Render/Shader.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/ShaderTextured.h"
#include "Core/Render/Texture.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"

namespace render {

// Images are cached by path: the manager hands back the texture resource for that path, and each
// successful call wraps it in a new ImageHandle. On failure neither out nor info is written, so
// callers must go by the result.
ZMResultEnum Render::LoadImage(const base::WString& name, file::ImageContainer* container, ImageHandle** out,
                               base::ImageInfo* info) {
    // The two parts are joined as they stand with no separator added, so a real path of "ui/" and
    // the name "a.png" give "ui/a.png".
    const base::WString path = container ? container->GetRealPath() + name : name;
    resource::ResourceManager* manager = resource::ResourceManager::GetInstance();
    if (!manager) {
        return RESULT_FAIL;
    }
    base::SharedRef<resource::ResourceTexture> texture = manager->Get<resource::ResourceTexture>(path);
    if (!texture.Get()) {
        return RESULT_FAIL;
    }
    // The renderer and any container are set before Load so that it can use them; a texture
    // already loaded gets them again.
    texture->SetRender(this);
    if (container) {
        texture->SetContainer(container, name);
    }
    if (!texture->IsLoaded() && texture->Load() != RESULT_OK) {
        return RESULT_FAIL;
    }
    auto* handle = new ImageHandle();
    handle->Bind(texture.Get());
    if (info) {
        *info = static_cast<const base::ImageInfo&>(*texture.Get());
    }
    *out = handle;
    return RESULT_OK;
}

ZMResultEnum Render::CreateRenderTarget(std::uint32_t width, std::uint32_t height, RenderTarget** out,
                                        bool ortho) {
    Texture* texture = nullptr;
    ZMResultEnum result = CreateTexture(&texture);
    if (result != RESULT_OK) {
        return result;
    }
    result = texture->CreateRenderTarget(width, height);
    if (result != RESULT_OK) {
        // No RenderTarget has taken the texture yet, so it must be deleted here.
        delete texture;
        return result;
    }
    *out = new RenderTarget(texture, ortho);
    return RESULT_OK;
}

void Render::GetShaderTexturedMult(base::SharedRef<Shader>* out) {
    *out = base::SharedRef<Shader>(mShaderTexturedMult);
}

void Render::GetShaderTexturedTint(base::SharedRef<Shader>* out) {
    *out = base::SharedRef<Shader>(mShaderTexturedTint);
}

// Building stops at the first failure: if the tint pair fails, the geometry and mult shaders stay
// in place and mShaderTexturedTint stays null. Releasing first keeps a second call from leaking
// the old set.
ZMResultEnum Render::CreateBuiltInShaders() {
    ReleaseBuiltInShaders();
    ShaderImpl* impl = nullptr;
    ZMResultEnum result = CreateShaderGeom(&impl);
    if (result != RESULT_OK) {
        return result;
    }
    mShaderGeom = new Shader();
    mShaderGeom->AdoptBuiltIn(this, impl);

    // The previous implementation now belongs to mShaderGeom, so the pointer is cleared before it
    // is reused.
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
    // The pointer is taken by reference so that the member itself becomes null, which makes a
    // repeated release do nothing.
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
