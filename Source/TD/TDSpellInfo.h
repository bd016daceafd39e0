#pragma once
// One spell of the spell sheet: its button icons, the ammunition prototype that
// carries its numbers, and the crystal price of ending its cooldown at once.
#include <cstdint>
#include <memory>
#include <string>

#include "Core/Render/ImageHandle.h"

struct TDSpellInfo {
    std::string icon1;  // image paths of the button's icons (UTF-8)
    std::string icon2;
    std::int32_t ammoId = 0;
    std::int32_t spellId = 0;  // the button, the sounds and the tutorial events know it by this
    std::int32_t reloadPrice = 0;
    // Loaded from the paths; null when there was no renderer or no such image.
    std::unique_ptr<render::ImageHandle> image1;
    std::unique_ptr<render::ImageHandle> image2;
};
