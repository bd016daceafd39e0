#pragma once
// The bar of a skinned slider: an image layer that draws only a part of its
// image, from the left edge to the knob.
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/Rect.h"

class SliderLayer : public layer::ImageLayer {
public:
    SliderLayer() = default;

    ZMResultEnum DrawSelf(render::Graphics* graphics) override;
    // Owns the image; the source is the whole image.
    void setImage(render::ImageHandle* image);
    // The drawn width, kept within the image.
    void setSourceWidth(float width);

    // Image pixels.
    math::Rect mSource;
};
