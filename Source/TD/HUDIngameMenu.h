#pragma once
// The pause menu over a level, from the layout "td/data/ingame": its pictures,
// one hover button per sub-folder of "button" labelled in the board's main_42_2
// font, and the caption. Its click answers the name of the hover button under
// the point; the level controller's pause state acts on it ("resume",
// "restart", "levels", "mmenu", "options", "close"). The menu icon
// "main_menu_ico" is drawn last, above the buttons, whatever its visible flag.
#include "Source/TD/HUDButtonOver.h"
#include "Source/TD/HUDWindow.h"

class HUDIngameMenu : public HUDWindow {
public:
    static constexpr const char16_t* kLayout = u"td/data/ingame";
    static constexpr const char16_t* kMenuIcon = u"main_menu_ico";

    HUDIngameMenu();
    ~HUDIngameMenu() override;

    void draw(render::Graphics* graphics) override;
    void update(float dt) override;
    void onMouseMove(int x, int y) override;
    void onMouseUp(int x, int y) override;
    void onMouseDown(int x, int y) override;
    base::WString onClick(int x, int y) override;

    HUDButtonOverList mHoverButtons;
};
