#pragma once
// A message over everything, from the layout "td/data/mm": the localized
// message and one OK button, or, when the OK carries an action, OK and
// Cancel. A confirmed action goes to the level controller
// (TDMap::onMessageBoxAction: "restart", "mmenu", "levels") after the box
// has asked to close. The caller initialises the box and queues it as a
// modal, activated frame; it deletes itself when it closes.
#include "Core/Base/String.h"
#include "Core/Widget/ButtonListener.h"
#include "Source/TD/QuenbyDialog.h"

class QuenbyButton;
class TDMap;

class TMessageBox : public QuenbyDialog, public widget::ButtonListener {
public:
    static constexpr const char16_t* kLayout = u"td/data/mm";

    // No widget exists before Init; an action needs the level controller.
    TMessageBox(const base::WString& messageKey, const base::WString& action, TDMap* map);
    ~TMessageBox() override;

    ZMResultEnum Init() override;
    ZMResultEnum OnClick(widget::Button* button) override;

    base::WString mMessageKey;
    base::WString mAction;
    // The single OK, or the Cancel of a box with an action (a child widget).
    QuenbyButton* mCloseButton = nullptr;
    // The OK of a box with an action (a child widget).
    QuenbyButton* mActionButton = nullptr;

private:
    // A button of the layout's button images centred at (x, 500) with its
    // label, added as a child; the first failing step's result.
    ZMResultEnum addButton(QuenbyButton** out, float x, const base::WString& labelKey,
                           const base::WString& labelLayer);

    TDMap* mMap;
};
