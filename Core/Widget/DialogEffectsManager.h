#pragma once
// Maps dialog names to show/hide effects. Nothing registers a dialog under a
// name yet, so every lookup finds no effect and dialogs show and hide at once.
#include <map>
#include <string>

#include "Core/Base/Result.h"
#include "Core/Base/Singletone.h"

namespace widget {

class Dialog;
class DialogEffects;

class DialogEffectsManager : public base::Singletone<DialogEffectsManager> {
public:
    DialogEffectsManager() = default;

    // None (and 0) for a dialog whose name has no effect.
    ZMResultEnum GetEffect(Dialog* dialog, DialogEffects** out);

private:
    // Dialog name to effect name.
    std::map<std::string, std::string> mDialogEffects;
};

}  // namespace widget
