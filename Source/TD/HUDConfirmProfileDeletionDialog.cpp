/*
 * Asks with localized texts and, once confirmed, runs the base handler before the deletion and the
 * refresh.
 */
#include "Source/TD/HUDConfirmProfileDeletionDialog.h"

#include "Source/TD/HUD.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDMap.h"

HUDConfirmProfileDeletionDialog::HUDConfirmProfileDeletionDialog(TDMap& map)
    : HUDModalDialog(map, LocalStrings::GetInstance()->get(u"profile_delete_caption"),
                     LocalStrings::GetInstance()->get(u"profile_delete_message")) {}

HUDConfirmProfileDeletionDialog::~HUDConfirmProfileDeletionDialog() = default;

void HUDConfirmProfileDeletionDialog::onConfirm() {
    HUDModalDialog::onConfirm();
    // The deletion has to precede the refresh, or the window would be refreshed while the profile
    // still exists.
    if (mMap.mProgress != nullptr) mMap.mProgress->deleteCurrentProfile();
    if (mMap.mHud != nullptr) {
        if (HUDWindow* top = mMap.mHud->topWindow()) top->refresh();
    }
}
