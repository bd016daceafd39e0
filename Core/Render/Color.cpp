/*
 * Unpacks 0xAARRGGBB into floats by dividing each byte by 255: 0x80FF0000 gives red 1 and alpha
 * 128/255, about 0.502.
 */
#include "Core/Render/Color.h"

namespace render {

Color Color::FromARGB(std::uint32_t argb) {
    return Color(static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                 static_cast<float>((argb >> 8) & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f,
                 static_cast<float>((argb >> 24) & 0xFF) / 255.0f);
}

}  // namespace render
