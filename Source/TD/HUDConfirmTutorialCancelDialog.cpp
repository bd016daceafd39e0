/*
 * Opens the skip question through the HUD services and passes the answer to the tutorial, after
 * the base class has handled it.
 */
#include "Source/TD/HUDConfirmTutorialCancelDialog.h"

#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/TDTutorial.h"

void showTutorialCancelDialog(TDMap& map) {
    const HUDServices& services = hudServices();
    // Without an opener no dialog is built; otherwise the opener receives ownership of it.
    if (services.openConfirmationDialog)
        services.openConfirmationDialog(std::make_unique<HUDConfirmTutorialCancelDialog>(map));
}

HUDConfirmTutorialCancelDialog::HUDConfirmTutorialCancelDialog(TDMap& map)
    : HUDModalDialog(map, LocalStrings::GetInstance()->get(u"tutorial_skip_caption"),
                     LocalStrings::GetInstance()->get(u"tutorial_skip_message")) {}

HUDConfirmTutorialCancelDialog::~HUDConfirmTutorialCancelDialog() = default;

void HUDConfirmTutorialCancelDialog::onConfirm() {
    HUDModalDialog::onConfirm();
    // PeekInstance() may give null; the answer then changes nothing in a tutorial.
    if (TDTutorial* tutorial = TDTutorial::PeekInstance()) tutorial->confirmSkip();
}

void HUDConfirmTutorialCancelDialog::onCancel() {
    HUDModalDialog::onCancel();
    if (TDTutorial* tutorial = TDTutorial::PeekInstance()) tutorial->cancelSkip();
}
