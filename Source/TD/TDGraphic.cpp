/*
 * Loads named frame lists from a layered image, or one plain image, and answers lookups by
 * animation and layer name. The constructors differ in who owns the layered image: openFolder
 * keeps it in the graphic, while the atlas constructor borrows it for the call. Both ways end in
 * loadAnimations, which fills the map through setAnimation. Lookups return pointers into that map,
 * so they last until the animation is replaced or the graphic is destroyed.
 */
#include "Source/TD/TDGraphic.h"

#include <algorithm>
#include <vector>

#include "Core/Base/ImageInfo.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/Render.h"
#include "Source/TD/TDResources.h"

// clang-format off
const char* const TDGraphic::kAnimationNames[] = {
    "rotate",
    "f_00", "f_01", "f_02", "f_03", "f_04", "f_05", "f_06", "f_07",
    "f_08", "f_09", "f_10", "f_11", "f_12", "f_13", "f_14", "f_15",
    "blast", "idle", "shot", "pivot", "fire", "s_point", "",
    "base_point", "walk", "walk_up", "death", "special",
};
// clang-format on
const std::size_t TDGraphic::kAnimationCount = sizeof(kAnimationNames) / sizeof(kAnimationNames[0]);

namespace {

const char16_t kDataPrefix[] = u"td/";

}  // namespace

base::WString TDGraphic::dataPath(const std::string& text) {
    return kDataPrefix + base::ToWide(base::ENCODING_UTF8, text);
}

TDGraphic::TDGraphic(const base::WString& path) : mPsdPath(path), mAnimated(true) { openFolder(path); }

// The animated flag follows the psd text, not the outcome of opening it, so a graphic can be
// animated and still hold no animations.
TDGraphic::TDGraphic(const std::string& psd, const std::string& img)
    : mPsdPath(dataPath(psd)), mImagePath(dataPath(img)), mAnimated(!psd.empty()) {
    if (!psd.empty()) openFolder(mPsdPath);
    if (!img.empty()) {
        render::Render* render = TDResources::getRender();
        render::ImageHandle* handle = nullptr;
        // Without a renderer, or when loading fails, the image stays null while its path is still
        // recorded.
        if (render != nullptr && render->LoadImage(mImagePath, nullptr, &handle, nullptr) == RESULT_OK)
            mImage.reset(handle);
    }
}

// The atlas stays the caller's, so mLayeredImage remains null here.
TDGraphic::TDGraphic(file::ImageContainer* image, const base::WString& subFolder)
    : mPsdPath(kDataPrefix + subFolder), mImagePath(kDataPrefix + subFolder), mAnimated(true) {
    loadAnimations(image, subFolder);
}

TDGraphic::~TDGraphic() = default;

void TDGraphic::openFolder(const base::WString& path) {
    file::FileManager* manager = file::FileManager::GetInstance();
    if (manager == nullptr) return;
    mLayeredImage.reset(manager->OpenImageContainer(path));
    if (mLayeredImage != nullptr) loadAnimations(mLayeredImage.get(), base::WString());
}

// Without a renderer the frames still get their names and rectangles, just no images.
void TDGraphic::loadAnimations(file::ImageContainer* image, const base::WString& subFolder) {
    if (image == nullptr) return;
    render::Render* render = TDResources::getRender();
    for (std::size_t i = 0; i < kAnimationCount; ++i) {
        const std::string name = kAnimationNames[i];
        // Widening character by character works because the animation names are plain ASCII.
        const base::WString animation(name.begin(), name.end());
        // With sub-folder "tower", "walk" is looked up as "tower/walk"; at the root it is just
        // "walk".
        const base::WString folder = subFolder.empty() ? animation : subFolder + u"/" + animation;
        std::vector<base::WString> layers;
        image->ListFiles(folder, false, &layers, false);
        TDFrameList frames;
        frames.reserve(layers.size());
        for (const base::WString& layerName : layers) {
            auto frame = std::make_unique<TDFrameEntry>();
            frame->mName = layerName;
            if (const base::ImageInfo* layer = image->FindLayer(layerName))
                frame->mRect = math::Rect(layer->x, layer->y, layer->width, layer->height);
            render::ImageHandle* handle = nullptr;
            if (render != nullptr && render->LoadImage(layerName, image, &handle, nullptr) == RESULT_OK)
                frame->setOwnedImage(std::unique_ptr<render::ImageHandle>(handle));
            // A frame is added even if its layer record or image is missing, so frame indices keep
            // matching the layer list.
            frames.push_back(std::move(frame));
        }
        // An empty list is stored too: after loading, a known name without layers is found with 0
        // frames rather than reported as missing.
        setAnimation(name, std::move(frames));
    }
}

// The old list's frames are destroyed with it, so pointers taken from them must no longer be used.
void TDGraphic::setAnimation(const std::string& name, TDFrameList frames) {
    mAnimations[name] = std::move(frames);
}

const TDFrameList* TDGraphic::findAnimation(const std::string& name) const {
    auto found = mAnimations.find(name);
    return found != mAnimations.end() ? &found->second : nullptr;
}

std::size_t TDGraphic::frameCount(const std::string& name) const {
    const TDFrameList* frames = findAnimation(name);
    return frames != nullptr ? frames->size() : 0;
}

TDFrameEntry* TDGraphic::findFrame(const base::WString& layerName, const std::string& animation) const {
    const TDFrameList* frames = findAnimation(animation);
    if (frames == nullptr) return nullptr;
    for (const auto& frame : *frames) {
        if (frame != nullptr && frame->mName == layerName) return frame.get();
    }
    return nullptr;
}

// The axes are maximised separately: extents of 40 x 10 and 20 x 30 give 40 x 30, a size that no
// single frame needs to have.
math::Point2 TDGraphic::getSize() const {
    math::Point2 size;
    for (const auto& [name, frames] : mAnimations) {
        const math::Point2 extent = framesExtent(frames);
        size.x = std::max(size.x, extent.x);
        size.y = std::max(size.y, extent.y);
    }
    return size;
}
