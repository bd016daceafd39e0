#pragma once
// The level controller's screen, kept for the whole run. During play it is the
// heads-up display over the world, from the layout "td/ui": the lives, wave,
// gold and crystal counters, the speed, pause and options buttons, one spell
// button per spell available at the level, and the casting animation at the
// pointer while a spell waits for its target.
//
// At all times it keeps the stack of screens opened over the world or over
// each other. A window opened now joins the stack at the end of the next
// update; only the top window gets presses, releases, moves and clicks (and
// answers clicks with button names for the level controller), every window
// gets the wheel and, through the board, the keys. A window closes by clearing
// its open flag: the next update calls its onClosed and deletes it.
// closeTopWindow takes the top window off at once, without onClosed; it is
// deleted at the start of the next update, so a window may close itself from
// inside its own click.
//
// Openers: each screen's opener is a member of the HUD, defined beside that
// screen (so adding one touches only a declaration here), which sets the
// level controller's state and hands the new window to openWindow:
//   void HUD::showMainMenu() {
//       mMap.mState = STATE_MAIN_MENU;
//       openWindow(std::make_unique<HUDMainMenu>());
//   }
#include <cstdint>
#include <memory>
#include <vector>

#include "Source/TD/HUDSpellButton.h"
#include "Source/TD/HUDWindow.h"
#include "Source/TD/TDSpriteAnimation.h"

class TDMap;

// Where the shop's back button returns: "game", "episodes", "levels" or "mmenu".
extern base::WString shopReturnScreen;

class HUD : public HUDWindow {
public:
    static constexpr const char16_t* kLayout = u"td/ui";

    explicit HUD(TDMap& map);
    ~HUD() override;

    // In the states of the selection screens, the main menu and the splash
    // screens the HUD's own picture is left out; in those of the selection,
    // shop, profile and message screens the side pictures are drawn.
    void draw(render::Graphics* graphics) override;
    // With the real frame time: the HUD, its spell buttons, then the stack.
    void update(float dt) override;
    void onMouseMove(int x, int y) override;
    void onMouseUp(int x, int y) override;
    void onMouseDown(int x, int y) override;
    void onMouseWheel(int delta) override;
    // The stacked windows from the top down, the first answer other than -1;
    // -1 while any window is stacked; else the first layout button holding
    // the point, else the first spell button that may be used (its index), -2
    // for one that is hit but may not be used, -1.
    int hitTest(int x, int y) override;
    // The top window's answer; without one, the first usable spell button's
    // name, else the HUD's own layout button.
    base::WString onClick(int x, int y) override;

    // The counters. Lives in the general number style ("25/25"); the wave
    // shown is the running one, at most the count.
    void updateManaText();
    void updateWavesText(std::int32_t waveIndex, std::int32_t waveCount);
    void updateCoinsText(std::int32_t gold);
    void updateCrystalsText(std::int32_t crystals);

    // A button for the spell when its row exists and its ammunition is
    // available at the level, at the next free spell place; a spell without a
    // place left has no button (logged).
    void addSpellButton(std::int32_t spellId);
    // Every spell button goes; the level controller's selected spell too when
    // it was one of them.
    void clearSpellButtons();
    // Every spell is ready at once, without the glint.
    void resetSpellCooldowns();

    // The window joins the stack at the end of the next update.
    void openWindow(std::unique_ptr<HUDWindow> window);
    // The top window leaves the stack now (deleted at the next update), without onClosed.
    void closeTopWindow();
    HUDWindow* topWindow() const;
    // Bottom first.
    std::vector<HUDWindow*> stackedWindows() const;

    // State 5, then the episode selection.
    void showEpisodeSelect();
    // State 6, then the level selection of the level controller's episode.
    void showLevelSelect();
    // State 8, then the upgrade shop, opened from the menus (origin 0) or
    // after a level's result (1).
    void showShop(int origin);
    // The start-up logos; state 12.
    void showSplashScreens();
    // State 7, then the main menu.
    void showMainMenu();
    // The profiles screen; state 13, and the name input's origin is cleared.
    void showProfiles();
    // The name input (the caller has set state 14 or 15).
    void showNameInput();
    // A message with an OK button, or a dialog with cancel and OK; state 16,
    // and the state to return to is kept for the level controller.
    void showModalMessage(std::int32_t returnState, const base::WString& caption,
                          const base::WString& message);
    void showModalDialog(std::int32_t returnState, const base::WString& caption,
                         const base::WString& message);
    // The towers unlocked with the level, one after another; state 11, game speed 0.
    void showUnlockMessage(const std::vector<std::int32_t>& itemIds);
    // The result window of the level just won or lost (the state says which).
    void showLevelResult();
    // The next level of the episode, or the episode selection after its last one.
    void startNextLevel();

    TDFrameList mSpellIcons;
    std::unique_ptr<TDSpriteAnimation> mCastAnimation;
    std::vector<std::unique_ptr<HUDWindow>> mStack;
    std::vector<std::unique_ptr<HUDWindow>> mOpened;
    std::vector<std::unique_ptr<HUDSpellButton>> mSpellButtons;
    // Taken off the stack by closeTopWindow, deleted at the next update.
    std::vector<std::unique_ptr<HUDWindow>> mClosing;

    // The HUD's reading of its layout into a window: pictures in the layout's
    // order without names, buttons directly under "button", spell places
    // directly under "spell" (no pictures), text places directly under "text"
    // by their full names.
    static void readHudLayout(file::ImageContainer* layout, HUDWindow* window, TDFrameList* spellPlaces);

protected:
    TDMap& mMap;
};
