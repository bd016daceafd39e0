#pragma once
// A frame that shows and hides itself through an optional effect and closes
// with or without destroying itself. The game queues it as a modal frame to
// show it and calls Close to hide it.
#include <cstdint>
#include <string>

#include "Core/Widget/Frame.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"

namespace widget {

class DialogEffects;

class Dialog : public Frame, public WidgetListener, public WidgetHitTestListener {
public:
    Dialog();
    // Stops the effect.
    ~Dialog() override;

    virtual ZMResultEnum Init() { return RESULT_OK; }
    virtual ZMResultEnum OnShown() { return RESULT_OK; }
    // Queues the removal in the manager (or the one whose add queue holds the
    // dialog), destroying it when Close asked for that; 1 without any manager.
    virtual ZMResultEnum Remove();
    // With an effect, the effect hides the dialog and removes it at the end;
    // without, the removal is queued at once.
    virtual ZMResultEnum Close(bool destroy);
    // Stops the current effect; a new one joins the manager's tasks and shows,
    // none means shown at once.
    virtual ZMResultEnum SetEffect(DialogEffects* effect);

    // Looks the effect up by name; an empty name shows at once.
    ZMResultEnum OnAttachManager() override;
    // The effect is stopped and forgotten.
    ZMResultEnum OnDetachFrame() override;

    void SetName(const std::string& name) { mName = name; }
    const std::string& GetName() const { return mName; }
    DialogEffects* GetEffect() const { return mEffect; }
    // Called by a dying effect.
    void ForgetEffect() { mEffect = nullptr; }
    bool GetDestroyOnRemoval() const { return mDestroyOnRemoval != 0; }

private:
    void StopEffect();

    std::string mName;
    DialogEffects* mEffect = nullptr;
    std::uint8_t mDestroyOnRemoval = 0;
};

}  // namespace widget
