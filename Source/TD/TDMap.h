#pragma once
// The level controller and the game's screen-state machine; one instance,
// owned by the root board for the whole run, which hands it the frame time,
// the draw context and the mouse.
//
// For now it holds what the root board and the application read of it: the
// state, the developer switches, the lives, the wallet and the saved-progress
// accessor.
// The level itself, the HUD and their operations grow here.
#include <memory>

#include "Core/Base/String.h"
#include "Core/Render/Rect.h"
#include "Source/TD/TDEpisodeTable.h"
#include "Source/TD/TDGameState.h"

namespace render {
class Graphics;
}

class HUD;
class HUDSpellButton;
class InterimProgressHost;
class ProfileProgress;
class TDWallet;
class TDProtoLibrary;
class TDSpellTable;
class TDUnlockTable;
class TDUpgradeList;

class TDMap {
public:
    TDMap();
    ~TDMap();
    TDMap(const TDMap&) = delete;
    TDMap& operator=(const TDMap&) = delete;

    void update(float dt);
    void draw(render::Graphics* graphics);
    // Screen points of the letterboxed design area.
    void onMouseDown(int x, int y);
    void onMouseMove(int x, int y);
    void onClick(int x, int y);

    void openPauseMenu();
    void loadSheets();
    void startLevel();
    void win();
    void lose();

    float mGameTime = 0.0f;
    // The letterboxed game area in screen pixels; all zero before the first level.
    math::Rect mGameArea;
    bool mResourcesReady = false;
    bool mCheats = false;
    TDDifficulty mDifficulty = DIFFICULTY_EASY;
    float mFrameTime = 0.0f;
    float mSpeed = 1.0f;
    TDGameState mState = STATE_NONE;
    int mLevel = 0;
    int mEpisode = 0;
    // Answers for this object until it is the saved progress's host itself;
    // declared first so that it outlives the accessor.
    std::unique_ptr<InterimProgressHost> mProgressHost;
    std::unique_ptr<ProfileProgress> mProgress;
    bool mDevOverlay[3] = {false, false, false};
    // The HUD and the stack of open screens.
    std::unique_ptr<HUD> mHud;
    // Every change of the crystals is saved to the profile at once.
    std::unique_ptr<TDWallet> mWallet;
    float mLives = 0.0f;
    float mMaxLives = 0.0f;
    // The state a confirmed modal message returns to.
    int mReturnState = 0;
    // Where a cancelled profile creation returns: "mmenu" or "shop".
    base::WString mProfileReturn;
    // The name typed into the name input.
    base::WString mTypedText;
    // Which title art the main menu shows.
    base::WString mLanguage = u"en";
    // The tutorial's switches, in this order: build_menu_sell, build_menu_build_1
    // to _4, build_menu_improve_level_2 and _3, build_menu_upgrade_2 and _3,
    // spell_0 to spell_4.
    bool mUiFlags[14] = {true, true, true, true, true, true, true, true, true, true, true, true, true, true};
    bool mSpellReloadFree = false;
    // The spell button whose spell waits for its target point (not owned).
    HUDSpellButton* mSelectedSpell = nullptr;
    std::unique_ptr<TDUpgradeList> mUpgrades;
    std::unique_ptr<TDUnlockTable> mUnlocks;
    std::unique_ptr<TDSpellTable> mSpells;
    std::unique_ptr<TDProtoLibrary> mProtos;
    TDEpisodeTable mEpisodes;
};
