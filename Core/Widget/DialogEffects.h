#pragma once
// A dialog's show and hide effect: a task under the frame manager that tells
// the dialog when it is shown (OnShown) and when it may go (Remove).
#include "Core/Base/Task.h"

namespace widget {

class Dialog;

class DialogEffects : public base::Task {
public:
    DialogEffects()
        : base::Task(/*deleteWhenFinished=*/true, /*autoFinish=*/false, /*blocksParent=*/true,
                     /*withLock=*/false) {}
    // The dialog forgets this effect.
    ~DialogEffects() override;

    virtual ZMResultEnum SetDialog(Dialog* dialog) {
        mDialog = dialog;
        return RESULT_OK;
    }
    virtual ZMResultEnum Show() = 0;
    virtual ZMResultEnum Hide() = 0;
    // Finishes the effect and forgets the dialog; the manager deletes it at
    // its next update.
    virtual ZMResultEnum Stop();

    Dialog* GetDialog() const { return mDialog; }

protected:
    Dialog* mDialog = nullptr;
};

}  // namespace widget
