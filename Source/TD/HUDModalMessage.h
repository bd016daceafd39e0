#pragma once
// A caption, a message and one OK button over the screen below, from the
// layout "td/data/mm" (which also serves the dialogs and the name input):
// its pictures but the name field "input", the slots "caption" and
// "message", and the hover buttons "cancel" and "ok"; the message hides
// "cancel" and moves "ok" 120 pixels right, to the middle. Its click answers
// the name of the hover button hit; the level controller acts on "ok".
//
// A message that closes itself (its open flag cleared) gives the level
// controller its restore state, while the game still shows the message
// (state 16). Deleting it changes nothing: whoever takes it off the stack
// has settled the state already.
#include <cstdint>

#include "Core/Base/String.h"
#include "Source/TD/HUDButtonOver.h"
#include "Source/TD/HUDWindow.h"

class TDMap;

class HUDModalMessage : public HUDWindow {
public:
    static constexpr const char16_t* kLayout = u"td/data/mm";
    static constexpr float kOkShift = 120.0f;

    // The texts are shown as given (callers pass localized texts); -1 restores nothing.
    HUDModalMessage(TDMap& map, const base::WString& caption, const base::WString& message,
                    std::int32_t restoreState);
    ~HUDModalMessage() override;

    void draw(render::Graphics* graphics) override;
    void update(float dt) override;
    void onClosed() override;
    void onMouseMove(int x, int y) override;
    void onMouseUp(int x, int y) override;
    void onMouseDown(int x, int y) override;
    base::WString onClick(int x, int y) override;

    // The hover button answering that name; null when the layout has none.
    HUDButtonOver* findHoverButton(const base::WString& name) const;

    // In the layout's order: "cancel", then "ok".
    HUDButtonOverList mHoverButtons;
    std::int32_t mRestoreState = -1;

protected:
    TDMap& mMap;
};

// The shared reading of "td/data/mm": pictures, hover buttons labelled by
// their sub-folders' texts, text slots; the layout stays open.
void loadModalLayout(HUDWindow& window, HUDButtonOverList* buttons);
