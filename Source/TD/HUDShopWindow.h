#pragma once
// The upgrade shop, from the layout "td/shop": the upgrades of the upgrade
// table in three sections (tabs), each section's upgrades for towers the
// player has unlocked listed as plates in a scrolling list, with the gem
// balance, the back or return button, the scroll buttons and bar, and the
// button that resets every bought upgrade.
//
// Opened from the menus or the level selection (origin 0: "back_ac") or
// after a level's result (origin 1: "return_ac"); the level controller acts
// on the button names onClick answers. Plates take the pointer only between
// the header and the footer; a press in the scroll column followed by a move
// scrolls instead of buying. A release buys only when its press came to the
// shop (a dialog above it takes its own press and release).
//
// Everything is drawn by the shop itself, the footer, the scroll bar and the
// counters last, so a window stacked above covers all of it.
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/TextLayer.h"
#include "Source/TD/HUDScrollBar.h"
#include "Source/TD/HUDShopItemPlate.h"
#include "Source/TD/HUDTabBar.h"
#include "Source/TD/HUDWindow.h"

class ProfileProgress;
class TDMap;
class TDUpgradeList;
struct TDUpgrade;

class HUDShopWindow : public HUDWindow {
public:
    static constexpr const char16_t* kLayout = u"td/shop";
    enum : std::int32_t { ORIGIN_MENUS = 0, ORIGIN_RESULT = 1 };
    enum : std::int32_t { DRAG_NONE = 0, DRAG_PRESSED = 1, DRAG_MOVED = 2 };
    static constexpr std::int32_t kSections = 3;
    // The list shows three plates; beyond them it scrolls.
    static constexpr std::size_t kVisiblePlates = 3;
    static constexpr float kPlateSpacing = 99.0f;
    static constexpr float kScrollPerPlate = 105.0f;

    HUDShopWindow(TDMap& map, std::int32_t origin);
    ~HUDShopWindow() override;

    void draw(render::Graphics* graphics) override;
    void update(float dt) override;
    void refresh() override;
    void onMouseMove(int x, int y) override;
    void onMouseUp(int x, int y) override;
    void onMouseDown(int x, int y) override;
    void onMouseWheel(int delta) override;
    // The scroll buttons act here and answer nothing; "reset_upgrades" opens
    // its confirmation when resetting is free.
    base::WString onClick(int x, int y) override;

    // The plates of the section.
    void showSection(std::int32_t section);
    // The list moved to the position (0 top, 1 end).
    void applyScroll(float p);
    // How many upgrades of the section the list shows.
    std::int32_t countListedUpgrades(std::int32_t section) const;
    void clearPlates();
    // Whether any upgrade of the table has a step bought.
    static bool hasUpgrades(ProfileProgress& progress, const TDUpgradeList& upgrades);
    // Between the header's bottom and the footer's top, exclusive.
    bool inListArea(int y) const;

    std::int32_t mOrigin = ORIGIN_MENUS;
    std::int32_t mSection = 0;
    std::vector<std::unique_ptr<HUDShopItemPlate>> mPlates;
    std::unique_ptr<HUDTabBar> mTabs;
    std::unique_ptr<HUDScrollBar> mScroll;
    std::unique_ptr<layer::Layer> mList;
    std::unique_ptr<layer::ImageLayer> mHeader;
    std::unique_ptr<layer::ImageLayer> mFooter;
    std::unique_ptr<layer::TextLayer> mCaption;
    std::unique_ptr<layer::TextLayer> mGems;
    std::int32_t mDrag = DRAG_NONE;
    // The press came to the shop, so its release may buy.
    bool mPressed = false;

private:
    // The upgrades of the section for towers the player has unlocked (or for all).
    std::vector<const TDUpgrade*> listedUpgrades(std::int32_t section) const;
    void showScrollControls(bool shown);
    void setGemText();
    void placeKnobAt(float p);
    // The buttons once more, over the footer.
    void drawButtonsOverFooter(render::Graphics* graphics);

    TDMap& mMap;
};
