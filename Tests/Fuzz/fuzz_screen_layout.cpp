// Screen layouts: a layer list read as a plain screen (pictures, buttons at any
// depth, text places), as a hover-button screen and as the HUD, then use of
// what was read without drawing: clicks, hit tests, texts. No renderer, so no
// texture is loaded.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Core/File/PsdFolder.h"
#include "Source/TD/HUD.h"
#include "Source/TD/HUDWindow.h"

namespace {

// The point's coordinates as ints, when they are whole numbers an int holds.
bool asPoint(const math::Rect& rect, int* x, int* y) {
    if (!(rect.x > -1e9f && rect.x < 1e9f && rect.y > -1e9f && rect.y < 1e9f)) return false;
    *x = static_cast<int>(rect.x);
    *y = static_cast<int>(rect.y);
    return static_cast<float>(*x) == rect.x && static_cast<float>(*y) == rect.y;
}

std::unique_ptr<file::PsdFolder> readFolder(const std::uint8_t* data, std::size_t size) {
    auto folder = std::make_unique<file::PsdFolder>(u"td/data/fuzz", nullptr);
    folder->ReadLayers(reinterpret_cast<const char*>(data), size);
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HUDWindow plain;
    plain.mLayout = readFolder(data, size);
    plain.readLayout();
    for (const auto& [name, slot] : plain.mTextSlots) plain.setText(name, name);
    for (const auto& button : plain.mButtons) {
        int x = 0;
        int y = 0;
        if (!asPoint(button->mRect, &x, &y)) continue;
        // A button's own corner is inside some button, bounds included.
        if (button->mRect.width >= 0 && button->mRect.height >= 0 && plain.hitTest(x, y) < 0)
            __builtin_trap();
        plain.onClick(x, y);
        plain.onMouseMove(x, y);
    }
    plain.update(0.1f);

    HUDWindow hover;
    HUDButtonOverList buttons;
    hover.mLayout = readFolder(data, size);
    hover.readHoverLayout({u"main_menu_ico"}, nullptr, &buttons);
    for (const auto& button : buttons) {
        int x = 0;
        int y = 0;
        if (!asPoint(button->mNormal->mRect, &x, &y)) continue;
        pressHoverButtons(buttons, x, y);
        clickHoverButtons(buttons, x, y);
        releaseHoverButtons(buttons, x, y);
    }
    updateHoverButtons(buttons, 0.1f);

    HUDWindow hud;
    TDFrameList spellPlaces;
    std::unique_ptr<file::PsdFolder> layout = readFolder(data, size);
    HUD::readHudLayout(layout.get(), &hud, &spellPlaces);
    hud.hitTest(0, 0);
    hud.onClick(0, 0);
    return 0;
}
