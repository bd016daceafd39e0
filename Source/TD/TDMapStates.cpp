// The level controller's game states: what a click on a screen does in each
// state other than play, the speed buttons and the level intro.
#include "Core/Render/ParticleEmitter.h"
#include "Framework/GameApplication.h"
#include "Source/TD/HUD.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/TDBuildSpot.h"
#include "Source/TD/TDButtonFrame.h"
#include "Source/TD/TDFeatureFlags.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDMapScreens.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnlockTable.h"
#include "Source/TD/TDWallet.h"

namespace {

// The create button compares the number of listed names with this strictly: with four listed a
// fifth can still be made, with five a message opens instead of the name input.
constexpr std::size_t kMaxProfiles = 5;

base::WString Localized(const base::WString& key) { return LocalStrings::GetInstance()->get(key); }

// Handles a click on the level list. The button name decides first; the point is tried as a level
// only when no button was hit, so a button lying over a level wins. The result is passed on
// unchanged by onScreenClick().
bool onLevelSelectClick(TDMap& map, const base::WString& name, int x, int y) {
    TDMapScreens& screens = *map.mScreens;
    if (name.empty()) {
        const int level = screens.indexAt(x, y);
        // The first unplayed level is the last one that opens: if it is 3, levels 0 to 3 are
        // accepted and 4 is refused. The -1 of a click beside the levels is refused too.
        if (level < 0 || level > map.mProgress->firstUnplayedLevel(map.mEpisode, map.mDifficulty))
            return false;
        // openLevel() takes no argument, so the choice has to be stored before the call.
        map.mLevel = level;
        screens.closeTop();
        map.openLevel();
        return true;
    }
    if (name == u"back") {
        screens.closeTop();
        // Back from the hardcore list does not lead to the episodes but to the level list again,
        // with the difficulty put back to the mode kept in the progress. The difficulty has to
        // change before the list opens.
        if (map.mDifficulty == DIFFICULTY_HARDCORE) {
            map.mDifficulty = static_cast<TDDifficulty>(map.mProgress->getMode());
            screens.showLevelSelect();
        } else {
            screens.showEpisodeSelect();
        }
        return false;
    }
    if (name == u"upgrade") {
        screens.closeTop();
        screens.showShop(0);
        // The shop's "back_ac" branch in onScreenClick() compares this exact string to choose the
        // screen to reopen, so a new value needs a case there.
        shopReturnScreen = u"levels";
        return true;
    }
    if (name == u"unlocked_d") {
        screens.closeTop();
        map.mDifficulty = DIFFICULTY_HARDCORE;
        screens.showLevelSelect();
        return true;
    }
    if (name == u"locked_d") {
        screens.showModalMessage(STATE_LEVEL_SELECT, Localized(u"HardcoreTitle"),
                                 Localized(u"HardcoreUnlockMessage"));
        map.mProgress->setEpisodeVisits(map.mEpisode, DIFFICULTY_HARDCORE,
                                        map.getEpisodeHardcoreLevelCount(map.mEpisode));
        return true;
    }
    return false;
}

// Completes the purchase that waited for the crystal dialog: the pending upgrade if there is one,
// otherwise the pending build. The crystals become gold first, then the ordinary purchase call
// runs with that gold in the wallet. The caller clears both pending pointers afterwards.
void convertCrystals(TDMap& map) {
    // The crystals pay for the whole price, not only for what the gold lacks.
    if (map.mPendingUpgradeTower != nullptr) {
        const std::int32_t crystals = TDTower::crystalsForCost(map.mPendingUpgradeCost);
        map.mWallet->spendCrystals(crystals);
        // If the price comes to 5 crystals, 5 * kGoldPerCrystal gold is added on top of the gold
        // already held, and the fraction is dropped.
        map.mWallet->addGold(truncToInt32(static_cast<float>(crystals) * TDTower::kGoldPerCrystal));
        map.mPendingUpgradeTower->upgrade(map.mPendingUpgradeTier, map.mPendingUpgradeCost);
        return;
    }
    // sellTower() clears a pending upgrade of the tower it sells, so nothing may be pending by
    // now; then no crystals are taken.
    if (map.mPendingBuildProto == nullptr) return;
    const std::int32_t crystals = TDTower::crystalsForCost(map.mPendingBuildCost);
    map.mWallet->spendCrystals(crystals);
    map.mWallet->addGold(truncToInt32(static_cast<float>(crystals) * TDTower::kGoldPerCrystal));
    // The gold must be in the wallet before this call, because buildTower() works out the price
    // again and would ask for crystals a second time if the gold fell short. The tutorial hears of
    // the tower only when one was really built.
    if (map.buildTower(map.mPendingBuildProto, map.mPendingBuildSpot) != nullptr)
        map.tutorialEvent("tower_built");
}

}  // namespace

// Without an application object the width is taken as 1024, so callers need no check of their own.
float TDMap::viewWidth() {
    framework::GameApplication* application = framework::GameApplication::GetInstance();
    return application != nullptr ? static_cast<float>(application->GetDesignWidth()) : 1024.0f;
}

// Sets the HUD's buttons from mSpeed alone. Nothing here watches mSpeed, so whoever changes it has
// to call this afterwards, or the HUD keeps showing the old speed.
void TDMap::updateSpeedButtons() {
    if (mHud == nullptr) return;
    auto show = [this](const char16_t* name, bool visible) {
        if (TDButtonFrame* button = mHud->findButton(name)) button->mVisible = visible;
    };
    // Each speed has an active and a plain button, and one of the two is visible: at 2
    // "speed_btn_ac" shows, with the plain play and pause buttons. The comparisons are exact, so a
    // speed such as 1.5 would show three plain buttons and no active one.
    show(u"play_btn_ac", mSpeed == 1.0f);
    show(u"play_btn", mSpeed != 1.0f);
    show(u"speed_btn_ac", mSpeed == 2.0f);
    show(u"speed_btn", mSpeed != 2.0f);
    show(u"pause_btn_ac", mSpeed == 0.0f);
    show(u"pause_btn", mSpeed != 0.0f);
    show(u"options_btn_ac", false);
    if (mSpeedButtonEmitter == nullptr) return;
    const char16_t* active = mSpeed == 0.0f   ? u"pause_btn_ac"
                             : mSpeed == 1.0f ? u"play_btn_ac"
                             : mSpeed == 2.0f ? u"speed_btn_ac"
                                              : nullptr;
    // The emitter goes to the middle of the active button: a left edge of 100 and a width of 40
    // put it at x = 120.
    const TDButtonFrame* button = active != nullptr ? mHud->findButton(active) : nullptr;
    math::Point2 centre;
    if (button != nullptr)
        centre = math::Point2{button->mRect.x + button->mRect.width * 0.5f,
                              button->mRect.y + button->mRect.height * 0.5f};
    mSpeedButtonEmitter->SetPosition(centre, 1);
}

// Chooses what opens a level. Without new towers, or without an unlock table, the banner and the
// tutorial event come at once; with new towers they wait for the "ok" of the unlock message in
// onScreenClick().
void TDMap::showLevelIntro() {
    std::vector<std::int32_t> towers;
    if (mUnlocks != nullptr) mUnlocks->getNewTowers(towers, mEpisode, mLevel, mDifficulty);
    if (towers.empty()) {
        mScreens->showLevelBanner();
        tutorialEvent("unlock_window_close");
        return;
    }
    // A leading -1 is a marker, not a tower: no message, no banner and no event follow.
    if (towers.front() == -1) return;
    mScreens->showUnlockMessage(towers);
}

// Acts on a click according to mState. Openers set the state of their screen themselves, while a
// branch that only closes a screen has to set mState to match what is left on the stack.
bool TDMap::onScreenClick(int x, int y) {
    TDMapScreens& screens = *mScreens;
    // Asked once, before any branch runs: after closeTop() another screen is on top and the same
    // point could name a different button there.
    const base::WString name = screens.buttonAt(x, y);
    switch (mState) {
        case STATE_RESULT_WIN:
        case STATE_RESULT_LOSE:
            if (name == u"done" || name == u"close") {
                screens.closeTop();
                screens.showShop(1);
                // No "back_ac" case matches "game"; a shop opened after a level is left through
                // "return_ac", which goes by mLastOutcome.
                shopReturnScreen = u"game";
            } else if (name == u"restart") {
                startLevel();
            } else if (name == u"menu") {
                screens.closeTop();
                screens.showLevelSelect();
            }
            return false;
        case STATE_PAUSE:
            if (name == u"resume" || name == u"close") {
                screens.tutorialRestore();
                screens.closeTop();
                // Closing the menu uncovers the level without an opener, so the state is set by
                // hand.
                mState = STATE_PLAY;
                return true;
            }
            if (name == u"restart" || name == u"mmenu") {
                // The button's own name travels as the action, so the confirmed message box tells
                // the controller which of the buttons was pressed. Until then the pause menu stays
                // as it is.
                screens.showMessageBox(u"progress_confirm_text", name);
                return true;
            }
            if (name == u"levels") {
                screens.showMessageBox(u"progress_confirm_text", name);
                return false;
            }
            if (name == u"options") {
                screens.showOptions();
                return true;
            }
            return false;
        case STATE_EPISODE_SELECT:
            if (name == u"back") {
                screens.closeTop();
                screens.showMainMenu();
                return true;
            }
            if (name == u"shop") {
                screens.closeTop();
                screens.showShop(0);
                shopReturnScreen = u"episodes";
                return true;
            }
            // The test for a negative index comes first, so a click beside the episodes never
            // reaches isEpisodeUnlocked().
            if (const int episode = screens.indexAt(x, y); episode >= 0 && isEpisodeUnlocked(episode)) {
                mEpisode = episode;
                screens.closeTop();
                screens.showLevelSelect();
            }
            return false;
        case STATE_LEVEL_SELECT:
            return onLevelSelectClick(*this, name, x, y);
        case STATE_MAIN_MENU:
            if (name == u"play" || name == u"shop") {
                // Without a profile name neither button goes on. The name input opens over the
                // main menu, which stays on the stack, and mProfileReturn remembers which button
                // was pressed; cancelling leads back to the main menu for both values.
                if (mProgress->getName().empty()) {
                    mProfileReturn = name == u"play" ? u"mmenu" : u"shop";
                    // The same input serves creating and renaming, so the caller sets the state
                    // that tells them apart.
                    mState = STATE_PROFILE_CREATE;
                    screens.showNameInput();
                } else if (name == u"play") {
                    screens.closeTop();
                    screens.showEpisodeSelect();
                } else {
                    screens.closeTop();
                    screens.showShop(0);
                    shopReturnScreen = u"mmenu";
                }
            } else if (name == u"cloze") {
                screens.quit();
            } else if (name == u"options") {
                screens.showOptions();
            } else if (name == u"profile") {
                screens.closeTop();
                screens.showProfiles();
            }
            return false;
        case STATE_UPGRADE_SHOP:
            if (name == u"back_ac") {
                tutorialEvent("shop_state_changed");
                if (shopReturnScreen == u"mmenu") {
                    screens.closeTop();
                    screens.showMainMenu();
                } else if (shopReturnScreen == u"levels") {
                    screens.closeTop();
                    screens.showLevelSelect();
                } else if (shopReturnScreen == u"episodes") {
                    screens.closeTop();
                    screens.showEpisodeSelect();
                }
                return true;
            }
            if (name == u"return_ac") {
                tutorialEvent("shop_state_changed");
                screens.closeTop();
                // After a defeat the same level starts again, after a victory the next one. The
                // outcome is cleared only after both tests have read it, so it cannot steer a
                // later visit to the shop.
                if (mLastOutcome == kOutcomeLost) {
                    startLevel();
                } else if (mLastOutcome == kOutcomeWon) {
                    screens.startNextLevel();
                }
                mLastOutcome = kOutcomeNone;
            }
            return false;
        case STATE_UNLOCK_MESSAGE:
            if (name == u"ok") {
                // The second half of showLevelIntro(): the banner and the tutorial event held back
                // for the message follow now, and the level runs at normal speed.
                screens.closeTop();
                mState = STATE_PLAY;
                screens.showLevelBanner();
                mSpeed = 1.0f;
                updateSpeedButtons();
                tutorialEvent("unlock_window_close");
            }
            return false;
        case STATE_PROFILES:
            if (name == u"create") {
                if (file::Profiles::GetInstance()->ListNames().size() < kMaxProfiles) {
                    mState = STATE_PROFILE_CREATE;
                    screens.showNameInput();
                } else {
                    screens.showModalMessage(STATE_PROFILES, Localized(u"profiles_error"),
                                             Localized(u"profiles_maxcount"));
                }
            } else if (name == u"back" || name == u"confirm") {
                screens.closeTop();
                screens.showMainMenu();
            } else if (name == u"rename") {
                // Without a name in the progress there is nothing to rename, and the click is
                // ignored.
                if (!mProgress->getName().empty()) {
                    mState = STATE_PROFILE_RENAME;
                    screens.showNameInput();
                }
            }
            return false;
        case STATE_PROFILE_CREATE:
            if (name == u"cancel") {
                screens.closeTop();
                mState = mProfileReturn == u"mmenu" || mProfileReturn == u"shop" ? STATE_MAIN_MENU
                                                                                 : STATE_PROFILES;
            }
            return false;
        case STATE_MODAL_MESSAGE:
            if (name == u"ok") {
                // The message lay over a screen that was left on the stack, so giving back the
                // state stored when it opened is enough to make that screen work again.
                screens.closeTop();
                mState = static_cast<TDGameState>(mReturnState);
            }
            return false;
        case STATE_CONVERT_CRYSTALS_DIALOG:
            // "ok" and "cancel" share the clean-up below; any other click leaves the dialog open.
            // The conversion has to run before the pending pointers are cleared, since it reads
            // them.
            if (name == u"ok") {
                convertCrystals(*this);
            } else if (name != u"cancel") {
                return false;
            }
            mPendingBuildProto = nullptr;
            mPendingUpgradeTower = nullptr;
            screens.closeTop();
            mState = STATE_PLAY;
            // buildTower() stopped the game when it offered the crystals. Play resumes at speed 1,
            // even if it ran at 2 before.
            mSpeed = 1.0f;
            updateSpeedButtons();
            return true;
        case STATE_RESET_UPGRADES_DIALOG:
            if (name == u"ok" || name == u"cancel") {
                // The dialog goes first, so that the top screen refreshed after the reset is the
                // shop below it and not the dialog.
                screens.closeTop();
                mState = STATE_UPGRADE_SHOP;
                // The dialog only opens when the reset is offered: its "ok" carries it out.
                if (name == u"ok") {
                    resetUpgrades();
                    screens.refreshTop();
                }
            }
            return false;
        default:
            // The splash screens and the renaming act on their clicks themselves.
            return false;
    }
}
