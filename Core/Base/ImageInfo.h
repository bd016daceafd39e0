#pragma once
// The description of one image or layer: its name, opacity, index, flags, the
// atlas it may live in and its rectangle in layout pixels. Plain data, copied
// freely; layered-image containers own theirs, texture resources keep copies.
#include <cstdint>

#include "Core/Base/String.h"

namespace base {

class ImageInfo {
public:
    ImageInfo() = default;
    // The rectangle is stored as the integers times scale; the atlas fields keep
    // their defaults.
    ImageInfo(const WString& name, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
              std::int32_t opacity, std::int32_t index, bool hasImage, bool raw, float scale)
        : name(name),
          opacity(opacity),
          index(index),
          hasImage(hasImage),
          raw(raw),
          scale(scale),
          x(static_cast<float>(x) * scale),
          y(static_cast<float>(y) * scale),
          width(static_cast<float>(width) * scale),
          height(static_cast<float>(height) * scale) {}
    ImageInfo(const ImageInfo&) = default;
    ImageInfo& operator=(const ImageInfo&) = default;
    virtual ~ImageInfo() = default;

    // For a layer, the full name with its groups ("buttons/play").
    WString name;
    std::int32_t opacity = 255;
    // A Photoshop layer's record index, or a layer-list entry's "ind".
    std::int32_t index = 0;
    // False for marker layers that only give a rectangle.
    bool hasImage = true;
    // The pixels are the container's raw 32-bit words, not an encoded file.
    bool raw = false;
    // The image is a sub-rectangle of the atlas image at atlasPath.
    bool atlas = false;
    WString atlasPath;
    float u = 0.0f;
    float v = 0.0f;
    float uWidth = 1.0f;
    float vHeight = 1.0f;
    // The layout scale the rectangle was multiplied with.
    float scale = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

}  // namespace base
