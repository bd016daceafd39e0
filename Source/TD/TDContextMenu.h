#pragma once
// The radial menu that opens around a building spot or a tower: build items
// on a bought spot, the purchase of a spot that is not bought, the sell,
// improve and tier-upgrade items of a built tower. Its items fan out on a
// circle of radius 80 (1.3 times that near the edges of the view), each with
// the picture of its tower or action, the icons of its abilities and its
// price. The level controller owns the open menu, updates it with the real
// frame time, asks it which item a click hit, carries the choice out, closes
// it and deletes it once the closing has ended.
//
// Angles are degrees with 0 pointing down (+y) and 90 right (+x); they become
// radians as a x 3.14 / 180.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Source/TD/AttributedString.h"

namespace render {
class Graphics;
class ImageHandle;
}  // namespace render

class TDFrameEntry;
class TDGraphic;
class TDMap;
class TDProto;
class TDTower;

enum TDContextMenuState : int { MENU_OPENING = 0, MENU_OPEN = 2, MENU_CLOSING = 3 };
enum TDContextMenuKind : int { MENU_TOWER = 0, MENU_BUILD = 1, MENU_SPOT_PURCHASE = 2, MENU_IMPROVE = 3 };

struct TDContextMenuItem {
    // The sell item's id; the improve and the purchase items are 1, a build
    // item its tower's id, a tier-upgrade item its tier's levelid.
    static constexpr int kSell = 0;
    static constexpr int kImprove = 1;
    static constexpr int kPurchase = 1;

    // The label in the board's main_42_3 font with the coin and gem icons.
    TDContextMenuItem();

    // The price in gold ("120$") or the purchase text ("150$; 5#").
    AttributedString mLabel;
    // The purchase text of a spot (UTF-8); empty for the other items.
    std::string mText;
    // Written by every draw, read by the hit test.
    float mAngle = 0.0f;
    int mId = 0;
    // The item's place in its menu, which the tutorial's switches know.
    int mKind = 0;
    // Gold price of a build or tier-upgrade item.
    float mPrice = 0.0f;
    // What the item stands for: mCopy for build and upgrade items (a copy with
    // the bought upgrades), the library's base prototype for the improve item,
    // null for the sell and purchase items.
    const TDProto* mProto = nullptr;
    std::unique_ptr<TDProto> mCopy;
};

class TDContextMenu {
public:
    static constexpr float kRadius = 80.0f;
    // Near the edges the items stand this much further out.
    static constexpr float kEdgeFactor = 1.3f;
    // Seconds of the opening and the closing animation.
    static constexpr float kAnimation = 0.2f;
    // A click within this distance of an item's centre hits it.
    static constexpr float kHitRadius = 44.0f;

    // No items yet, opening, over the whole circle; the sound "context_in"
    // plays and the tutorial hears "tower_select".
    explicit TDContextMenu(TDMap& map);
    ~TDContextMenu();
    TDContextMenu(const TDContextMenu&) = delete;
    TDContextMenu& operator=(const TDContextMenu&) = delete;

    // The build menu of a bought spot: one item per tower of the library
    // (type 1) available at the level, over the lower half circle (90 to 270).
    void openForSpot(TDFrameEntry* spot);
    // The menu of a built tower: the sell item, then either the improve item
    // (while the tower has improvements left in its tier) or one item per tier
    // child it may reach, priced with every step in between.
    void openForTower(TDTower* tower);
    // The one item that buys a spot, with its prices as text.
    void openSpotPurchase(TDFrameEntry* spot);
    // A new item, unless the tutorial's switches refuse it (null then).
    TDContextMenuItem* addItem(int kind, int id);

    // The opening and closing animation, with the real frame time.
    void update(float dt);
    // Starts the closing animation (once).
    void close();
    // The id of the item under the point, -1 for none (also while the menu
    // opens or closes); the item is remembered as hovered.
    int hitTest(int x, int y);
    // The items grown out of (or shrinking into) the centre, their pictures,
    // ability icons and prices; the colour ends white.
    void draw(render::Graphics* graphics);
    // The item with that id, or null.
    const TDContextMenuItem* findItem(int id) const;
    // Whether the centre lies in the band along the edges of the view where
    // items stand further out.
    bool inEdgeBand() const;

    std::vector<std::unique_ptr<TDContextMenuItem>> mItems;
    int mState = MENU_OPENING;
    float mTimer = 0.0f;
    bool mEdgeLayoutDone = false;
    int mKind = MENU_TOWER;
    TDContextMenuItem* mHovered = nullptr;
    TDTower* mTower = nullptr;      // not owned
    TDFrameEntry* mSpot = nullptr;  // the spot's frame, owned by the level scene
    float mStartAngle = 0.0f;
    float mEndAngle = 360.0f;
    float mRadius = kRadius;
    float mCenterX = 0.0f;
    float mCenterY = 0.0f;
    // Cleared when the closing has ended or the menu has no items; the level
    // controller then deletes it.
    bool mOpen = true;

private:
    // The upgraded copy of a prototype, as the player would pay for it.
    std::unique_ptr<TDProto> upgradedCopy(const TDProto& proto) const;
    void drawItem(render::Graphics* graphics, TDContextMenuItem& item, float alpha, float k,
                  std::int32_t gold);

    TDMap& mMap;
};

// The context menu's icon tables from the interface graphic "td/ui": the
// picture of each tower id and of each ability key.
void loadContextMenuIcons(const TDGraphic* ui, std::map<std::int32_t, render::ImageHandle*>& towerIcons,
                          std::map<std::string, render::ImageHandle*>& abilityIcons);
// The ability key of an "addons" entry of a prototype; null for an entry
// that has no icon.
const char* abilityIconKey(const std::string& addon);
