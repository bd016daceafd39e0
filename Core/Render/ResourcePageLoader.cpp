/*
 * Turns a font page request into a plain LoadImage call with no container and no image info,
 * through one shared loader object.
 */
#include "Core/Render/ResourcePageLoader.h"

#include "Core/Render/Render.h"

namespace render {

ZMResultEnum ResourcePageLoader::LoadPage(Render* render, const base::WString& path, ImageHandle** out) {
    if (!render) {
        return RESULT_FAIL;
    }
    return render->LoadImage(path, nullptr, out, nullptr);
}

ResourcePageLoader* ResourcePageLoader::Instance() {
    static ResourcePageLoader loader;
    return &loader;
}

}  // namespace render
