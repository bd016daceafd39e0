/*
 * Runs a dialog from showing to removal. Attaching to a manager looks up an effect and shows it;
 * Close lets that effect hide the dialog, or queues the removal at once; detaching and destruction
 * stop it. SetEffect stops the old effect before taking a new one, so at most one is held.
 */
#include "Core/Widget/Dialog.h"

#include "Core/Layer/RectHitLayer.h"
#include "Core/Widget/DialogEffects.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "Core/Widget/FrameManager.h"

namespace widget {

Dialog::Dialog() {
    WidgetHitTestListener::SetWidget(this);
    Widget::SetListener(static_cast<WidgetListener*>(this), /*hookDraw=*/true);
    if (mRootLayer) {
        mRootLayer->SetListener(static_cast<WidgetHitTestListener*>(this));
    }
}

Dialog::~Dialog() { StopEffect(); }

void Dialog::StopEffect() {
    DialogEffects* effect = mEffect;
    // Cleared before Stop, so that a call back into the dialog from there finds no effect and
    // cannot stop it twice.
    mEffect = nullptr;
    if (effect) {
        effect->Stop();
    }
}

ZMResultEnum Dialog::Remove() {
    FrameManager* manager = GetManagerOrPending();
    if (!manager) {
        return RESULT_FAIL;
    }
    manager->QueueRemoveFrame(this, mDestroyOnRemoval != 0);
    return RESULT_OK;
}

ZMResultEnum Dialog::Close(bool destroy) {
    // Stored before hiding, because Remove reads it, possibly only when the effect ends.
    mDestroyOnRemoval = destroy ? 1 : 0;
    if (mEffect) {
        return mEffect->Hide();
    }
    return Remove();
}

ZMResultEnum Dialog::SetEffect(DialogEffects* effect) {
    StopEffect();
    mEffect = effect;
    if (!effect) {
        return OnShown();
    }
    // Without a manager the effect joins no task list but is still shown.
    if (FrameManager* manager = GetManager()) {
        manager->AddChild(effect);
    }
    return effect->Show();
}

ZMResultEnum Dialog::OnAttachManager() {
    if (mName.empty()) {
        return SetEffect(nullptr);
    }
    DialogEffectsManager* effects = DialogEffectsManager::GetInstance();
    // Stays null without an effects manager, and SetEffect then reports the dialog as shown at
    // once.
    DialogEffects* effect = nullptr;
    if (effects) {
        const ZMResultEnum result = effects->GetEffect(this, &effect);
        if (result != RESULT_OK) {
            return result;
        }
    }
    return SetEffect(effect);
}

ZMResultEnum Dialog::OnDetachFrame() {
    StopEffect();
    return RESULT_OK;
}

}  // namespace widget
