#pragma once
// Shows and hides a dialog by playing the one track of a show animation and
// of a hide animation on its root layer, over the frame manager's updates.
#include <cstdint>
#include <memory>

#include "Core/Animation/AnimData.h"
#include "Core/Animation/LayerAnim.h"
#include "Core/Base/SharedRef.h"
#include "Core/Widget/DialogEffects.h"

namespace widget {

class DialogAnimEffectsData;

class DialogAnimEffects : public DialogEffects {
public:
    enum State : std::int32_t { IDLE = 0, SHOWING = 1, SHOWN = 2, HIDING = 3, DONE = 4 };

    DialogAnimEffects() = default;
    ~DialogAnimEffects() override;

    // Advances the running animation; at its end the dialog hears that it is
    // shown (then a pending hide starts) or is removed (then the effect ends).
    ZMResultEnum OnUpdate(float dt) override;
    // The dialog comes with Init only: 1.
    ZMResultEnum SetDialog(Dialog* dialog) override;
    ZMResultEnum Show() override;
    // While showing, only marks the hide pending.
    ZMResultEnum Hide() override;

    // Keeps the dialog and takes both animations (the description's preloaded
    // ones, or loads them); 1 unless both are there with exactly one track each.
    virtual ZMResultEnum Init(Dialog* dialog, DialogAnimEffectsData* data);

    std::int32_t GetState() const { return mState; }
    float GetTime() const { return mTime; }
    bool IsHidePending() const { return mHidePending != 0; }
    const animation::LayerAnim* GetPlayer() const { return mPlayer.get(); }

private:
    // Starts playing the animation's first track from its start time.
    ZMResultEnum Play(const base::SharedRef<animation::AnimData>& anim, State state);

    base::SharedRef<animation::AnimData> mShowHandle;
    base::SharedRef<animation::AnimData> mHideHandle;
    std::int32_t mState = IDLE;
    std::unique_ptr<animation::LayerAnim> mPlayer;
    float mTime = 0.0f;
    float mEndTime = 0.0f;
    std::uint8_t mHidePending = 0;
};

}  // namespace widget
