#pragma once
#include <cstdint>

namespace render {

// A colour as four floats, nominally 0..1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    Color() = default;
    Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

    // The device word 0xAARRGGBB. Each channel is clamped to 0..1 (NaN counts as 0)
    // before it is scaled by 255 and truncated, so an over-bright 1.5 stays white and
    // a fade that overshoots below 0 stays transparent instead of wrapping.
    std::uint32_t ToARGB() const {
        return PackChannel(a) << 24 | PackChannel(r) << 16 | PackChannel(g) << 8 | PackChannel(b);
    }
    static Color FromARGB(std::uint32_t argb);

private:
    static std::uint32_t PackChannel(float v) {
        if (!(v > 0.0f)) {
            return 0;
        }
        if (v >= 1.0f) {
            return 255;
        }
        return static_cast<std::uint32_t>(v * 255.0f);
    }
};

}  // namespace render
