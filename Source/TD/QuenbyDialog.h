#pragma once
// The base of the game's dialogs (the message box and the options): a dialog
// frame that builds its layers from its layout, hidden until the frame
// manager shows it, and that places localized texts on layout layers. Its
// child widgets are its own: they are deleted with it.
#include "Core/Base/SharedRef.h"
#include "Core/Base/String.h"
#include "Core/Gui/GameControlHelper.h"
#include "Core/Render/BMFont.h"
#include "Core/Widget/Dialog.h"

namespace layer {
class TextLayer;
}

class QuenbyDialog : public widget::Dialog, public gui::GameControlHelper {
public:
    QuenbyDialog();
    // Deletes the child widgets.
    ~QuenbyDialog() override;

    // Shown, and the hover follows the pointer at once.
    ZMResultEnum OnShown() override;
    // Hidden, then removed (and deleted when destroy is set).
    ZMResultEnum Close(bool destroy) override;

    // The localized text of the key, its lines centred, centred on the
    // layout layer; 1 when the layout has no such layer.
    ZMResultEnum addLocalizedText(const base::WString& layerName, const base::WString& key,
                                  const base::SharedRef<render::BMFont>& font, layer::TextLayer** out);
};
