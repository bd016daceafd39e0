#pragma once
// What the game's screens take from the root board and the level controller
// without owning it: the board's fonts and pointer, the level controller's
// game area (screens scale about its centre), the click sound and the side
// pictures, and what the HUD asks of the level's towers, tutorial and
// lifecycle. The board fills it once its fonts are loaded and empties it
// before they go; the level's parts fill theirs; tests fill what they need. An
// empty entry is silent: no font, a view centre of (0, 0), no sound, no
// pictures, no towers, no tutorial, no level opened.
//
//   HUDServices& services = hudServices();
//   services.fontMain80 = mFontMain80;
//   services.playSound = [](const base::WString& tag) { tq::SoundTags::GetInstance()->Play(tag); };
#include <cstdint>
#include <functional>
#include <memory>

#include "Core/Base/SharedRef.h"
#include "Core/Base/String.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/Point2.h"
#include "Core/Render/Rect.h"

namespace layer {
class Layer;
}
namespace render {
class Graphics;
}
namespace widget {
class Dialog;
}

class HUDWindow;

struct HUDServices {
    using FontRef = base::SharedRef<render::BMFont>;

    FontRef fontMain32_1;
    FontRef fontMain32_2;
    FontRef fontMain42_2;
    FontRef fontMain42_3;
    FontRef fontMain80;
    // The level controller's game area, which it keeps current (not owned).
    const math::Rect* gameArea = nullptr;
    // Plays a sound tag.
    std::function<void(const base::WString&)> playSound;
    // Draws the side pictures in the letterbox bars.
    std::function<void(render::Graphics*)> drawSidePictures;
    // The board's last pointer position (not owned).
    const std::int32_t* pointerX = nullptr;
    const std::int32_t* pointerY = nullptr;

    // Whether the level has a tower built.
    std::function<bool()> hasTowers;
    // Sends the tutorial an event.
    std::function<void(const base::WString&)> onTutorialEvent;
    // Opens the level controller's episode and level at its difficulty.
    std::function<void()> openLevel;

    // The root board's two slots outside the HUD's stack; the board deletes
    // the window there once its open flag is clear. The confirmation dialog
    // takes presses, releases and moves before the level controller.
    std::function<void(std::unique_ptr<HUDWindow>)> openConfirmationDialog;
    std::function<void(std::unique_ptr<HUDWindow>)> openLevelBanner;
    // The root board's layer, under which the tutorial shows its messages (not owned).
    layer::Layer* boardLayer = nullptr;
    // A message box with the localized message of the key and one OK button
    // (or OK and Cancel with an action), not yet initialised; null when the
    // game has none to offer.
    std::function<std::unique_ptr<widget::Dialog>(const base::WString& key, const base::WString& action)>
        makeMessageBox;

    // The centre of the game area; (0, 0) before a level has set the area.
    math::Point2 viewCentre() const;
    void play(const base::WString& tag) const;
    bool levelHasTowers() const { return hasTowers ? hasTowers() : false; }
    void tutorialEvent(const base::WString& event) const;
};

HUDServices& hudServices();
