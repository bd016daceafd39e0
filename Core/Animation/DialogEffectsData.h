#pragma once
// The description of a kind of dialog effect, read from one XML element; it
// makes the effects of the dialogs that use it.
#include "Core/Base/Result.h"

namespace tinyxml2 {
class XMLElement;
}

namespace widget {

class Dialog;
class DialogEffects;

class DialogEffectsData {
public:
    DialogEffectsData() = default;
    DialogEffectsData(const DialogEffectsData&) = delete;
    DialogEffectsData& operator=(const DialogEffectsData&) = delete;
    virtual ~DialogEffectsData() = default;

    virtual ZMResultEnum ParseXML(const tinyxml2::XMLElement* element) = 0;
    // A new effect for the dialog, owned by the caller; none on failure.
    virtual ZMResultEnum CreateEffect(Dialog* dialog, DialogEffects** out) = 0;
};

}  // namespace widget
