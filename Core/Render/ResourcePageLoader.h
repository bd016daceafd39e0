#pragma once
#include "Core/Render/FontPageLoader.h"

namespace render {

// Page images through the font's renderer's image loading (texture resources of the
// resource manager, so a page shared by several fonts is one texture). What a font
// uses unless it is given another loader.
class ResourcePageLoader : public FontPageLoader {
public:
    ZMResultEnum LoadPage(Render* render, const base::WString& path, ImageHandle** out) override;

    static ResourcePageLoader* Instance();
};

}  // namespace render
