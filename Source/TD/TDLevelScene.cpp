/*
 * Builds the list of frames that make up a level's picture: scene layers first, then build spots
 * with their bonus icons. The constructor looks up the spot images and loads the layers;
 * addSpotFrames comes later, adds to the same list and sorts it again. mFrames owns the frames,
 * while mSpotFrames and the spots' icon lists hold plain pointers into it. These survive sorting
 * because it moves the owning pointers, not the frames. pickSpot then searches the spot frames for
 * a click.
 */
#include "Source/TD/TDLevelScene.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/Path.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/Render.h"
#include "Source/TD/TDBuildSpot.h"
#include "Source/TD/TDGraphic.h"
#include "Source/TD/TDResources.h"

namespace {

// Distance between the centres of neighbouring icons.
constexpr float kIconSpacing = 33.0f;
// Clicks are matched by distance from the spot's centre, whatever the size of its image.
constexpr float kPickRadius = 40.0f;
// Above every layer index a layered image can have.
constexpr std::int32_t kIconDepth = INT32_MAX;

float truncated(float v) { return std::trunc(v); }

}  // namespace

TDLevelScene::TDLevelScene(const std::string& path, const LayeredImageHook& onLayeredImage) {
    if (const TDGraphic* spots = TDResources::GetInstance()->findGraphic(u"td/spots")) {
        // The order is the spot type: index 0, 1 or 2 picks the image.
        const char16_t* names[] = {u"spots/s", u"spots/g", u"spots/p"};
        for (std::size_t i = 0; i < mSpotImages.size(); ++i) {
            const TDFrameEntry* frame = spots->findFrame(names[i], "");
            mSpotImages[i] = frame != nullptr ? frame->getImage() : nullptr;
        }
    }
    loadLayers(path, onLayeredImage);
}

TDLevelScene::~TDLevelScene() = default;

// A path without a folder, or an image that cannot be opened, leaves the scene without layers, and
// the hook is not called.
void TDLevelScene::loadLayers(const std::string& path, const LayeredImageHook& onLayeredImage) {
    base::WString folder = file::GetFolderWithoutDrive(base::ToWide(base::ENCODING_UTF8, path));
    // This also guards the removal below, which must not run on an empty string.
    if (folder.empty()) return;
    folder.pop_back();  // the separator
    file::FileManager* manager = file::FileManager::GetInstance();
    std::unique_ptr<file::ImageContainer> image(manager != nullptr ? manager->OpenImageContainer(folder)
                                                                   : nullptr);
    if (image == nullptr) return;
    std::vector<base::WString> names;
    image->ListFiles(base::WString(), false, &names, false);
    for (const base::WString& name : names) {
        std::unique_ptr<TDFrameEntry> frame = createFrameEntry(name, image.get());
        // The key is the bottom edge: a layer at y 100 with height 40 gets 140.
        frame->mSortKey = frame->mRect.y + frame->mRect.height;
        mFrames.push_back(std::move(frame));
    }
    // The image is closed right after this call, so the hook must finish with it before returning.
    if (onLayeredImage) onLayeredImage(*image);
    image.reset();
    // Stable, so frames that compare equal keep the order of the layer list.
    std::stable_sort(mFrames.begin(), mFrames.end(), compareFrameDepth);
}

render::ImageHandle* TDLevelScene::getSpotImage(std::int32_t type) const {
    if (type < 0 || type >= static_cast<std::int32_t>(mSpotImages.size())) return nullptr;
    return mSpotImages[static_cast<std::size_t>(type)];
}

render::ImageHandle* TDLevelScene::incomeIcon() {
    if (!mIncomeIconTried) {
        // Set before the attempt, so a failed load is not repeated for later spots.
        mIncomeIconTried = true;
        render::ImageHandle* handle = nullptr;
        render::Render* render = TDResources::getRender();
        if (render != nullptr && render->LoadImage(u"td/data/context/small_icons/income", nullptr, &handle,
                                                   nullptr) == RESULT_OK) {
            mIncomeIcon.reset(handle);
        } else {
            // Frees whatever handle a failed load may have left; deleting null does nothing.
            delete handle;
        }
    }
    return mIncomeIcon.get();
}

// The names "#0", "#1" and so on follow the spot's index and are the keys the ownership query
// receives, so reordering spots changes which ones count as owned.
void TDLevelScene::addSpotFrames(const std::vector<std::unique_ptr<TDBuildSpot>>& spots,
                                 const SpotOwnedQuery& isSpotOwned) {
    for (std::size_t i = 0; i < spots.size(); ++i) {
        TDBuildSpot& spot = *spots[i];
        auto frame = std::make_unique<TDFrameEntry>();
        frame->mName = u"#" + base::ToWide(base::ENCODING_UTF8, std::to_string(i));
        frame->mDepth = -1;
        render::ImageHandle* image = nullptr;
        if (isSpotOwned && isSpotOwned(frame->mName)) {
            // An owned spot is opened and shown with the image of type 0, whatever type the level
            // file gave it.
            spot.mOpen = true;
            image = getSpotImage(0);
        } else {
            image = getSpotImage(spot.mType);
        }
        frame->setImage(image);
        const float width = image != nullptr ? static_cast<float>(image->GetWidth()) : 0.0f;
        const float height = image != nullptr ? static_cast<float>(image->GetHeight()) : 0.0f;
        // The corner is cut to whole units: centre 300 with width 45 gives 277.5, stored as 277.
        // Without an image the rectangle is empty and lies at the truncated centre.
        frame->mRect =
            math::Rect(truncated(spot.mX - width * 0.5f), truncated(spot.mY - height * 0.5f), width, height);
        frame->mSpot = &spot;
        mSpotFrames.push_back(frame.get());
        mFrames.push_back(std::move(frame));
        // The local pointer was emptied by the move above, so the frame is reached through the
        // spot list.
        addIcons(spot, *mSpotFrames.back());
    }
    std::stable_sort(mFrames.begin(), mFrames.end(), compareFrameDepth);
}

// A factor of exactly 1 adds no icon. The row runs in the order radius, damage, income and is
// centred under the spot.
void TDLevelScene::addIcons(TDBuildSpot& spot, const TDFrameEntry& spotFrame) {
    auto uiImage = [](const char16_t* layer) -> render::ImageHandle* {
        const TDFrameEntry* frame = TDResources::GetInstance()->getFrame(u"td/ui", layer, "");
        return frame != nullptr ? frame->getImage() : nullptr;
    };
    // Each entry is one icon, image or not: a missing picture keeps the row's layout.
    std::vector<render::ImageHandle*> icons;
    const float radius = spot.param("radius_mult");
    if (radius < 1.0f) icons.push_back(uiImage(u"ui/radius_unboost"));
    if (radius > 1.0f) icons.push_back(uiImage(u"ui/radius_boost"));
    const float damage = spot.param("damage_mult");
    if (damage < 1.0f) icons.push_back(uiImage(u"ui/power_unboost"));
    if (damage > 1.0f) icons.push_back(uiImage(u"ui/power_boost"));
    if (spot.param("income_mult") != 1.0f) icons.push_back(incomeIcon());

    const float n = static_cast<float>(icons.size());
    // Half the row's width between its outer centres: three icons give 33, so around a centre of
    // 300 they stand at 267, 300 and 333. A single icon gives 0.
    const float half = std::max(0.0f, n - 1.0f) * kIconSpacing * 0.5f;
    const math::Rect& r = spotFrame.mRect;
    for (std::size_t k = 0; k < icons.size(); ++k) {
        auto icon = std::make_unique<TDFrameEntry>();
        icon->mName = u"##";
        icon->setImage(icons[k]);
        icon->mDepth = kIconDepth;
        // No size: the world drawing centres a frame on x + width / 2, so the icon
        // is centred on this point.
        icon->mRect.x = truncated(r.x + r.width * 0.5f - half + kIconSpacing * static_cast<float>(k));
        icon->mRect.y = r.y + r.height * 0.5f + 25.0f;
        // The key lies 55 units below the spot's centre, 30 below the icon's own point.
        icon->mSortKey = icon->mRect.y + 30.0f;
        // The spot gets a borrowed pointer; ownership goes to the frame list on the next line.
        spot.mIcons.push_back(icon.get());
        mFrames.push_back(std::move(icon));
    }
}

TDFrameEntry* TDLevelScene::pickSpot(int x, int y) const {
    // Spots are tried in level order and the first within reach wins, even if a later one is
    // nearer. Hidden spots are skipped.
    for (TDFrameEntry* frame : mSpotFrames) {
        if (!frame->mVisible) continue;
        const float dx = frame->mRect.x + frame->mRect.width * 0.5f - static_cast<float>(x);
        const float dy = frame->mRect.y + frame->mRect.height * 0.5f - static_cast<float>(y);
        // The edge counts: an offset of 24 by 32 is exactly 40 away and still hits.
        if (std::sqrt(dx * dx + dy * dy) <= kPickRadius) return frame;
    }
    return nullptr;
}
