/*
 * Draws one image, measures its box and tests points against its pixels. The alignment values tie
 * the three together: the anchor in DrawSelf, the range in UpdateLocalBounds and the shift in
 * HitTestPoint have to agree, or hits land beside what is seen. The image is owned or borrowed;
 * without one the layer draws nothing, keeps its box as it was and fails its hit test.
 */
#include "Core/Layer/ImageLayer.h"

#include "Core/Layer/LayerDrawScope.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/Texture.h"

namespace layer {

namespace {

// The image's extent on one axis for an alignment; false leaves the axis alone.
bool AlignedRange(std::int32_t align, float size, float* min, float* max) {
    switch (align) {
        case 0:
            *min = 0.0f;
            *max = size;
            return true;
        case 1:
            *min = -size;
            *max = 0.0f;
            return true;
        case 2:
            *min = -size / 2.0f;
            *max = size / 2.0f;
            return true;
        default:
            return false;
    }
}

// Moves the lower end of AlignedRange to 0: with size 100 and alignment 2 the range is -50 to 50,
// and a point at -50 becomes 0.
float AlignShift(std::int32_t align, float size) {
    if (align == 1) {
        return size;
    }
    if (align == 2) {
        return size / 2.0f;
    }
    return 0.0f;
}

}  // namespace

ImageLayer::ImageLayer() {
    mHasLocalBounds = 1;
    // Drawable starts with the box marked valid, so it is cleared here to have the image measured
    // before the box is relied on.
    mLocalBoundsValid = 0;
}

ImageLayer::~ImageLayer() {
    if (mOwnsImage) {
        delete mImage;
    }
}

void ImageLayer::SetImage(render::ImageHandle* image, bool owns) {
    // The same image may be passed again to change ownership alone; without the comparison it
    // would be deleted and then stored.
    if (mOwnsImage && image != mImage) {
        delete mImage;
    }
    mImage = image;
    mOwnsImage = owns ? 1 : 0;
}

ZMResultEnum ImageLayer::DrawSelf(render::Graphics* graphics) {
    if (!graphics || !mImage) {
        return RESULT_OK;
    }
    LayerDrawScope scope(graphics, this, LayerDrawScope::KIND_IMAGE);
    graphics->DrawImage(mImage)->SetAnchor(mAlignX, mAlignY);
    return RESULT_OK;
}

void ImageLayer::UpdateLocalBounds() {
    if (!mImage) {
        return;
    }
    const float w = static_cast<float>(mImage->GetWidth());
    const float h = static_cast<float>(mImage->GetHeight());
    AlignedRange(mAlignX, w, &mLocalBox.min.x, &mLocalBox.max.x);
    AlignedRange(mAlignY, h, &mLocalBox.min.y, &mLocalBox.max.y);
    mLocalBox.min.z = 0.0f;
    mLocalBox.max.z = 0.0f;
}

bool ImageLayer::HitTestPoint(const math::Point3& point) {
    if (!mImage) {
        return false;
    }
    const std::int32_t w = mImage->GetWidth();
    const std::int32_t h = mImage->GetHeight();
    const float x = point.x + AlignShift(mAlignX, static_cast<float>(w));
    const float y = point.y + AlignShift(mAlignY, static_cast<float>(h));
    const float fx = x + 0.5f;
    const float fy = y + 0.5f;
    // Far outside (or not a number): no conversion to int can be trusted.
    if (!(fx > -1.0f && fx < static_cast<float>(w) + 1.0f && fy > -1.0f &&
          fy < static_cast<float>(h) + 1.0f)) {
        return false;
    }
    // The gate above lets fx run up to w + 1, so the exact range is checked on the integer: with w
    // = 100, x = 99.4 gives pixel 99, while x = 99.6 gives 100 and misses.
    std::int32_t px = static_cast<std::int32_t>(fx);
    std::int32_t py = static_cast<std::int32_t>(fy);
    if (px < 0 || py < 0 || px >= w || py >= h) {
        return false;
    }
    render::Texture* texture = mImage->GetRootTexture();
    if (!texture) {
        return false;
    }
    // With a U scale of 0.5 and an atlas X of 64, pixel 11 becomes 5.5 + 64 + 0.5, which is column
    // 70. Without a resource the pixel is used as it stands.
    if (mImage->GetResource()) {
        // Into the root texture of the atlas the image may live in.
        px = static_cast<std::int32_t>(static_cast<float>(px) * mImage->GetUScale() +
                                       static_cast<float>(mImage->GetAtlasX()) + 0.5f);
        py = static_cast<std::int32_t>(static_cast<float>(py) * mImage->GetVScale() +
                                       static_cast<float>(mImage->GetAtlasY()) + 0.5f);
    }
    return texture->HitTest(px, py);
}

}  // namespace layer
