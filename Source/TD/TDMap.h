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

#include "Core/Render/Rect.h"
#include "Source/TD/TDGameState.h"

namespace render {
class Graphics;
}

class HUD;
class InterimProgressHost;
class ProfileProgress;
class TDWallet;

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
    HUD* mHud = nullptr;  // owned; arrives with the HUD
    // Every change of the crystals is saved to the profile at once.
    std::unique_ptr<TDWallet> mWallet;
    float mLives = 0.0f;
    float mMaxLives = 0.0f;
};
