#pragma once
// The question whether to skip the tutorial of the level, held in the root
// board's confirmation slot above the message (which takes no clicks while
// it is asked). Confirming completes every step of the level; cancelling
// gives the message its clicks back.
#include "Source/TD/HUDModalDialog.h"

class HUDConfirmTutorialCancelDialog : public HUDModalDialog {
public:
    explicit HUDConfirmTutorialCancelDialog(TDMap& map);
    ~HUDConfirmTutorialCancelDialog() override;

    void onConfirm() override;
    void onCancel() override;
};

// Puts the question into the root board's confirmation slot.
void showTutorialCancelDialog(TDMap& map);
