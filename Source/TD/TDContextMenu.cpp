/*
 * Builds the items of a radial menu, animates them and maps clicks back to item ids. One of the
 * three open functions fills mItems through addItem, which may refuse an item. From then on update
 * advances a timer and the state, and draw turns both into a radius and an opacity. Draw also
 * stores the angle of each item, and hitTest reads those angles, so a hit is only right after a
 * draw. Prices and pictures come from the map's wallet, icon tables and prototypes, which the menu
 * borrows; it owns its items and their prototype copies.
 */
#include "Source/TD/TDContextMenu.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/TDBuildSpot.h"
#include "Source/TD/TDFrameEntry.h"
#include "Source/TD/TDGraphic.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDProtoLibrary.h"
#include "Source/TD/TDResources.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnlockTable.h"
#include "Source/TD/TDWallet.h"

namespace {

// The build items of the four base towers keep their own side of the spot.
struct FixedAngle {
    std::int32_t towerId;
    float angle;
};
// With 0 pointing down and 90 right, these stand right, below, left and above the spot, in that
// order.
constexpr FixedAngle kFixedAngles[] = {{10000, 90.0f}, {20000, 0.0f}, {30000, 270.0f}, {40000, 180.0f}};

// The build switches of the tutorial, by the base tower they let through.
struct BuildSwitch {
    std::int32_t towerId;
    int flag;
};
// A tower id without a row here is not held back by any switch.
constexpr BuildSwitch kBuildSwitches[] = {{10000, TDMap::UI_BUILD_MENU_BUILD_1},
                                          {20000, TDMap::UI_BUILD_MENU_BUILD_2},
                                          {30000, TDMap::UI_BUILD_MENU_BUILD_3},
                                          {40000, TDMap::UI_BUILD_MENU_BUILD_4}};

// The switches of a tower's items, by item kind (0 sell, 1 and 2 improve, 3 and 4 upgrade).
constexpr int kTowerSwitches[] = {TDMap::UI_BUILD_MENU_SELL, TDMap::UI_BUILD_MENU_IMPROVE_LEVEL_2,
                                  TDMap::UI_BUILD_MENU_IMPROVE_LEVEL_3, TDMap::UI_BUILD_MENU_UPGRADE_2,
                                  TDMap::UI_BUILD_MENU_UPGRADE_3};

// One row joins both directions: loadContextMenuIcons stores the picture of frame under key, and
// drawItem gets from an addon to the same key through abilityIconKey.
struct AbilityIcon {
    const char* addon;
    const char* key;
    const char16_t* frame;
};
// clang-format off
constexpr AbilityIcon kAbilityIcons[] = {
    {"dot",            "dot",           u"ui/acid_01"},
    {"aim",            "aimed",         u"ui/beam_01"},
    {"splash",         "splash",        u"ui/aoe_01"},
    {"fsplash",        "firesplash",    u"ui/burn_01"},
    {"stun",           "stun",          u"ui/dazed_01"},
    {"boost",          "towerBoost",    u"ui/hammer_01"},
    {"show_invisible", "showInvisible", u"ui/showinvisible_01"},
    {"gold",           "goldIncome",    u"ui/money_01"},
    {"tele",           "teleportEnemy", u"ui/portal_01"},
    {"air",            "air",           u"ui/wing_01"},
    {"star1",          "stars1",        u"ui/might_01"},
    {"star2",          "stars2",        u"ui/might_02"},
};

struct TowerIcon {
    std::int32_t id;
    const char16_t* frame;
};
// Several ids may share one picture, as 10000 to 10002 do. An id without a row gets no entry in
// the map and so no picture of its own.
constexpr TowerIcon kTowerIcons[] = {
    {10000, u"ui/tower_01"}, {10001, u"ui/tower_01"}, {10002, u"ui/tower_01"},
    {10100, u"ui/tower_03"}, {10200, u"ui/tower_02"},
    {20000, u"ui/tower_05"}, {20001, u"ui/tower_05"}, {20002, u"ui/tower_05"},
    {20100, u"ui/tower_04"}, {20200, u"ui/tower_06"},
    {30000, u"ui/tower_09"}, {30001, u"ui/tower_09"}, {30002, u"ui/tower_09"},
    {30100, u"ui/tower_11"}, {30200, u"ui/tower_10"},
    {40000, u"ui/tower_08"}, {40001, u"ui/tower_08"}, {40002, u"ui/tower_08"},
    {40100, u"ui/tower_12"}, {40200, u"ui/tower_07"},
};
// clang-format on

constexpr float kPi = 3.14f;
constexpr float kLabelRise = 30.0f;
constexpr float kIconDistance = 35.0f;
// The band along the edges of the view: this far from the top and the bottom,
// and from the left and the right.
constexpr float kEdgeBandY = 120.0f;
constexpr float kEdgeBandX = 70.0f;

// The short pi puts 180 degrees about 0.13 units off the axis at radius 80. Draw and hit test
// share this function, so they agree on the place.
float radians(float degrees) { return degrees * kPi / 180.0f; }

// The point at the angle and distance from a centre.
math::Point2 around(float cx, float cy, float angle, float r) {
    // Sine goes with x and cosine with y because angle 0 points down and y grows downwards: angle
    // 90 at distance 80 gives about (cx + 80, cy).
    return math::Point2{cx + std::sin(radians(angle)) * r, cy + std::cos(radians(angle)) * r};
}

render::ImageHandle* uiImage(const char16_t* frame) {
    TDResources* cache = TDResources::GetInstance();
    // A missing cache, frame or image ends as null, which drawCentred skips.
    const TDFrameEntry* entry = cache != nullptr ? cache->getFrame(u"td/ui", frame, "") : nullptr;
    return entry != nullptr ? entry->getImage() : nullptr;
}

void drawCentred(render::Graphics* graphics, const render::ImageHandle* image, math::Point2 at) {
    if (image == nullptr) return;
    graphics->DrawImage(image).Translate(at)->SetAnchor(render::DrawImageParam::ANCHOR_CENTER,
                                                        render::DrawImageParam::ANCHOR_CENTER);
}

void setLabel(AttributedString& label, const base::WString& text) {
    // Called on every draw, so an unchanged text is not built again. The test for chunks lets a
    // label through that has never been built, even if its text already matches.
    if (label.mText == text && !label.mChunks.empty()) return;
    label.mText = text;
    label.build();
}

}  // namespace

const char* abilityIconKey(const std::string& addon) {
    for (const AbilityIcon& icon : kAbilityIcons) {
        if (addon == icon.addon) return icon.key;
    }
    return nullptr;
}

void loadContextMenuIcons(const TDGraphic* ui, std::map<std::int32_t, render::ImageHandle*>& towerIcons,
                          std::map<std::string, render::ImageHandle*>& abilityIcons) {
    // Cleared before the null test, so a missing graphic leaves both tables empty instead of
    // keeping old pictures.
    towerIcons.clear();
    abilityIcons.clear();
    if (ui == nullptr) return;
    auto image = [ui](const char16_t* name) -> render::ImageHandle* {
        const TDFrameEntry* frame = ui->findFrame(name, "");
        return frame != nullptr ? frame->getImage() : nullptr;
    };
    for (const TowerIcon& icon : kTowerIcons) {
        // Only pictures that were found are entered, so drawItem needs no null test after a
        // successful find.
        if (render::ImageHandle* found = image(icon.frame)) towerIcons[icon.id] = found;
    }
    for (const AbilityIcon& icon : kAbilityIcons) {
        if (render::ImageHandle* found = image(icon.frame)) abilityIcons[icon.key] = found;
    }
}

// --- Items ------------------------------------------------------------------------------

TDContextMenuItem::TDContextMenuItem() {
    mLabel.mFont = hudServices().fontMain42_3;
    // The price texts are written with these two characters: drawItem appends '$' to a gold price,
    // and openSpotPurchase uses '$' for gold and '#' for crystals.
    mLabel.mIcons[u'$'] = uiImage(u"ui/context_money");
    mLabel.mIcons[u'#'] = uiImage(u"ui/context_gem");
}

// --- The menu -----------------------------------------------------------------------------

TDContextMenu::TDContextMenu(TDMap& map) : mMap(map) {
    mMap.playSound("context_in");
    mMap.tutorialEvent("tower_select");
}

TDContextMenu::~TDContextMenu() = default;

std::unique_ptr<TDProto> TDContextMenu::upgradedCopy(const TDProto& proto) const {
    auto copy = std::make_unique<TDProto>();
    // The upgrades are applied to a copy because the source belongs to the shared library or to
    // the tiers of its prototypes; changing it there would apply them again at each opening.
    copy->copyFrom(proto);
    mMap.applyUpgrades(*copy);
    return copy;
}

TDContextMenuItem* TDContextMenu::addItem(int kind, int id) {
    // The menu kind decides what is tested, so mKind must be set before the first call. Tower
    // menus are gated by the item's kind, build menus by the tower id, and a spot purchase not at
    // all. A kind outside kTowerSwitches passes.
    if (mKind == MENU_TOWER || mKind == MENU_IMPROVE) {
        if (kind >= 0 && kind < static_cast<int>(std::size(kTowerSwitches)) &&
            !mMap.mUiFlags[kTowerSwitches[kind]])
            return nullptr;
    } else if (mKind == MENU_BUILD) {
        for (const BuildSwitch& gate : kBuildSwitches) {
            if (id == gate.towerId && !mMap.mUiFlags[gate.flag]) return nullptr;
        }
    }
    auto item = std::make_unique<TDContextMenuItem>();
    item->mKind = kind;
    item->mId = id;
    mItems.push_back(std::move(item));
    // The pointer stays valid while mItems grows or is reversed, since the vector moves only the
    // owning pointers.
    return mItems.back().get();
}

void TDContextMenu::openForSpot(TDFrameEntry* spot) {
    mKind = MENU_BUILD;
    mSpot = spot;
    mStartAngle = 90.0f;
    mEndAngle = 270.0f;
    mRadius = kRadius;
    // Without these the menu stays empty, and the first draw then marks it as no longer open.
    if (mMap.mProtos == nullptr || mMap.mUnlocks == nullptr) return;
    int number = 0;
    for (const std::unique_ptr<TDProto>& proto : mMap.mProtos->protos()) {
        if (proto->type != 1 || !mMap.mUnlocks->isTowerAvailable(proto->id, mMap.mEpisode, mMap.mLevel))
            continue;
        // The number advances even when the switches refuse the item, so a later item keeps the
        // same kind either way.
        TDContextMenuItem* item = addItem(++number, proto->id);
        if (item == nullptr) continue;
        item->mCopy = upgradedCopy(*proto);
        item->mProto = item->mCopy.get();
        item->mPrice = item->mCopy->cost;
    }
}

void TDContextMenu::openForTower(TDTower* tower) {
    mKind = MENU_TOWER;
    mTower = tower;
    mStartAngle = 0.0f;
    mEndAngle = 360.0f;
    if (tower == nullptr) return;
    if (mMap.mUiFlags[TDMap::UI_BUILD_MENU_SELL]) addItem(0, TDContextMenuItem::kSell);
    // An unknown base prototype leaves a menu with at most the sell item.
    const TDProto* base = mMap.findProto(tower->mBaseId);
    if (base == nullptr) return;
    // Tiers are offered only once the improvements are used up: with tierUpdates 2, counts 0 and 1
    // give the improve item and count 2 goes on to the tiers. The improve item gets no mPrice,
    // because drawItem asks the tower for its cost.
    if (tower->mImprovementCount < base->tierUpdates) {
        mKind = MENU_IMPROVE;
        if (TDContextMenuItem* item = addItem(1, TDContextMenuItem::kImprove)) item->mProto = base;
        return;
    }
    std::vector<std::unique_ptr<TDProto>> copies;
    for (const std::unique_ptr<TDProto>& tier : base->tiers) {
        // Drops tiers whose required level lies below the one the tower has already reached.
        if (tier->require < tower->mTierLevel) continue;
        if (mMap.mUnlocks == nullptr ||
            !mMap.mUnlocks->isTowerAvailable(tier->id, mMap.mEpisode, mMap.mLevel))
            continue;
        copies.push_back(upgradedCopy(*tier));
    }
    // The full list is built before any pricing, because the price of one candidate may include
    // steps through the others.
    std::vector<const TDProto*> candidates;
    for (const std::unique_ptr<TDProto>& copy : copies) candidates.push_back(copy.get());
    int number = 0;
    for (const TDProto* candidate : candidates) {
        ++number;
        // A tier whose steps do not lead back to the tower's tier has no price: it is not offered.
        const std::optional<float> price = upgradeCostChain(tower->mTierLevel, candidates, *candidate);
        if (!price.has_value()) continue;
        TDContextMenuItem* item = addItem(number, candidate->levelId);
        if (item == nullptr) continue;
        // Copied once more because the candidates point into the local copies, which end with this
        // function, while the item outlives it.
        item->mCopy = std::make_unique<TDProto>();
        item->mCopy->copyFrom(*candidate);
        item->mProto = item->mCopy.get();
        item->mPrice = *price;
    }
}

void TDContextMenu::openSpotPurchase(TDFrameEntry* spot) {
    mKind = MENU_SPOT_PURCHASE;
    mSpot = spot;
    TDContextMenuItem* item = addItem(1, TDContextMenuItem::kPurchase);
    const TDBuildSpot* prices = spot != nullptr ? spot->mSpot : nullptr;
    if (item == nullptr || prices == nullptr) return;
    // A price of 0 is left out: 0 gold and 5 crystals read "5#". With both at 0 the text stays
    // empty and only the picture is drawn.
    if (prices->mCostGold != 0) item->mText = std::to_string(prices->mCostGold) + "$";
    if (prices->mCostReal != 0) {
        if (!item->mText.empty()) item->mText += "; ";
        item->mText += std::to_string(prices->mCostReal) + "#";
    }
}

void TDContextMenu::update(float dt) {
    mTimer += dt;
    // The timer also runs on while the menu is open; that has no effect, since draw reads it only
    // in the two animated states and close() resets it.
    if (mState == MENU_OPENING && mTimer > kAnimation) {
        mTimer = 0.0f;
        mState = MENU_OPEN;
    } else if (mState == MENU_CLOSING && mTimer > kAnimation) {
        // It stays closing: a closed menu answers no click and closes no second time.
        mOpen = false;
    }
}

void TDContextMenu::close() {
    // Without this, a second call would play the sound again and restart the animation.
    if (mState == MENU_CLOSING) return;
    mMap.playSound("context_out");
    mState = MENU_CLOSING;
    // Draw computes the closing opacity as 1 - mTimer / kAnimation, so the timer has to start from
    // 0.
    mTimer = 0.0f;
}

const TDContextMenuItem* TDContextMenu::findItem(int id) const {
    for (const std::unique_ptr<TDContextMenuItem>& item : mItems) {
        if (item->mId == id) return item.get();
    }
    return nullptr;
}

bool TDContextMenu::inEdgeBand() const {
    const float width = TDMap::viewWidth();
    // The comparisons are strict: a centre at exactly y = 120 or x = 70 is still outside the band.
    return mCenterY < kEdgeBandY || mCenterY > TDMap::kViewHeight - kEdgeBandY || mCenterX < kEdgeBandX ||
           mCenterX > width - kEdgeBandX;
}

int TDContextMenu::hitTest(int x, int y) {
    // Leaves mHovered as it was; only a miss in an open menu clears it.
    if (mItems.empty() || mState != MENU_OPEN) return -1;
    // The items are where the draw put them: the same band, the same distance.
    const float r = kRadius * (inEdgeBand() ? kEdgeFactor : 1.0f);
    for (const std::unique_ptr<TDContextMenuItem>& item : mItems) {
        const math::Point2 at = around(mCenterX, mCenterY, item->mAngle, r);
        // Hit circles can overlap: two items 45 degrees apart at radius 80 have centres about 61
        // apart, less than twice 44. The earlier item in mItems then wins.
        if (std::hypot(static_cast<float>(x) - at.x, static_cast<float>(y) - at.y) < kHitRadius) {
            mHovered = item.get();
            return item->mId;
        }
    }
    mHovered = nullptr;
    return -1;
}

void TDContextMenu::draw(render::Graphics* graphics) {
    if (!mOpen || graphics == nullptr) return;
    float alpha = 1.0f;
    // Update leaves the opening state once the timer passes kAnimation, so this stays at or below
    // 1. It also scales the radius: at 0.05 s it is 0.25, and the items stand 20 from the centre.
    if (mState == MENU_OPENING) alpha = mTimer / kAnimation;
    if (mState == MENU_CLOSING) alpha = 1.0f - mTimer / kAnimation;
    if (mItems.empty()) {
        // An empty menu ends here at once, with neither the closing animation nor its sound.
        mOpen = false;
        return;
    }
    const std::int32_t gold = mMap.mWallet != nullptr ? mMap.mWallet->mGold : 0;
    const bool band = inEdgeBand();
    if (band) {
        if (!mEdgeLayoutDone) {
            // The reversal must happen once only; repeated on each draw it would swap the items
            // back and forth.
            mEdgeLayoutDone = true;
            if (mCenterY > 150.0f && mCenterX > 150.0f) std::reverse(mItems.begin(), mItems.end());
        }
        const float width = TDMap::viewWidth();
        // Each arc opens away from its edge; this one runs from left through below to right. The
        // tests are ordered so that the sides override top and bottom: a centre at (50, 50) first
        // gets 270 to 450 and ends with 0 to 180, opening to the right.
        if (mCenterY < kEdgeBandY) mStartAngle = 270.0f, mEndAngle = 450.0f;
        if (mCenterY > TDMap::kViewHeight - kEdgeBandY) mStartAngle = 90.0f, mEndAngle = 270.0f;
        if (mCenterX < kEdgeBandX) mStartAngle = 0.0f, mEndAngle = 180.0f;
        if (mCenterX > width - kEdgeBandX) mStartAngle = 180.0f, mEndAngle = 360.0f;
    }
    const std::size_t n = mItems.size();
    // In the band both ends of the arc are used: three items over 90 to 270 stand at 90, 180 and
    // 270. Elsewhere the end stays free, because on a full circle 360 would fall on 0: three items
    // stand at 0, 120 and 240. The early return for an empty menu keeps n - 1 from wrapping
    // around.
    const std::size_t gaps = band ? n - 1 : n;
    // A single item in the band has no gap to divide by and stands at the start angle.
    const float step = gaps == 0 ? 0.0f : (mEndAngle - mStartAngle) / static_cast<float>(gaps);
    const float k = band ? kEdgeFactor : 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        TDContextMenuItem& item = *mItems[i];
        item.mAngle = static_cast<float>(i) * step + mStartAngle;
        // Only build items keep their sides: the improve item of a tower stands
        // for the tower's base, and at the base's side it could lie on the sell item.
        if (!band && mKind == MENU_BUILD && item.mProto != nullptr) {
            // Overrides the even spacing by id; a build item whose id is not in the table keeps
            // the angle computed above.
            for (const FixedAngle& fixed : kFixedAngles) {
                if (item.mProto->id == fixed.towerId) item.mAngle = fixed.angle;
            }
        }
        drawItem(graphics, item, alpha, k, gold);
    }
    graphics->mColor = render::Color();
}

void TDContextMenu::drawItem(render::Graphics* graphics, TDContextMenuItem& item, float alpha, float k,
                             std::int32_t gold) {
    const math::Point2 centre = around(mCenterX, mCenterY, item.mAngle, kRadius * k * alpha);
    const render::Color faded(1.0f, 1.0f, 1.0f, alpha);
    graphics->mColor = faded;
    const render::ImageHandle* background = nullptr;
    // The star count comes first, so all prototypes with 1 or 2 stars share a tier picture and
    // only the rest are looked up by id. An id that is not found draws no background.
    if (item.mProto != nullptr) {
        if (item.mProto->stars == 1) {
            background = mMap.mTier2Icon;
        } else if (item.mProto->stars == 2) {
            background = mMap.mTier3Icon;
        } else if (auto found = mMap.mTowerIcons.find(item.mProto->id); found != mMap.mTowerIcons.end()) {
            background = found->second;
        }
    } else {
        // Only sell and purchase items have no prototype, and they never share a menu, so the
        // menu's kind tells them apart.
        background = mKind == MENU_SPOT_PURCHASE ? mMap.mBuyIcon : mMap.mSellIcon;
    }
    drawCentred(graphics, background, centre);

    const math::Point2 labelAt = around(mCenterX, mCenterY, item.mAngle, kRadius * alpha);
    math::Transform2D labelPlace;
    labelPlace.Translate(labelAt.x, labelAt.y - kLabelRise);
    if (item.mProto != nullptr) {
        std::vector<const render::ImageHandle*> icons;
        for (const std::string& addon : item.mProto->addons) {
            const char* key = abilityIconKey(addon);
            // An addon without an icon is passed over and takes up no place in the spacing below.
            if (key == nullptr) continue;
            if (auto found = mMap.mAbilityIcons.find(key); found != mMap.mAbilityIcons.end()) {
                icons.push_back(found->second);
            }
        }
        // Spreads the icons over the half circle below the item with both ends left free: one icon
        // stands at 360, straight down, and two at 330 and 390. The + 1 also keeps an empty list
        // from dividing by zero.
        const float s = 180.0f / static_cast<float>(icons.size() + 1);
        for (std::size_t j = 0; j < icons.size(); ++j) {
            const float angle = static_cast<float>(j) * s + s + 270.0f;
            drawCentred(graphics, icons[j], around(centre.x, centre.y, angle, kIconDistance));
        }
        // An improvement is charged at the tower's own tier: that is the price shown.
        const float price = mKind == MENU_IMPROVE && mTower != nullptr ? mTower->improveCost() : item.mPrice;
        // The colour test uses the truncated number, so it agrees with the price printed: 119.9
        // shows as 119, and 119 gold is enough for the normal colour.
        const std::int32_t value = truncToInt32(price);
        graphics->mColor = static_cast<float>(gold) < static_cast<float>(value)
                               ? render::Color(0.94f, 0.44f, 0.44f, 1.0f)
                               : render::Color();
        setLabel(item.mLabel, base::ToWide(base::ENCODING_UTF8, std::to_string(value) + "$"));
        item.mLabel.draw(graphics, labelPlace);
        graphics->mColor = render::Color();
    }
    // Only the purchase item has a text, and it has no prototype, so the label is filled by one of
    // the two blocks and not by both.
    if (!item.mText.empty()) {
        const TDBuildSpot* prices = mSpot != nullptr ? mSpot->mSpot : nullptr;
        // Being short of either currency is enough. Without a wallet or prices nothing counts as
        // too dear.
        const bool tooDear =
            prices != nullptr && mMap.mWallet != nullptr &&
            (prices->mCostGold > mMap.mWallet->mGold || prices->mCostReal > mMap.mWallet->mCrystals);
        // The red is opaque, so it waits until the menu is open; during the animations the text
        // fades with its item.
        graphics->mColor = mState == MENU_OPEN && tooDear ? render::Color(1.0f, 0.0f, 0.0f, 1.0f) : faded;
        setLabel(item.mLabel, base::ToWide(base::ENCODING_UTF8, item.mText));
        item.mLabel.draw(graphics, labelPlace);
        graphics->mColor = render::Color();
    }
}
