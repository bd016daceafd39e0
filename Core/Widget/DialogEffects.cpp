#include "Core/Widget/DialogEffects.h"

#include "Core/Widget/Dialog.h"
#include "Core/Widget/DialogEffectsManager.h"

namespace widget {

DialogEffects::~DialogEffects() {
    if (mDialog && mDialog->GetEffect() == this) {
        mDialog->ForgetEffect();
    }
}

ZMResultEnum DialogEffects::Stop() {
    for (base::Task* child : mChildren) {
        child->Finish();
    }
    mFinishing = true;
    base::Task::OnFinish();
    mDialog = nullptr;
    return RESULT_OK;
}

ZMResultEnum DialogEffectsManager::GetEffect(Dialog* dialog, DialogEffects** out) {
    *out = nullptr;
    if (!dialog || mDialogEffects.find(dialog->GetName()) == mDialogEffects.end()) {
        return RESULT_OK;
    }
    // Effect descriptions and factories are not registered yet.
    return RESULT_FAIL;
}

}  // namespace widget
