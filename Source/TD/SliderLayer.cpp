/*
 * Draws a slice of an image chosen by mSource, which setImage resets to the whole image and
 * setSourceWidth then narrows. A width must therefore be set again after each change of image.
 */
#include "Source/TD/SliderLayer.h"

#include <algorithm>

#include "Core/Layer/LayerDrawScope.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"

ZMResultEnum SliderLayer::DrawSelf(render::Graphics* graphics) {
    render::ImageHandle* image = GetImage();
    if (graphics == nullptr || image == nullptr || mSource.width <= 0.0f || mSource.height <= 0.0f)
        return RESULT_OK;
    layer::LayerDrawScope scope(graphics, this, layer::LayerDrawScope::KIND_IMAGE);
    graphics->DrawImageRect(image, mSource)->SetAnchor(mAlignX, mAlignY);
    return RESULT_OK;
}

void SliderLayer::setImage(render::ImageHandle* image) {
    SetImage(image, true);
    mSource = math::Rect(0.0f, 0.0f, image != nullptr ? static_cast<float>(image->GetWidth()) : 0.0f,
                         image != nullptr ? static_cast<float>(image->GetHeight()) : 0.0f);
    InvalidateLocalBounds();
}

void SliderLayer::setSourceWidth(float width) {
    const float full = GetImage() != nullptr ? static_cast<float>(GetImage()->GetWidth()) : 0.0f;
    // With an image 200 wide, 250 becomes 200 and -5 becomes 0; without an image the width is 0,
    // and DrawSelf draws nothing.
    mSource.width = std::clamp(width, 0.0f, full);
}
