#pragma once
#include "Core/Base/Result.h"
#include "Core/Base/String.h"

namespace render {

class ImageHandle;
class Render;

// Loads one atlas image of the particle file by path with the given renderer. The
// renderer's image loading (through the texture resource cache) implements it; the
// particle system owns what it gets.
class ParticleAtlasLoader {
public:
    virtual ~ParticleAtlasLoader() = default;
    // A new handle in *out on success.
    virtual ZMResultEnum LoadAtlas(Render* render, const base::WString& path, ImageHandle** out) = 0;
};

}  // namespace render
