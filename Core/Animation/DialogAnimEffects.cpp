/*
 * Runs a dialog's show and hide animations as a small state machine driven by OnUpdate. Init must
 * first supply the dialog and both animations; Show or Hide then creates a player through Play,
 * and each update moves the time on until the end, where the dialog is told and the state
 * advances.
 */
#include "Core/Animation/DialogAnimEffects.h"

#include <new>

#include "Core/Animation/AnimTrack.h"
#include "Core/Animation/DialogAnimEffectsData.h"
#include "Core/Widget/Dialog.h"

namespace widget {

// The player was built from a track that the animation owns, so it goes before the handles.
DialogAnimEffects::~DialogAnimEffects() {
    mPlayer.reset();
    mShowHandle.Reset();
    mHideHandle.Reset();
}

ZMResultEnum DialogAnimEffects::SetDialog(Dialog* /*dialog*/) { return RESULT_FAIL; }

ZMResultEnum DialogAnimEffects::Init(Dialog* dialog, DialogAnimEffectsData* data) {
    mDialog = dialog;
    if (data == nullptr) return RESULT_FAIL;
    if (data->GetPreload()) {
        mShowHandle = data->GetShowHandle();
        mHideHandle = data->GetHideHandle();
    } else {
        ZMResultEnum result = data->LoadShowAnim(&mShowHandle);
        if (result != RESULT_OK) return result;
        result = data->LoadHideAnim(&mHideHandle);
        if (result != RESULT_OK) return result;
    }
    // The null tests come first, so the track counts are read only through valid handles.
    const bool usable = mShowHandle.Get() != nullptr && mHideHandle.Get() != nullptr &&
                        mShowHandle->GetTracks().size() == 1 && mHideHandle->GetTracks().size() == 1;
    return usable ? RESULT_OK : RESULT_FAIL;
}

// All checks come before any member changes, so a failed start leaves the current player and state
// as they were. The first pose is applied at once, without waiting for an update.
ZMResultEnum DialogAnimEffects::Play(const base::SharedRef<animation::AnimData>& anim, State state) {
    const animation::AnimTrack* track = anim.Get() != nullptr ? anim->GetFirstTrack() : nullptr;
    if (track == nullptr || mDialog == nullptr) return RESULT_FAIL;
    auto* player = new (std::nothrow) animation::LayerAnim(mDialog->GetRootLayer(), track);
    if (player == nullptr) return RESULT_FAIL;
    mPlayer.reset(player);
    mTime = anim->GetStartTime();
    mEndTime = anim->GetEndTime();
    mPlayer->Apply(mTime);
    mState = state;
    return RESULT_OK;
}

ZMResultEnum DialogAnimEffects::Show() { return Play(mShowHandle, SHOWING); }

ZMResultEnum DialogAnimEffects::Hide() {
    if (mState == SHOWING) {
        mHidePending = 1;
        return RESULT_OK;
    }
    return Play(mHideHandle, HIDING);
}

ZMResultEnum DialogAnimEffects::OnUpdate(float dt) {
    // A stopped effect has forgotten its dialog, whose layer may be gone.
    if ((mState != SHOWING && mState != HIDING) || mDialog == nullptr) return RESULT_OK;
    mTime += dt;
    const bool ended = mTime >= mEndTime;
    // Holding the time at the end makes the last pose exact: with an end of 0.5, a step from 0.48
    // to 0.51 is applied as 0.5. It also makes the next update end again if the callback fails.
    if (ended) mTime = mEndTime;
    // The player is gone after an end whose callback failed; the callback is
    // asked again without touching the layer.
    if (mPlayer != nullptr) mPlayer->Apply(mTime);
    if (!ended) return RESULT_OK;
    mPlayer.reset();
    if (mState == SHOWING) {
        const ZMResultEnum result = mDialog->OnShown();
        if (result != RESULT_OK) return result;
        // SHOWN has to be set before the pending hide starts, or Hide would see SHOWING and only
        // mark itself pending again.
        mState = SHOWN;
        if (mHidePending != 0) {
            mHidePending = 0;
            return Hide();
        }
        return RESULT_OK;
    }
    const ZMResultEnum result = mDialog->Remove();
    if (result != RESULT_OK) return result;
    // From here on, updates return at once.
    mState = DONE;
    Finish();
    return RESULT_OK;
}

}  // namespace widget
