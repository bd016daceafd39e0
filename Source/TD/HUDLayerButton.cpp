/*
 * Builds a button from two images and a label, child layers it owns and links into its own tree.
 * updateHover() sets the flag from the pointer, and update() moves the scale by that flag and sets
 * it on the parent, so the children grow together.
 */
#include "Source/TD/HUDLayerButton.h"

#include <algorithm>

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/ImageHandle.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/TDFrameEntry.h"

namespace {

std::unique_ptr<layer::ImageLayer> centredImage(render::ImageHandle* image) {
    auto imageLayer = std::make_unique<layer::ImageLayer>();
    imageLayer->SetImage(image, false);
    const float width = image != nullptr ? static_cast<float>(image->GetWidth()) : 0.0f;
    const float height = image != nullptr ? static_cast<float>(image->GetHeight()) : 0.0f;
    // An image of 200 by 60 goes to (-100, -30), which puts its centre on the parent's origin. A
    // null image counts as size 0.
    imageLayer->SetPosition(math::Point3{-width / 2.0f, -height / 2.0f, 0.0f});
    return imageLayer;
}

}  // namespace

HUDLayerButton::HUDLayerButton(const TDFrameEntry* normal, const TDFrameEntry* over,
                               const base::WString& label)
    : mNormalImage(normal != nullptr ? normal->getImage() : nullptr),
      mOverImage(over != nullptr ? over->getImage() : nullptr) {
    mNormalLayer = centredImage(mNormalImage);
    mOverLayer = centredImage(mOverImage);
    mLabelLayer = std::make_unique<layer::TextLayer>(hudServices().fontMain42_3, label, 400.0f, 0.0f,
                                                     render::TextLayout::ALIGN_CENTER, true);
    mLabelLayer->mAnchorX = layer::TextLayer::ANCHOR_CENTER;
    mLabelLayer->mAnchorY = layer::TextLayer::ANCHOR_CENTER;
    // The anchors were written straight to the fields, so bounds worked out earlier no longer
    // hold.
    mLabelLayer->InvalidateLocalBounds();
    AddChild(mNormalLayer.get());
    AddChild(mOverLayer.get());
    AddChild(mLabelLayer.get());
}

// The children unlink themselves from this layer as they go.
HUDLayerButton::~HUDLayerButton() = default;

void HUDLayerButton::update(float dt) {
    if (mHovered != 0) {
        mHoverScale = std::min(mHoverScale + 1.0f * dt, 1.1f);
    } else {
        mHoverScale = std::max(mHoverScale - 0.5f * dt, 1.0f);
    }
    SetScale(math::Point3{mHoverScale, mHoverScale, mHoverScale});
}

void HUDLayerButton::updateHover(int x, int y) {
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    // The sum leaves out the hover scale and any parent's position, so the point must be in the
    // coordinates of the button's parent. With the button at 300 and a width of 200, x hits from
    // 201 to 399.
    const float left = GetPosition().x + mNormalLayer->GetPosition().x;
    const float top = GetPosition().y + mNormalLayer->GetPosition().y;
    const float width = mNormalImage != nullptr ? static_cast<float>(mNormalImage->GetWidth()) : 0.0f;
    const float height = mNormalImage != nullptr ? static_cast<float>(mNormalImage->GetHeight()) : 0.0f;
    // Without a normal image the width is 0, and no point passes.
    const bool inside = px > left && px < left + width && py > top && py < top + height;
    mHovered = mVisible != 0 && inside ? 1 : 0;
}

void HUDLayerButton::onClick(int, int) {}
