#pragma once
// A graphic: a layered-image folder whose sub-folders are named animations,
// each a list of frames in the layered image's layer order, or a single image
// (data-sheet rows that give only an "img"). Graphics live in the graphics
// cache (TDResources); their frames belong to them and are shared: whoever
// takes a frame neither deletes it nor keeps its transform.
//
// Layer names are matched exactly as the layer list writes them, and layer-list
// folders are listed by lower-case folder names, so every layer the game looks
// up is named in lower case in the data.
#include <map>
#include <memory>
#include <string>

#include "Core/Base/String.h"
#include "Core/Render/Point2.h"
#include "Source/TD/TDFrameEntry.h"

namespace file {
class ImageContainer;
}
namespace render {
class ImageHandle;
}

class TDGraphic {
public:
    // Animation names the graphic loads, in loading order; "" is the default
    // animation (the layers directly in the graphic's own folder).
    static const char* const kAnimationNames[];
    static const std::size_t kAnimationCount;

    // The layered image at the path (a folder with a layer list or a Photoshop
    // file); psd path = the path. A path that opens nothing gives no animations.
    explicit TDGraphic(const base::WString& path);
    // A data-sheet row's "psd" and "img" texts (UTF-8): psd path "td/" + psd,
    // image path "td/" + img; the layered image is opened when psd is not
    // empty, the single image loaded when img is not empty.
    TDGraphic(const std::string& psd, const std::string& img);
    // One sub-folder of an atlas that is open already (not kept): psd path and
    // image path "td/" + the sub-folder name.
    TDGraphic(file::ImageContainer* image, const base::WString& subFolder);
    ~TDGraphic();

    // "td/" + the UTF-8 text, the way sheet rows name graphics and images.
    static base::WString dataPath(const std::string& text);

    TDGraphic(const TDGraphic&) = delete;
    TDGraphic& operator=(const TDGraphic&) = delete;

    // Opens and keeps the layered image; when it exists, loads the animations of its root.
    void openFolder(const base::WString& path);
    // Every known animation from the sub-folder (empty: the root) of the image.
    // A Photoshop file lists no layers, so its animations are empty.
    void loadAnimations(file::ImageContainer* image, const base::WString& subFolder);
    // Replaces the animation of that name.
    void setAnimation(const std::string& name, TDFrameList frames);

    // The animation's frames; null when the graphic has no animation of that name.
    const TDFrameList* findAnimation(const std::string& name) const;
    // The number of frames of the animation (0 when it has none).
    std::size_t frameCount(const std::string& name) const;
    // The first frame of the animation named exactly so; null when the
    // animation or the frame is missing.
    TDFrameEntry* findFrame(const base::WString& layerName, const std::string& animation) const;
    // Largest right and bottom edge over every frame of every animation, from (0, 0).
    math::Point2 getSize() const;

    const base::WString& getPsdPath() const { return mPsdPath; }
    const base::WString& getImagePath() const { return mImagePath; }
    render::ImageHandle* getImage() const { return mImage.get(); }
    bool isAnimated() const { return mAnimated; }
    const std::map<std::string, TDFrameList>& getAnimations() const { return mAnimations; }

private:
    base::WString mPsdPath;
    base::WString mImagePath;
    std::unique_ptr<render::ImageHandle> mImage;
    bool mAnimated = false;
    // Kept only when the graphic opened it itself; closed after the frames, which
    // hold texture references loaded from it.
    std::unique_ptr<file::ImageContainer> mLayeredImage;
    std::map<std::string, TDFrameList> mAnimations;
};
