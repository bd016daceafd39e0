/*
 * Carries out the tutorial's questions and commands directly on the TDMap it holds by reference,
 * so the map must outlive this object. It keeps no state of its own: the switches are fields of
 * the map. The wallet and the HUD may be null, and commands meant for them are then dropped.
 */
#include "Source/TD/TDTutorialMapHost.h"

#include "Source/TD/HUD.h"
#include "Source/TD/HUDConfirmTutorialCancelDialog.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDWallet.h"

std::int32_t TDTutorialMapHost::episode() const { return mMap.mEpisode; }

std::int32_t TDTutorialMapHost::level() const { return mMap.mLevel; }

ProfileProgress* TDTutorialMapHost::progress() { return mMap.mProgress.get(); }

layer::Layer* TDTutorialMapHost::boardLayer() { return hudServices().boardLayer; }

void TDTutorialMapHost::resetView() {
    mMap.mViewScale = 1.0f;
    mMap.mViewOffset = math::Point2{0.0f, 0.0f};
}

void TDTutorialMapHost::setSpeed(float speed) { mMap.mSpeed = speed; }

void TDTutorialMapHost::updateSpeedButtons() { mMap.updateSpeedButtons(); }

void TDTutorialMapHost::setBlockUi(std::int32_t value) { mMap.mBlockUi = value; }

void TDTutorialMapHost::addGems(std::int32_t n) {
    if (mMap.mWallet != nullptr) mMap.mWallet->addCrystals(n);
}

void TDTutorialMapHost::addMoney(std::int32_t n) {
    if (mMap.mWallet != nullptr) mMap.mWallet->addGold(n);
}

void TDTutorialMapHost::setNeedSpell(std::int32_t spellId) { mMap.mNeedSpell = spellId; }

void TDTutorialMapHost::setNeedSpot(std::int32_t spot) { mMap.mNeedSpot = spot; }

// An index below 0 or from UI_FLAG_COUNT up is ignored, so a wrong number in a command cannot
// write outside the array.
void TDTutorialMapHost::setUiFlag(std::int32_t index, bool on) {
    if (index >= 0 && index < TDMap::UI_FLAG_COUNT) mMap.mUiFlags[static_cast<std::size_t>(index)] = on;
}

void TDTutorialMapHost::setSpellReloadFree(bool on) { mMap.mSpellReloadFree = on; }

void TDTutorialMapHost::resetSpellCooldowns() {
    if (mMap.mHud != nullptr) mMap.mHud->resetSpellCooldowns();
}

void TDTutorialMapHost::setSpotBlocked(std::int32_t spot, bool blocked) {
    if (spot >= 0 && static_cast<std::size_t>(spot) < TDMap::kMaxSpots)
        mMap.mSpotBlocked[static_cast<std::size_t>(spot)] = blocked;
}

// Both arrays are filled whole, so the result does not depend on which switches were changed
// before. -1 stands for no requirement, because 0 is a real spot number.
void TDTutorialMapHost::resetSwitches() {
    mMap.mBlockUi = 0;
    mMap.mUiFlags.fill(true);
    mMap.mSpellReloadFree = false;
    mMap.mSpotBlocked.fill(false);
    mMap.mNeedSpell = -1;
    mMap.mNeedSpot = -1;
}

void TDTutorialMapHost::openCancelDialog() { showTutorialCancelDialog(mMap); }
