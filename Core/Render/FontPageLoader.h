#pragma once
#include "Core/Base/Result.h"
#include "Core/Base/String.h"

namespace render {

class ImageHandle;
class Render;

// Loads a font's page image by path with the font's renderer. The renderer's image
// loading (through the resource manager) implements it; the font owns what it gets.
class FontPageLoader {
public:
    virtual ~FontPageLoader() = default;
    // A new handle in *out on success.
    virtual ZMResultEnum LoadPage(Render* render, const base::WString& path, ImageHandle** out) = 0;
};

}  // namespace render
