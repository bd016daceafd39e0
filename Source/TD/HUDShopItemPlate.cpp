/*
 * Builds one upgrade's row as a small tree of layers and keeps it in step with the profile. The
 * constructor fixes the places and calls refresh, which reads the bought step anew and derives
 * from it the stars, texts, buy controls and mComplete. The shop passes in pointer events: a move
 * sets mHover and the over image, and a release over the button leads to buy, which writes the
 * profile and the wallet before refreshing the plate and the top window. The plate keeps no copy
 * of the level, so a change to the profile must be followed by refresh.
 */
#include "Source/TD/HUDShopItemPlate.h"

#include <algorithm>

#include "Core/Base/ImageInfo.h"
#include "Core/Base/ValueFormatter.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/ImageHandle.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/TDFrameEntry.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDUpgradeList.h"
#include "Source/TD/TDWallet.h"

namespace {

constexpr float kTextWidth = 333.0f;
// Places within the plate's root. The texts are anchored at mid-height, so y is the middle of the
// text; the price is centred on its x as well.
const math::Point3 kNamePlace{120.0f, 30.0f, 0.0f};
const math::Point3 kDescriptionPlace{120.0f, 65.0f, 0.0f};
const math::Point3 kPricePlace{790.0f, 52.0f, 0.0f};
const render::Color kShortColor{0.94f, 0.44f, 0.44f, 1.0f};

base::WString decimal(std::int32_t value) {
    base::ValueFormatter<char16_t> text;
    text.WriteInt(value);
    return text.GetText();
}

float widthOf(const layer::ImageLayer& image) {
    return image.GetImage() != nullptr ? static_cast<float>(image.GetImage()->GetWidth()) : 0.0f;
}

float heightOf(const layer::ImageLayer& image) {
    return image.GetImage() != nullptr ? static_cast<float>(image.GetImage()->GetHeight()) : 0.0f;
}

std::unique_ptr<layer::ImageLayer> imageAt(file::ImageContainer* folder, float x, float y,
                                           const base::WString& name) {
    auto image = std::make_unique<layer::ImageLayer>();
    setupImageLayer(image.get(), folder, x, y, name);
    return image;
}

std::unique_ptr<layer::TextLayer> textLayer(const HUDServices::FontRef& font, float width,
                                            std::int32_t alignment, std::int32_t anchorX,
                                            const math::Point3& place) {
    auto text = std::make_unique<layer::TextLayer>(font, base::WString(), width, 0.0f, alignment, true);
    text->mAnchorX = anchorX;
    text->mAnchorY = layer::TextLayer::ANCHOR_CENTER;
    text->SetPosition(place);
    return text;
}

}  // namespace

HUDShopItemPlate::HUDShopItemPlate(TDMap& map, file::ImageContainer* folder, const TDUpgrade& upgrade)
    : mId(upgrade.id), mMap(map) {
    const base::ImageInfo* plate = folder != nullptr ? folder->FindLayer(u"item_plate/Layer_1") : nullptr;
    const float ox = plate != nullptr ? plate->x : 0.0f;
    const float oy = plate != nullptr ? plate->y : 0.0f;
    const HUDServices& services = hudServices();

    mRoot = imageAt(folder, ox, oy, u"item_plate/Layer_1");
    mIcon = imageAt(folder, ox, oy, u"icons/" + upgrade.icon);
    // Centres the icon on height 50 of the plate whatever its size: an icon 80 high goes to y = 50
    // - 40 = 10.
    mIcon->SetPosition(math::Point3{-5.0f, 50.0f - heightOf(*mIcon) * 0.5f, 0.0f});
    mName = textLayer(services.fontMain42_3, kTextWidth, render::TextLayout::ALIGN_LEFT,
                      layer::TextLayer::ANCHOR_LEFT, kNamePlace);
    setText(*mName, LocalStrings::GetInstance()->get(u"upgrade_" + decimal(mId) + u"_name"));
    mDescription = textLayer(services.fontMain32_2, kTextWidth, render::TextLayout::ALIGN_LEFT,
                             layer::TextLayer::ANCHOR_LEFT, kDescriptionPlace);
    mPrice = textLayer(services.fontMain42_3, 70.0f, render::TextLayout::ALIGN_CENTER,
                       layer::TextLayer::ANCHOR_CENTER, kPricePlace);
    mClearStar = imageAt(folder, ox, oy, u"item_plate/stars/clear_star");
    // One step shows as all six stars; more steps as one star each, as far as
    // the layout has stars.
    const std::size_t steps = upgrade.steps.size();
    const std::size_t stars = steps == 1 ? kMaxStars : std::min(steps, kMaxStars);
    for (std::size_t k = 1; k <= stars; ++k)
        mStars.push_back(
            imageAt(folder, ox, oy, u"item_plate/stars/star_0" + decimal(static_cast<std::int32_t>(k))));

    mBuyOver = imageAt(folder, ox, oy, u"item_plate/buy_ac");
    mBuyNormal = imageAt(folder, ox, oy, u"item_plate/buy_in");
    mBuyContainer = std::make_unique<layer::Layer>();
    // The container sits at the middle of the over image, and both button images are shifted back
    // by half their own size, so scaling the container grows them about that middle. An over image
    // of 120 by 40 at (700, 30) puts the container at (760, 50) and the image at (-60, -20) inside
    // it.
    const math::Point3 over = mBuyOver->GetPosition();
    mBuyContainer->SetPosition(
        math::Point3{over.x + widthOf(*mBuyOver) / 2.0f, over.y + heightOf(*mBuyOver) / 2.0f, 0.0f});
    for (layer::ImageLayer* image : {mBuyNormal.get(), mBuyOver.get()}) {
        image->SetPosition(math::Point3{-widthOf(*image) / 2.0f, -heightOf(*image) / 2.0f, 0.0f});
        mBuyContainer->AddChild(image);
    }
    mBuyOver->mVisible = 0;
    mGem = imageAt(folder, ox, oy, u"item_plate/grem");

    mRoot->AddChild(mIcon.get());
    mRoot->AddChild(mName.get());
    mRoot->AddChild(mClearStar.get());
    for (const auto& star : mStars) mRoot->AddChild(star.get());
    mRoot->AddChild(mBuyContainer.get());
    mRoot->AddChild(mDescription.get());
    mRoot->AddChild(mGem.get());
    mRoot->AddChild(mPrice.get());
    refresh();
}

// Every layer unlinks itself from its parent, the root from the shop's list.
HUDShopItemPlate::~HUDShopItemPlate() = default;

const TDUpgrade* HUDShopItemPlate::upgrade() const {
    return mMap.mUpgrades != nullptr ? mMap.mUpgrades->find(mId) : nullptr;
}

std::int32_t HUDShopItemPlate::boughtStep() const {
    // Any answer below 0 means nothing bought (a profile may also lack the entry).
    return std::max(mMap.mProgress->getUpgradeLevel(mId), -1);
}

bool HUDShopItemPlate::offersPurchase() const {
    // Bought upgrades do not count in the hardcore mode, where the profile
    // answers "not bought" for all of them: buying there would write over
    // what was bought for the other modes.
    return mComplete == 0 && mMap.mDifficulty != DIFFICULTY_HARDCORE;
}

// Tells the texts apart by address and takes whatever is neither the name nor the description for
// the price. The place is set again before SnapToPixel, so repeated calls start from the same
// constant and not from where an earlier call left the layer.
void HUDShopItemPlate::setText(layer::TextLayer& text, const base::WString& value) {
    const math::Point3 place = &text == mName.get()          ? kNamePlace
                               : &text == mDescription.get() ? kDescriptionPlace
                                                             : kPricePlace;
    text.mText = value;
    text.SetPosition(place);
    text.InvalidateLocalBounds();
    text.SnapToPixel();
}

void HUDShopItemPlate::refresh() {
    const TDUpgrade* up = upgrade();
    const std::int32_t level = boughtStep();
    const std::size_t steps = up != nullptr ? up->steps.size() : 0;
    for (std::size_t k = 1; k <= mStars.size(); ++k) {
        // The level is the index of the last step bought, so star k needs level k - 1: level 1
        // shows stars 1 and 2. With a single step, level 0 shows the whole row at once.
        const bool shown = steps == 1 ? level >= 0 : level >= static_cast<std::int32_t>(k) - 1;
        mStars[k - 1]->mVisible = shown ? 1 : 0;
    }
    // Level -1 gives step 0, level 1 gives step 2. boughtStep's floor of -1 matters here: a lower
    // level would make the sum negative, which as a size_t is huge and would show an unbought
    // plate as complete.
    const std::size_t next = static_cast<std::size_t>(level + 1);
    LocalStrings* strings = LocalStrings::GetInstance();
    const base::WString key = u"upgrade_" + decimal(mId);
    if (next < steps) {
        // Must be cleared before the offersPurchase call below, which reads it.
        mComplete = 0;
        const std::int32_t price = up->steps[next]->costR;
        mBuyNormal->mVisible = 1;
        mPrice->mVisible = 1;
        mGem->mVisible = 1;
        setText(*mPrice, decimal(price));
        if (mMap.mProgress->getGems() < price) {
            mBuyOver->mVisible = 0;
            mPrice->mColor = kShortColor;
        } else {
            mPrice->mColor = render::Color();
        }
        setText(*mDescription, strings->get(key + u"_step" + decimal(static_cast<std::int32_t>(next))));
        // In the hardcore mode the next step's description stays while the price and the button
        // go. Clearing mHover lets the shop's update shrink the button back.
        if (!offersPurchase()) {
            mBuyNormal->mVisible = 0;
            mBuyOver->mVisible = 0;
            mPrice->mVisible = 0;
            mGem->mVisible = 0;
            mHover = 0;
        }
    } else {
        // Reached with the last step bought, and also when the table lacks the upgrade, which
        // counts as 0 steps.
        mComplete = 1;
        mBuyNormal->mVisible = 0;
        mBuyOver->mVisible = 0;
        mPrice->mVisible = 0;
        mGem->mVisible = 0;
        mHover = 0;
        setText(*mDescription, strings->get(key + u"_complete"));
    }
}

void HUDShopItemPlate::buy() {
    if (mComplete != 0) return;
    const TDUpgrade* up = upgrade();
    const std::size_t next = static_cast<std::size_t>(boughtStep() + 1);
    // The price is checked against the wallet at the moment of the click. next was taken before
    // the level is written, so it still names the step being paid for in spendCrystals.
    if (offersPurchase() && up != nullptr && next < up->steps.size() && mMap.mWallet != nullptr &&
        mMap.mWallet->mCrystals >= up->steps[next]->costR) {
        mMap.mProgress->setUpgradeLevel(mId, static_cast<std::int32_t>(next));
        mMap.mWallet->spendCrystals(up->steps[next]->costR);
        refresh();
        file::Profiles::GetInstance()->Save();
    }
    // Runs even when nothing was bought. When the shop is on top, its refresh goes through its
    // plates, this one included, and updates the reset button.
    if (mMap.mHud != nullptr) {
        if (HUDWindow* top = mMap.mHud->topWindow()) top->refresh();
    }
}

// Sums the offsets from the over image up to the list, whose position carries the scrolling, so
// the tested area follows the scrolled plate. The buy scale is not counted: a grown button keeps
// its unscaled bounds. Visibility is not checked either; onMouseMove and buy turn away plates that
// offer nothing.
bool HUDShopItemPlate::overBuyButton(int x, int y) const {
    math::Point3 corner = mBuyOver->GetPosition();
    const layer::Layer* placed[] = {mBuyContainer.get(), mRoot.get(), mRoot->GetParent()};
    for (const layer::Layer* layer : placed) {
        if (layer == nullptr) continue;
        corner.x += layer->GetPosition().x;
        corner.y += layer->GetPosition().y;
    }
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    return px >= corner.x && px <= corner.x + widthOf(*mBuyOver) && py >= corner.y &&
           py <= corner.y + heightOf(*mBuyOver);
}

void HUDShopItemPlate::onMouseMove(int x, int y) {
    if (!offersPurchase()) return;
    const bool over = overBuyButton(x, y);
    mHover = over ? 1 : 0;
    mBuyOver->mVisible = over ? 1 : 0;
}

void HUDShopItemPlate::onMouseUp(int x, int y) {
    if (!overBuyButton(x, y)) return;
    hudServices().play(u"simple");
    buy();
}
