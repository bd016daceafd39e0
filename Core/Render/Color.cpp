#include "Core/Render/Color.h"

namespace render {

namespace {

std::uint32_t PackChannel(float v) {
    if (!(v > 0.0f)) {
        return 0;
    }
    if (v >= 1.0f) {
        return 255;
    }
    return static_cast<std::uint32_t>(v * 255.0f);
}

}  // namespace

std::uint32_t Color::ToARGB() const {
    return PackChannel(a) << 24 | PackChannel(r) << 16 | PackChannel(g) << 8 | PackChannel(b);
}

Color Color::FromARGB(std::uint32_t argb) {
    return Color(static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                 static_cast<float>((argb >> 8) & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
                 static_cast<float>((argb >> 24) & 0xFF) / 255.0f);
}

}  // namespace render
