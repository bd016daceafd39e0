// The level controller's side of the towers: the upgrade paid in crystals.
#include "Core/Base/TextFormat.h"
#include "Source/TD/HUD.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDTower.h"

void TDMap::offerCrystalUpgrade(TDTower& tower, int tier, float cost, std::int32_t crystals) {
    mPendingUpgradeTower = &tower;
    mPendingUpgradeTier = tier;
    mPendingUpgradeCost = cost;
    // Confirming the dialog spends the crystals, adds 50 gold each and upgrades
    // with the pending values.
    if (mHud != nullptr) {
        LocalStrings* strings = LocalStrings::GetInstance();
        base::TextFormat<char16_t> text(strings->get(u"convertCristallToMoneyDialogText"));
        text % crystals;
        mHud->showModalDialog(-1, strings->get(u"convertCristallToMoneyDialogTitle"), text.GetText());
    }
    mState = STATE_CONVERT_CRYSTALS_DIALOG;
    mSpeed = 0.0f;
    updateSpeedButtons();
}
