#pragma once
// The title screen, from the layout "td/main_menu": the pictures (among them
// the title art "en" and "ru", one shown by the level controller's language),
// one hover button per sub-folder of "button" (the play button "b2_play"
// labelled in main_80, the others in main_42_3), the greeting of the current
// profile in the slot "greet", and four looping glints. It plays the menu
// music. Its click answers the name of the hover button hit ("play",
// "cloze", "options", "shop", "profile"), or "profile" anywhere in the
// greeting band below the buttons; the level controller acts on it.
//
// The first main menu opened after the profiles file was found damaged tells
// the player once ("profile_corrupt").
#include <memory>
#include <vector>

#include "Core/Base/String.h"
#include "Core/Render/ParticleEmitter.h"
#include "Source/TD/HUDButtonOver.h"
#include "Source/TD/HUDWindow.h"

namespace widget {
class Dialog;
}

class TDMap;

class HUDMainMenu : public HUDWindow {
public:
    static constexpr const char16_t* kLayout = u"td/main_menu";
    static constexpr const char16_t* kMusic = u"td/data/music/main_menu.ogg";
    // Clicks from this line down (the greeting band) open the profiles screen.
    static constexpr int kProfileBandTop = 721;
    static constexpr int kProfileBandBottom = 1023;

    explicit HUDMainMenu(TDMap& map);
    ~HUDMainMenu() override;

    // The window, the hover buttons, then the glints.
    void draw(render::Graphics* graphics) override;
    void update(float dt) override;
    // The greeting: "greet_1", the profile's name (or "unnamed_player"),
    // "greet_2"; nothing with a single profile.
    void refresh() override;
    void onMouseMove(int x, int y) override;
    void onMouseUp(int x, int y) override;
    void onMouseDown(int x, int y) override;
    base::WString onClick(int x, int y) override;

    // Tells the player that the profiles file was damaged, once per run: in
    // the game's message box, or in a modal message over the menu when the
    // game has no message box. Its opener calls it once the menu is opened.
    void tellCorruptProfiles();

    HUDButtonOverList mHoverButtons;
    // "blik_1" to "blik_4"; a glint the particle file lacks is left out (logged).
    std::vector<std::unique_ptr<render::ParticleEmitter>> mGlints;

private:
    TDMap& mMap;
};

// The label fonts of the hover-button screens: main_80 for "b2_play", main_42_3 for any other.
HUDWindow::FontRef hoverLabelFont(const base::WString& folder);

// The first hover button of the list answering that name; null when none.
HUDButtonOver* hoverButtonNamed(const HUDButtonOverList& buttons, const base::WString& name);

// The frame shared by the hover-button screens: the window's time and layout
// buttons, the board's pointer as the window's, the hover buttons.
void updateHoverScreen(HUDWindow& window, HUDButtonOverList& buttons, float dt);

// Initialises the dialog and queues it in the frame manager as the active
// modal frame. A dialog whose initialisation fails is deleted instead (and
// logged): a half-built modal frame would take every input for ever.
bool queueModalDialog(std::unique_ptr<widget::Dialog> dialog);
