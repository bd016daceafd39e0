/*
 * Turns a named image into a device texture, or into a handle on another texture when the image is
 * a layer inside an atlas. DoLoad picks the source: with a container set, it finds the layer,
 * copies its description, then takes the atlas parent or decodes; otherwise it decodes the file of
 * its own name. Decoding needs the renderer to be set first. The reference count lives in the
 * manager's cache, where AddRef and ReleaseRef look it up by name.
 */
#include "Core/Resource/ResourceTexture.h"

#include <cmath>
#include <memory>

#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ImageLoader.h"
#include "Core/Render/Render.h"
#include "Core/Render/Texture.h"
#include "Core/Resource/ResourceManager.h"

namespace resource {

namespace {

// The text from the last "." on, unless a separator follows it.
base::WString OwnExtension(const base::WString& path) {
    const std::size_t dot = path.rfind(u'.');
    if (dot == base::WString::npos) return base::WString();
    // In "ui/a.b/icon" the last dot is at 4 and a slash follows it, so the result is empty instead
    // of ".b/icon".
    if (path.find_first_of(u"/\\", dot) != base::WString::npos) return base::WString();
    return path.substr(dot);
}

// Layer rectangles are in layout pixels (scaled), while a layer's raw pixels
// keep their own size: the decoder must read the stream at that size, or a
// halved layout would shear the image.
base::ImageInfo AtPixelSize(const base::ImageInfo& info) {
    base::ImageInfo pixels(info);
    // A layer 100 wide in the layout at scale 0.5 has 100 / 0.5 = 200 raw pixels across. Rounding
    // removes the fraction a float division can leave, and a scale of 0 or less is left out so
    // that the division stays meaningful.
    if (info.raw && info.scale > 0.0f && info.scale != 1.0f) {
        pixels.width = std::round(info.width / info.scale);
        pixels.height = std::round(info.height / info.scale);
    }
    return pixels;
}

}  // namespace

ResourceTexture::~ResourceTexture() {
    delete mTexture;  // already gone when the manager unloaded it first
    mNameInContainer.clear();
    mAtlasParent.Reset();
}

ZMResultEnum ResourceTexture::Release() {
    return ResourceManager::GetInstance()->Release<ResourceTexture>(this);
}

ZMResultEnum ResourceTexture::DoLoad() {
    // A layer list can name a layer as its own atlas (or make two layers each
    // other's): loading must not recurse without end.
    if (mLoading) {
        ZM_LOG(u"Texture '%s' is its own atlas, directly or through other layers; it is not loaded\n",
               GetName());
        return RESULT_FAIL;
    }
    // Each path from here on must reach the reset at the end: an early return would leave the flag
    // set, and every later load would be refused as a loop.
    mLoading = true;
    ZMResultEnum result = RESULT_FAIL;
    std::uint32_t index = 0;
    if (mContainer != nullptr) {
        std::unique_ptr<file::ImageFileInfo> layer(
            mContainer->GetImageFileInfo(mNameInContainer, file::kImageExtensions, 6, &index));
        if (layer != nullptr) {
            // The copy must come before the branch: atlas, atlasPath and the size and scale that
            // AtPixelSize reads all arrive with it.
            static_cast<base::ImageInfo&>(*this) = static_cast<const base::ImageInfo&>(*layer);
            result = atlas ? LoadAtlasParent() : Decode(*layer, index, /*layer=*/true);
        }
    } else if (file::FileManager* manager = file::FileManager::GetInstance()) {
        std::unique_ptr<file::FileInfo> plain(
            manager->GetFileInfo(GetName(), file::kImageExtensions, 6, &index));
        if (plain != nullptr) result = Decode(*plain, index, /*layer=*/false);
    }
    mLoading = false;
    return result;
}

ZMResultEnum ResourceTexture::LoadAtlasParent() {
    ResourceManager* manager = ResourceManager::GetInstance();
    if (manager == nullptr) return RESULT_FAIL;
    mAtlasParent = manager->Get<ResourceTexture>(atlasPath);
    ResourceTexture* parent = mAtlasParent.Get();
    // A handle on itself would keep the texture's count from ever reaching 0, so it is dropped
    // before failing.
    if (parent == nullptr || parent == this) {
        if (parent == this) ZM_LOG(u"Texture '%s' names itself as its atlas; it is not loaded\n", GetName());
        mAtlasParent.Reset();
        return RESULT_FAIL;
    }
    // Must precede Load: a parent that Get has just made has no renderer, and Decode fails without
    // one.
    parent->mRender = mRender;
    if (!parent->IsLoaded()) {
        const ZMResultEnum result = parent->Load();
        if (result != RESULT_OK) {
            mAtlasParent.Reset();
            return result;
        }
    }
    return RESULT_OK;
}

ZMResultEnum ResourceTexture::Decode(const file::FileInfo& found, std::uint32_t extensionIndex, bool layer) {
    if (found.GetOwner() == nullptr || mRender == nullptr) return RESULT_FAIL;
    std::unique_ptr<base::Stream> stream(found.GetOwner()->OpenStream(found.GetPath()));
    if (stream == nullptr) return RESULT_FAIL;
    // Index 0 means the name was found as it is, so the extension comes from the path: "icon.png"
    // gives ".png". Indexes 1 to 5 mean a table entry was tried on the name: "icon" found at index
    // 1 gives ".dds".
    const base::WString extension = extensionIndex != 0 && extensionIndex < 6
                                        ? base::WString(file::kImageExtensions[extensionIndex])
                                        : OwnExtension(found.GetPath());
    render::ImageLoader* loader = render::ImageLoader::GetInstance();
    if (loader == nullptr) return RESULT_FAIL;
    const base::ImageInfo decodeInfo = AtPixelSize(*this);
    std::unique_ptr<render::ImageData> image(
        loader->CreateImageData(stream.get(), extension, layer ? &decodeInfo : nullptr));
    if (image == nullptr) return RESULT_FAIL;
    // A layer keeps the size from its description, which may be scaled; a plain file's size is
    // known only once it is decoded.
    if (!layer) {
        width = static_cast<float>(image->GetWidth());
        height = static_cast<float>(image->GetHeight());
    }
    render::Texture* texture = nullptr;
    ZMResultEnum result = mRender->CreateTexture(&texture);
    if (result != RESULT_OK) {
        // Covers a texture handed out along with a failure code; deleting null does nothing.
        delete texture;
        return result;
    }
    if (texture == nullptr) return RESULT_FAIL;
    result = texture->Create(image.get());
    if (result != RESULT_OK) {
        delete texture;
        return result;
    }
    // The old texture goes only when the new one is complete, so any failure above leaves mTexture
    // as it was.
    delete mTexture;
    mTexture = texture;
    return RESULT_OK;
}

ZMResultEnum ResourceTexture::DoUnLoad() {
    delete mTexture;
    mTexture = nullptr;
    return RESULT_OK;
}

std::int32_t* ResourceTexture::FindCount() {
    ResourceManager* manager = ResourceManager::GetInstance();
    if (manager == nullptr) return nullptr;
    CacheMap<ResourceTexture>& map = manager->GetMap<ResourceTexture>();
    auto found = map.find(GetName());
    // The object is compared as well as the name, because a texture that has left the cache may
    // find another one under its name and must not touch that one's count.
    return found != map.end() && found->second.object == this ? found->second.count : nullptr;
}

void ResourceTexture::AddRef() {
    if (std::int32_t* count = FindCount()) ++*count;
}

void ResourceTexture::ReleaseRef() {
    std::int32_t* count = FindCount();
    // Release may delete both this object and the count, so nothing here may use either
    // afterwards.
    if (count != nullptr && --*count <= 0) Release();
}

bool ResourceTexture::GetAtlasRect(float* uOrigin, float* vOrigin, float* uSpan, float* vSpan) const {
    // The four outputs stay unwritten in this case, so the caller must test the result before
    // reading them.
    if (!atlas) return false;
    *uOrigin = u;
    *vOrigin = v;
    *uSpan = uWidth;
    *vSpan = vHeight;
    return true;
}

// Follows the parent handles up to the texture that was really decoded. A texture without a parent
// returns its own, which is null while it is unloaded.
render::Texture* ResourceTexture::GetRootTexture() {
    ResourceTexture* texture = this;
    // Atlas chains are one step deep in practice; the bound only guards a
    // chain that a damaged layer list might loop.
    for (int step = 0; step < 64 && texture->mAtlasParent.Get() != nullptr; ++step) {
        texture = texture->mAtlasParent.Get();
    }
    return texture->mTexture;
}

}  // namespace resource
