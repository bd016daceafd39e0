/*
 * Picks the show and hide effect for a dialog by name, and unlinks an effect from its dialog when
 * it ends. A lookup goes from dialog name to effect name, then to a description or, failing that,
 * a factory; the setters fill those tables and take over the pointers they are given. An effect
 * and its dialog point at each other, so the destructor clears the dialog's side and Stop clears
 * the effect's.
 */
#include "Core/Widget/DialogEffects.h"

#include <new>

#include "Core/Animation/DialogAnimEffectsData.h"
#include "Core/Animation/DialogEffectsDataCreator.h"
#include "Core/Animation/DialogEffectsFactory.h"
#include "Core/Widget/Dialog.h"
#include "Core/Widget/DialogEffectsManager.h"

namespace widget {

DialogEffects::~DialogEffects() {
    // The dialog may already hold another effect, which the destruction of this one must leave in
    // place.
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
    // With mDialog null, the destructor that runs later no longer touches the dialog, which may be
    // gone by then.
    mDialog = nullptr;
    return RESULT_OK;
}

DialogEffectsManager::DialogEffectsManager() {
    if (auto* creator = new (std::nothrow) DialogEffectsDataCreator<DialogAnimEffectsData>()) {
        mDataCreators["Anim"] = creator;
    }
}

DialogEffectsManager::~DialogEffectsManager() {
    for (auto& entry : mEffectData) delete entry.second;
    for (auto& entry : mFactories) delete entry.second;
    for (auto& entry : mDataCreators) delete entry.second;
}

ZMResultEnum DialogEffectsManager::GetEffect(Dialog* dialog, DialogEffects** out) {
    *out = nullptr;
    if (!dialog) {
        return RESULT_OK;
    }
    const auto named = mDialogEffects.find(dialog->GetName());
    if (named == mDialogEffects.end()) {
        return RESULT_OK;
    }
    // A description wins over a factory registered under the same effect name.
    const auto data = mEffectData.find(named->second);
    if (data != mEffectData.end()) {
        return data->second->CreateEffect(dialog, out);
    }
    const auto factory = mFactories.find(named->second);
    if (factory == mFactories.end()) {
        return RESULT_FAIL;
    }
    DialogEffects* effect = factory->second->Create();
    if (!effect) {
        return RESULT_FAIL;
    }
    const ZMResultEnum result = effect->SetDialog(dialog);
    if (result != RESULT_OK) {
        // The dialog never takes an effect that refused it.
        delete effect;
        return result;
    }
    *out = effect;
    return RESULT_OK;
}

void DialogEffectsManager::SetDialogEffect(const std::string& dialogName, const std::string& effectName) {
    mDialogEffects[dialogName] = effectName;
}

void DialogEffectsManager::SetEffectData(const std::string& effectName, DialogEffectsData* data) {
    DialogEffectsData*& slot = mEffectData[effectName];
    // Setting the pointer already held must not delete it, or the slot would keep a dead object.
    if (slot != data) delete slot;
    slot = data;
}

void DialogEffectsManager::SetEffectFactory(const std::string& effectName, DialogEffectsFactory* factory) {
    DialogEffectsFactory*& slot = mFactories[effectName];
    if (slot != factory) delete slot;
    slot = factory;
}

DialogEffectsDataCreatorBase* DialogEffectsManager::FindDataCreator(const std::string& typeName) const {
    const auto found = mDataCreators.find(typeName);
    return found == mDataCreators.end() ? nullptr : found->second;
}

}  // namespace widget
