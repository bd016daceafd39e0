#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Base/Singletone.h"

namespace render {

class ImageHandle;
class ParticleAtlasLoader;
class ParticleEmitter;
class Render;

// The particle effects of the game: one particle file read into the particle
// library, every emitter of it kept as a prototype by name, and the file's static
// atlases as images (index = the library's texture index). Users get independent
// emitter copies by name.
//
// The atlases hold texture resources, so the owner frees them (ReleaseAtlases)
// while the resource manager still exists; the destructor only unloads the
// prototypes.
class ParticleSystem : public base::Singletone<ParticleSystem> {
public:
    ParticleSystem() = default;
    ~ParticleSystem() override;

    // Prefix of the particle file's name and of its atlas names ("td/fx/").
    void SetFolder(const std::string& folder) { mFolder = folder; }
    const std::string& GetFolder() const { return mFolder; }
    // Applied to emitters loaded later: 0 keeps each emitter's own interpolation
    // setting, 1 switches it on, anything else off.
    void SetInterpolationMode(std::int32_t mode) { mInterpolationMode = mode; }
    // Loop mode given to emitters loaded later (0 once, 1 loop, 2 forever).
    void SetLoopMode(std::int32_t mode) { mLoopMode = mode; }
    // How atlas images are loaded (not owned). Without one, by the image loading of
    // the renderer given to LoadFile.
    void SetAtlasLoader(ParticleAtlasLoader* loader) { mAtlasLoader = loader; }

    // Folder + name, tried as it is and then with ".ptc", through the file manager.
    // 1 (logged, nothing loaded) when the file is missing, cannot be opened or read,
    // or the library rejects it. A missing atlas does not fail the load.
    ZMResultEnum LoadFile(const std::string& name, Render* render);
    // The prototypes and atlases of an open library file; a handle <= 0 does nothing.
    void LoadEmitters(std::int32_t file, Render* render);
    // Loads the emitters of the folder at `path` (relative to the library's current
    // folder; "" for the root) and of its subfolders, depth first. An emitter name met
    // again replaces the earlier prototype, which is unloaded.
    void ScanFolder(std::int32_t file, const std::string& path);

    // A new copy of the prototype of that name, owned by the caller; null when there
    // is none.
    ParticleEmitter* CreateEmitter(const std::string& name);
    // Frees the atlas images; the list is empty after.
    void ReleaseAtlases();

    // Null for an index out of range and for an atlas that failed to load.
    const ImageHandle* GetAtlas(std::int32_t index) const;
    std::size_t GetAtlasCount() const { return mAtlases.size(); }
    const std::map<std::string, ParticleEmitter*>& GetPrototypes() const { return mPrototypes; }

private:
    std::string mFolder;
    std::map<std::string, ParticleEmitter*> mPrototypes;
    std::vector<ImageHandle*> mAtlases;
    std::int32_t mInterpolationMode = 1;
    std::int32_t mLoopMode = 0;
    ParticleAtlasLoader* mAtlasLoader = nullptr;
};

}  // namespace render
