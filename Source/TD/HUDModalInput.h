#pragma once
// The entry of a profile's name, from "td/data/mm", for a new profile (game
// state 14, starting with the default player text and the number of
// profiles) or for renaming the current one (state 15, starting with its
// name). It takes digits, Latin and Cyrillic letters that the name's font can
// draw, up to 16 characters, and backspace; the OK button shows only while
// the name is not empty and no profile has it. OK creates or renames the
// profile and goes on where the input was opened from; cancel during a
// rename goes back to the profiles screen. Every other answer is left to the
// level controller.
#include <cstddef>
#include <vector>

#include "Core/Base/String.h"
#include "Source/TD/HUDButtonOver.h"
#include "Source/TD/HUDWindow.h"

class TDMap;

class HUDModalInput : public HUDWindow {
public:
    static constexpr std::size_t kMaxLength = 16;
    static constexpr int kBackspace = 8;
    // The typed name starts this far right of the field's left edge.
    static constexpr float kTextIndent = 30.0f;

    explicit HUDModalInput(TDMap& map);
    ~HUDModalInput() override;

    // The window, the hover buttons, then the name with a caret in main_42_3.
    void draw(render::Graphics* graphics) override;
    void update(float dt) override;
    void onMouseMove(int x, int y) override;
    void onMouseUp(int x, int y) override;
    void onMouseDown(int x, int y) override;
    void onChar(int character) override;
    void onKeyDown(int key) override;
    base::WString onClick(int x, int y) override;

    // Not empty and no profile of the profiles file has it now (exact comparison).
    bool isNameValid() const;
    // Whether the character may be part of a name, whatever the font.
    static bool isNameCharacter(int character);

    // In the layout's order: "cancel", then "ok".
    HUDButtonOverList mHoverButtons;
    // The layout's name field; null when the layout has none (nothing is typed into view).
    TDFrameEntry* mInputFrame = nullptr;
    base::WString mText;

private:
    void showOkWhenValid();
    // The text is the level controller's typed name too.
    void setName(const base::WString& text);

    TDMap& mMap;
};
