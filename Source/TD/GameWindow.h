#pragma once
// The game's one board: the full-screen frame the application shows at the
// end of start-up. It loads what every screen shares (the particle file and
// the five fonts), owns the level controller for the whole run, and bridges
// the widget framework and the game: each frame it updates and draws the
// level controller, and it hands every pointer, wheel, key and character
// event on to the level controller, the HUD and the open screens.
//
// Beside the HUD's window stack it holds two screens of its own: a
// confirmation dialog, which takes presses, releases and plain moves in place
// of the level controller, and the level-name banner, drawn topmost. Whoever
// sets a slot hands the window over; the board deletes it once its open flag
// is clear. The developer keys act only in play with the developer switch on.
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Base/SharedRef.h"
#include "Core/Render/BMFont.h"
#include "Core/Widget/BaseBoard.h"

class HUDWindow;
class TDMap;

class GameWindow : public widget::BaseBoard {
public:
    // What a key does in play with the developer switch on.
    enum class DeveloperKey {
        None,
        Restart,  // r: reload the sheets and restart the level
        Win,
        Lose,
        Overlay1,
        Overlay2,
        Overlay3,
        ResetSpells,  // 4
        Gold,         // m: 1000 gold
        Crystals,     // c: 100 crystals
        Lives,        // h: 100 of 100 lives
    };
    static DeveloperKey developerKeyOf(std::int32_t key);

    // Loads nothing; Init does the work when the application shows the board.
    GameWindow();
    // The level controller, then the fonts.
    ~GameWindow() override;

    ZMResultEnum Init() override;

    ZMResultEnum Update(float dt) override;
    ZMResultEnum OnPreDraw(render::Graphics* graphics, layer::Layer* layer) override;
    ZMResultEnum OnPostDraw(render::Graphics* graphics, layer::Layer* layer) override;
    ZMResultEnum OnKeyDown(std::int32_t key) override;
    ZMResultEnum OnChar(std::int32_t character) override;

    // Points arrive in design coordinates; they are passed on truncated.
    ZMResultEnum OnWidgetMouseDown(const math::Point3& point, std::int32_t button) override;
    ZMResultEnum OnWidgetMouseUp(const math::Point3& point, std::int32_t button) override;
    ZMResultEnum OnWidgetMouseMove(const math::Point3& point) override;
    ZMResultEnum OnWidgetMouseDrag(const math::Point3& point) override;
    ZMResultEnum OnWidgetMouseWheel(const math::Point3& point, std::int32_t wheel) override;

    // The HUD's windows, bottom to top, which receive every key and character.
    virtual std::vector<HUDWindow*> getStackedWindows() const;
    // The HUD, which receives the wheel; null until there is one.
    virtual HUDWindow* getHudWindow() const;

    std::unique_ptr<TDMap> mMap;
    base::SharedRef<render::BMFont> mFontMain32_1;
    base::SharedRef<render::BMFont> mFontMain32_2;
    base::SharedRef<render::BMFont> mFontMain42_2;
    base::SharedRef<render::BMFont> mFontMain80;
    base::SharedRef<render::BMFont> mFontMain42_3;
    std::unique_ptr<HUDWindow> mModalDialog;
    std::unique_ptr<HUDWindow> mLevelBanner;
    std::int32_t mPointerX = 0;
    std::int32_t mPointerY = 0;

private:
    void applyDeveloperKey(DeveloperKey key);
};
