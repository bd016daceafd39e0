#pragma once
// Maps dialog names to show/hide effects: a dialog's name gives an effect
// name, which a description (made from a registered description type) or a
// factory turns into an effect. Nothing registers a dialog under a name yet,
// so every lookup finds no effect and dialogs show and hide at once.
#include <map>
#include <string>

#include "Core/Base/Result.h"
#include "Core/Base/Singletone.h"

namespace widget {

class Dialog;
class DialogEffects;
class DialogEffectsData;
class DialogEffectsDataCreatorBase;
class DialogEffectsFactory;

class DialogEffectsManager : public base::Singletone<DialogEffectsManager> {
public:
    // Registers the description type "Anim".
    DialogEffectsManager();
    // Deletes the descriptions, the factories and the description types.
    ~DialogEffectsManager() override;

    // None (and 0) for a dialog whose name has no effect; 1 when its effect
    // name has neither a description nor a factory.
    ZMResultEnum GetEffect(Dialog* dialog, DialogEffects** out);

    // The tables, owning what they are given (an entry replaced is deleted).
    void SetDialogEffect(const std::string& dialogName, const std::string& effectName);
    void SetEffectData(const std::string& effectName, DialogEffectsData* data);
    void SetEffectFactory(const std::string& effectName, DialogEffectsFactory* factory);
    // The creator of the description type, or null.
    DialogEffectsDataCreatorBase* FindDataCreator(const std::string& typeName) const;

private:
    std::map<std::string, DialogEffectsFactory*> mFactories;
    std::map<std::string, DialogEffectsDataCreatorBase*> mDataCreators;
    std::map<std::string, DialogEffectsData*> mEffectData;
    // Dialog name to effect name.
    std::map<std::string, std::string> mDialogEffects;
};

}  // namespace widget
