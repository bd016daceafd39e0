#pragma once
// The question before the current profile is deleted, held in the root
// board's confirmation slot. Confirming deletes the profile and refreshes the
// top screen of the HUD's stack (the profiles screen).
#include "Source/TD/HUDModalDialog.h"

class HUDConfirmProfileDeletionDialog : public HUDModalDialog {
public:
    explicit HUDConfirmProfileDeletionDialog(TDMap& map);
    ~HUDConfirmProfileDeletionDialog() override;

    void onConfirm() override;
};
