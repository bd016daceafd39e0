#pragma once
// The static picture of a level: one frame per top-level layer of the level's
// layered image, one frame per building spot ("#0", "#1", ... in spot order,
// depth -1) and the spots' bonus icons ("##"). The world drawing copies these
// frames every frame; clicks pick spots through them.
//
// Spot frames point at the level's TDBuildSpot records and the spots' icon
// lists point at frames here: replace the scene and the spots together.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/String.h"
#include "Source/TD/TDFrameEntry.h"

class TDBuildSpot;
namespace file {
class ImageContainer;
}
namespace render {
class ImageHandle;
}

class TDLevelScene {
public:
    // Receives the level's layered image while it is open (the ambient effects
    // read their own layers from it).
    using LayeredImageHook = std::function<void(file::ImageContainer&)>;
    // Whether the current profile bought the spot whose frame has this name.
    using SpotOwnedQuery = std::function<bool(const base::WString&)>;

    // Takes the three spot images, then the layers (loadLayers) of `path`.
    explicit TDLevelScene(const std::string& path, const LayeredImageHook& onLayeredImage = {});
    ~TDLevelScene();

    TDLevelScene(const TDLevelScene&) = delete;
    TDLevelScene& operator=(const TDLevelScene&) = delete;

    // A frame per top-level layer of the layered image in the folder of `path`
    // (a UTF-8 path of a file inside it), each owning its image, with the
    // layer's rectangle, name and index as depth, and its bottom edge as sort
    // key; then every frame sorted by depth. A path without a folder or an image
    // that does not open adds no frames.
    void loadLayers(const std::string& path, const LayeredImageHook& onLayeredImage = {});

    // Frames for the spots, in spot order, then every frame sorted by depth
    // (stable). A spot the profile owns shows image 0 and is opened; the others
    // show the image of their type. Under each spot, in a row 33 apart centred
    // 25 below its centre: the range icon (radius_mult < 1 or > 1), the damage
    // icon (damage_mult < 1 or > 1) and the income icon (income_mult not 1).
    // Icons sort after every layer, so the "$" and "^" overlays never cover them.
    void addSpotFrames(const std::vector<std::unique_ptr<TDBuildSpot>>& spots,
                       const SpotOwnedQuery& isSpotOwned);

    // The first visible spot frame, in spot order, whose centre lies at most 40
    // from the point; null when none does.
    TDFrameEntry* pickSpot(int x, int y) const;

    // Images 0, 1 and 2 ("spots/s", "spots/g", "spots/p" of the graphic
    // "td/spots"); null when the graphic or the layer is missing, or for another type.
    render::ImageHandle* getSpotImage(std::int32_t type) const;

    const TDFrameList& getFrames() const { return mFrames; }
    const std::vector<TDFrameEntry*>& getSpotFrames() const { return mSpotFrames; }

private:
    void addIcons(TDBuildSpot& spot, const TDFrameEntry& spotFrame);
    render::ImageHandle* incomeIcon();

    std::array<render::ImageHandle*, 3> mSpotImages{};
    // One image for every spot's income icon; the icon frames only borrow it, so
    // it is declared before the frames and goes after them.
    std::unique_ptr<render::ImageHandle> mIncomeIcon;
    bool mIncomeIconTried = false;
    TDFrameList mFrames;
    std::vector<TDFrameEntry*> mSpotFrames;
};
