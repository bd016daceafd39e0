#pragma once
// The modal message with both its buttons where the layout puts them:
// releasing the pointer over "cancel" calls onCancel, over "ok" onConfirm,
// whichever the press was on. Both clear the open flag, so the holder (the
// HUD's stack or the root board's confirmation slot) deletes the dialog.
#include "Source/TD/HUDModalMessage.h"

class HUDModalDialog : public HUDModalMessage {
public:
    HUDModalDialog(TDMap& map, const base::WString& caption, const base::WString& message);
    ~HUDModalDialog() override;

    void onMouseUp(int x, int y) override;
    virtual void onConfirm();
    virtual void onCancel();
};
