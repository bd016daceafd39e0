#pragma once
// One upgrade in the shop's list: its icon, name, the stars of the steps
// bought, the next step's description, its price in gems and a buy button
// that grows under the pointer. A plate whose last step is bought is complete:
// no price, no button, the "complete" description.
//
// Positions are relative to the top-left of the layout's plate image
// ("item_plate/Layer_1"); the shop places the plate's root in its list.
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/TextLayer.h"

namespace file {
class ImageContainer;
}

class TDMap;
struct TDUpgrade;

class HUDShopItemPlate {
public:
    // The layout has six star images; an upgrade with more steps shows the first six.
    static constexpr std::size_t kMaxStars = 6;

    HUDShopItemPlate(TDMap& map, file::ImageContainer* folder, const TDUpgrade& upgrade);
    HUDShopItemPlate(const HUDShopItemPlate&) = delete;
    HUDShopItemPlate& operator=(const HUDShopItemPlate&) = delete;
    ~HUDShopItemPlate();

    // The stars, price, button and description from the profile's step.
    void refresh();
    // The next step, when the gems reach its price (never in the hardcore
    // mode, where bought upgrades do not count); then the shop refreshes.
    void buy();
    // Over the buy button (bounds included): hover and the over image.
    void onMouseMove(int x, int y);
    // A release over the buy button buys.
    void onMouseUp(int x, int y);
    // Whether a step can be bought here at all.
    bool offersPurchase() const;

    std::int32_t mId = 0;
    float mBuyScale = 1.0f;
    // Shows the plate image.
    std::unique_ptr<layer::ImageLayer> mRoot;
    std::unique_ptr<layer::ImageLayer> mClearStar;
    std::vector<std::unique_ptr<layer::ImageLayer>> mStars;
    std::unique_ptr<layer::ImageLayer> mBuyOver;
    std::unique_ptr<layer::ImageLayer> mBuyNormal;
    // Carries the buy scale about the button's centre.
    std::unique_ptr<layer::Layer> mBuyContainer;
    std::unique_ptr<layer::ImageLayer> mGem;
    std::unique_ptr<layer::TextLayer> mPrice;
    std::unique_ptr<layer::TextLayer> mDescription;
    std::unique_ptr<layer::TextLayer> mName;
    std::unique_ptr<layer::ImageLayer> mIcon;
    std::uint8_t mComplete = 0;
    std::int32_t mHover = 0;

private:
    // The plate's upgrade in the table, looked up by id; null when the table lost it.
    const TDUpgrade* upgrade() const;
    // The bought step; below 0 for none.
    std::int32_t boughtStep() const;
    bool overBuyButton(int x, int y) const;
    void setText(layer::TextLayer& text, const base::WString& value);

    TDMap& mMap;
};
