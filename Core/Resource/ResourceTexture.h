#pragma once
// The cached, counted texture behind every drawn image. Its image is a plain
// file found by name (tried as it is, then ".dds", ".jpg", ".gif", ".png",
// ".tga") or a layer of a layered image. A layer inside an atlas makes no
// device texture: it holds a handle on the atlas's texture resource.
//
// The description part is the layer's description for a container image; for
// a plain file it keeps its defaults except that width and height become the
// decoded size.
//
// The renderer and this resource need each other (the renderer's image loading
// makes texture resources, whose load makes renderer textures): both are in
// one library, and the device side is reached only through render::Render and
// render::Texture. Image handles see it as a render::ImageResource, whose
// references are the cache's counted references.
#include "Core/Base/ImageInfo.h"
#include "Core/Base/SharedRef.h"
#include "Core/Render/ImageResource.h"
#include "Core/Resource/Resource.h"

namespace file {
class FileInfo;
class ImageContainer;
}  // namespace file

namespace render {
class Render;
}  // namespace render

namespace resource {

class ResourceTexture : public Resource, public base::ImageInfo, public render::ImageResource {
public:
    ResourceTexture() = default;
    ~ResourceTexture() override;

    ZMResultEnum Release() override;
    // Every failure is a result code; the texture then stays unloaded.
    ZMResultEnum DoLoad() override;
    // Deletes the device texture; the atlas parent stays held.
    ZMResultEnum DoUnLoad() override;

    // The device texture at the root of the atlas chain.
    render::Texture* GetRootTexture() override;

    // One more or one less counted reference, as a handle from the manager
    // holds; the last one gives the texture back to the manager. Nothing for a
    // texture that is not in the cache.
    void AddRef() override;
    void ReleaseRef() override;
    // The description's size and, for an atlas layer, its rectangle in the atlas.
    float GetPixelWidth() const override { return width; }
    float GetPixelHeight() const override { return height; }
    bool GetAtlasRect(float* uOrigin, float* vOrigin, float* uSpan, float* vSpan) const override;

    // Must be set before loading.
    void SetRender(render::Render* render) { mRender = render; }
    // The image is the layer `name` of the container (not owned), which must
    // live while the texture loads.
    void SetContainer(file::ImageContainer* container, const base::WString& name) {
        mContainer = container;
        mNameInContainer = name;
    }

    render::Render* GetRender() const { return mRender; }
    render::Texture* GetTexture() const { return mTexture; }
    ResourceTexture* GetAtlasParent() const { return mAtlasParent.Get(); }
    file::ImageContainer* GetContainer() const { return mContainer; }
    const base::WString& GetNameInContainer() const { return mNameInContainer; }

private:
    std::int32_t* FindCount();
    ZMResultEnum LoadAtlasParent();
    ZMResultEnum Decode(const file::FileInfo& file, std::uint32_t extensionIndex, bool layer);

    base::SharedRef<ResourceTexture> mAtlasParent;
    render::Render* mRender = nullptr;
    render::Texture* mTexture = nullptr;
    file::ImageContainer* mContainer = nullptr;
    base::WString mNameInContainer;
    bool mLoading = false;
};

}  // namespace resource
