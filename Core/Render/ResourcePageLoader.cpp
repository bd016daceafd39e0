#include "Core/Render/ResourcePageLoader.h"

#include "Core/Render/ImageHandle.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"

namespace render {

ZMResultEnum ResourcePageLoader::LoadPage(Render* render, const base::WString& path, ImageHandle** out) {
    resource::ResourceManager* manager = resource::ResourceManager::GetInstance();
    if (!manager || !render) {
        return RESULT_FAIL;
    }
    base::SharedRef<resource::ResourceTexture> texture = manager->Get<resource::ResourceTexture>(path);
    if (!texture.Get()) {
        return RESULT_FAIL;
    }
    if (!texture->IsLoaded()) {
        texture->SetRender(render);
        const ZMResultEnum result = texture->Load();
        if (result != RESULT_OK) {
            return result;
        }
    }
    auto* handle = new ImageHandle();
    handle->Bind(texture.Get());
    *out = handle;
    return RESULT_OK;
}

ResourcePageLoader* ResourcePageLoader::Instance() {
    static ResourcePageLoader loader;
    return &loader;
}

}  // namespace render
