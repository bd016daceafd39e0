#pragma once
// Makes the effects registered under one effect name that have no description.
namespace widget {

class DialogEffects;

class DialogEffectsFactory {
public:
    DialogEffectsFactory() = default;
    DialogEffectsFactory(const DialogEffectsFactory&) = delete;
    DialogEffectsFactory& operator=(const DialogEffectsFactory&) = delete;
    virtual ~DialogEffectsFactory() = default;

    // A new effect owned by the caller; null when it cannot be made.
    virtual DialogEffects* Create() = 0;
};

}  // namespace widget
