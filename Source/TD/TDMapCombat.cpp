// The level controller's side of the towers: the upgrade paid in crystals.
#include "Source/TD/TDMap.h"
#include "Source/TD/TDTower.h"

void TDMap::offerCrystalUpgrade(TDTower& tower, int tier, float cost, std::int32_t crystals) {
    mPendingUpgradeTower = &tower;
    mPendingUpgradeTier = tier;
    mPendingUpgradeCost = cost;
    mState = STATE_CONVERT_CRYSTALS_DIALOG;
    mSpeed = 0.0f;
    updateSpeedButtons();
    // The HUD's conversion dialog names the crystals
    // ("convertCristallToMoneyDialogText" with `crystals`); confirming it
    // spends them, adds 50 gold each and upgrades with the pending values.
    static_cast<void>(crystals);
}
