#pragma once
// The screen on which the player picks a level of the level controller's
// episode, from the layout "td/level_select": a plate per level in rows of
// seven, difficulty tabs (or, with automatic difficulty, the episode's stars),
// the hardcore button pair, the gems, the shop and back buttons.
//
// The level controller asks onClick for the button ("back", "upgrade",
// "unlocked_d", "locked_d") and hitTest for the level; a tab press changes
// and saves the difficulty here. The title and the hardcore badge are drawn
// after everything else of the screen, so a window stacked above it covers
// them too. The layout stays open: the plates are rebuilt from it.
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Source/TD/HUDLevelPlate.h"
#include "Source/TD/HUDTabBar.h"
#include "Source/TD/HUDWindow.h"

class TDMap;

class HUDLevelSelect : public HUDWindow {
public:
    static constexpr const char16_t* kLayout = u"td/level_select";
    static constexpr float kHardcoreX = 857.0f;
    static constexpr float kHardcoreY = 448.0f;

    explicit HUDLevelSelect(TDMap& map);
    ~HUDLevelSelect() override;

    void draw(render::Graphics* graphics) override;
    void update(float dt) override;
    void onMouseMove(int x, int y) override;
    // A difficulty tab: the difficulty changes, is saved and the plates follow.
    void onMouseDown(int x, int y) override;
    // The index of the first plate strictly holding the point, open or not; -1 for none.
    int hitTest(int x, int y) override;

    // One plate per level of the episode in the difficulty (its hardcore
    // levels in the hardcore mode).
    void rebuildPlates();
    void clearPlates();

    std::vector<std::unique_ptr<HUDLevelPlate>> mPlates;
    std::unique_ptr<layer::TextLayer> mTitle;
    std::unique_ptr<layer::ImageLayer> mHardcoreBadge;
    std::unique_ptr<layer::TextLayer> mHardcoreBadgeText;
    // None with automatic difficulty.
    std::unique_ptr<HUDTabBar> mTabs;

private:
    void placeHardcoreButtons();
    // The episode's levels in the difficulty, never below 0.
    std::int32_t levelCount() const;

    TDMap& mMap;
};
