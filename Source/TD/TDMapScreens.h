#pragma once
// What the level controller's state machine does to the screens: it asks the
// top screen (or the HUD) which button a click hit, closes screens, opens the
// next ones through the HUD's openers, queues the engine's modal dialogs,
// fills the root board's banner slot, shows and hides the tutorial's step and
// ends the program. The level controller holds one (the game's own, over its
// HUD); tests put a recorder in its place.
//
//   class Recorder : public TDMapScreens {
//       using TDMapScreens::TDMapScreens;
//       void showShop(int origin) override { calls.push_back("showShop " + std::to_string(origin)); }
//   };
//   map.mScreens = std::make_unique<Recorder>(map);
#include <cstdint>
#include <vector>

#include "Core/Base/String.h"

class TDMap;

class TDMapScreens {
public:
    explicit TDMapScreens(TDMap& map);
    virtual ~TDMapScreens();
    TDMapScreens(const TDMapScreens&) = delete;
    TDMapScreens& operator=(const TDMapScreens&) = delete;

    // --- The stack ----------------------------------------------------------------
    // The name of the button the click hit on the top screen (the HUD's own
    // without one); empty for none.
    virtual base::WString buttonAt(int x, int y);
    // The index the top screen (or the HUD) gives the point; -1 for none.
    virtual int indexAt(int x, int y);
    // The top screen leaves the stack and is deleted.
    virtual void closeTop();
    // The top screen refreshes what it shows.
    virtual void refreshTop();
    // The end of a click that nothing took: the HUD's pressed and hovered buttons clear.
    virtual void release(int x, int y);

    // --- Openers (each sets the game state of its screen) --------------------------
    virtual void showEpisodeSelect();
    virtual void showLevelSelect();
    virtual void showMainMenu();
    // From the menus (origin 0) or from a level's result (1).
    virtual void showShop(int origin);
    virtual void showProfiles();
    virtual void showNameInput();
    virtual void showModalMessage(int returnState, const base::WString& caption,
                                  const base::WString& message);
    virtual void showModalDialog(int returnState, const base::WString& caption, const base::WString& message);
    virtual void showUnlockMessage(const std::vector<std::int32_t>& ids);
    // The dialog that offers to pay a price in crystals (state 16 until the
    // caller sets the conversion's state).
    void showCrystalDialog(std::int32_t crystals);
    virtual void showIngameMenu();
    virtual void startNextLevel();
    // The result window of the level just won or lost (the state says which).
    virtual void showLevelResult();
    // The banner naming the episode and the level, in the root board's slot.
    virtual void showLevelBanner();
    // A message box with the localized text of the key; confirmed, it hands
    // the action to the level controller.
    virtual void showMessageBox(const base::WString& textKey, const base::WString& action);
    virtual void showOptions();
    // The program ends.
    virtual void quit();

    // --- The tutorial's step on the screen --------------------------------------------
    // The click reaches the step's skip button; the step hears "SKIP" once its
    // message has been shown long enough.
    virtual void tutorialClick(int x, int y);
    // The pause menu hides the step (remembering whether one was shown)...
    virtual void tutorialHide();
    // ... and leaving it shows the step again.
    virtual void tutorialRestore();
    // At a level start: the unfinished steps and the tutorial's switches start again.
    virtual void tutorialResetUnfinishedSteps();

protected:
    TDMap& mMap;
};
