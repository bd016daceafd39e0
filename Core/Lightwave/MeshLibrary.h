#pragma once
// A binary mesh library (".lib"): one shared index array, one shared vertex
// array in the 2D vertex layout, and named meshes over them, each with a
// texture loaded from the "images/" folder beside the library. A resource of
// the resource manager, named by its path; the animation that names it sets
// the renderer and loads it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Lightwave/Mesh.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/SVertex2D.h"
#include "Core/Resource/Resource.h"

namespace render {
class Render;
}

namespace lightwave {

class MeshLibrary : public resource::Resource {
public:
    // The last line of a library file, in either of its two versions.
    static constexpr std::uint32_t kTrailer2011 = 2011;
    static constexpr std::uint32_t kTrailer2012 = 2012;

    MeshLibrary() = default;
    ~MeshLibrary() override = default;

    ZMResultEnum Release() override;
    // Reads the file of the resource's name and loads its textures. A missing
    // file, a malformed one or a texture that cannot be loaded fail the load and
    // leave nothing behind.
    ZMResultEnum DoLoad() override;
    ZMResultEnum DoUnLoad() override;

    // The arrays, the meshes and the texture names (without images) from the
    // stream. Every count is checked against what remains before anything is
    // allocated; the trailer must be 2011 or 2012.
    ZMResultEnum Read(base::Stream* stream);
    // One image per texture name, then each mesh takes its own.
    ZMResultEnum LoadTextures();

    // The first mesh of that name, in file order; null when none.
    Mesh* FindMesh(const std::string& name);

    void SetRender(render::Render* render) { mRender = render; }
    render::Render* GetRender() const { return mRender; }
    const std::vector<Mesh>& GetMeshes() const { return mMeshes; }
    std::uint32_t GetIndexCount() const { return mIndexCount; }
    const std::uint32_t* GetIndices() const { return mIndices.get(); }
    std::uint32_t GetVertexCount() const { return mVertexCount; }
    const render::SVertex2D* GetVertices() const { return mVertices.get(); }
    const std::map<base::WString, std::unique_ptr<render::ImageHandle>>& GetTextures() const {
        return mTextures;
    }

private:
    void Clear();

    render::Render* mRender = nullptr;
    std::unique_ptr<std::uint32_t[]> mIndices;
    std::uint32_t mIndexCount = 0;
    std::unique_ptr<render::SVertex2D[]> mVertices;
    std::uint32_t mVertexCount = 0;
    std::vector<Mesh> mMeshes;
    std::map<base::WString, std::unique_ptr<render::ImageHandle>> mTextures;
};

}  // namespace lightwave
