// The level controller's side of the towers: the upgrade paid in crystals.
#include "Source/TD/TDMap.h"
#include "Source/TD/TDMapScreens.h"
#include "Source/TD/TDTower.h"

void TDMap::offerCrystalUpgrade(TDTower& tower, int tier, float cost, std::int32_t crystals) {
    mPendingUpgradeTower = &tower;
    mPendingUpgradeTier = tier;
    mPendingUpgradeCost = cost;
    // Confirming the dialog spends the crystals, adds 50 gold each and
    // upgrades with the pending values.
    mScreens->showCrystalDialog(crystals);
    mState = STATE_CONVERT_CRYSTALS_DIALOG;
    mSpeed = 0.0f;
    updateSpeedButtons();
}
