/*
 * Builds a tab as a small layer tree and animates it. The root at the anchor carries the scale and
 * an inner layer lifts the images and caption above it, so the tab grows upward and sideways while
 * its bottom centre stays put. select() and deselect() switch the images at once; update() moves
 * an unselected tab's scale according to mHovered, which the owner sets from outside.
 */
#include "Source/TD/HUDTab.h"

#include <algorithm>
#include <cmath>

#include "Core/Render/ImageHandle.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/TDFrameEntry.h"

namespace {

// Scale change per unit of dt: growing from 1 to 1.1 takes 0.2, shrinking back takes 0.1.
constexpr float kGrowRate = 0.5f;
constexpr float kShrinkRate = 1.0f;
constexpr float kCaptionWidth = 211.0f;

std::int32_t widthOf(const layer::ImageLayer& image) {
    return image.GetImage() != nullptr ? image.GetImage()->GetWidth() : 0;
}

std::int32_t heightOf(const layer::ImageLayer& image) {
    return image.GetImage() != nullptr ? image.GetImage()->GetHeight() : 0;
}

}  // namespace

HUDTab::HUDTab(file::ImageContainer* folder, const base::WString& captionKey)
    : mRoot(std::make_unique<layer::Layer>()),
      mOffset(std::make_unique<layer::Layer>()),
      mActive(std::make_unique<layer::ImageLayer>()),
      mInactive(std::make_unique<layer::ImageLayer>()) {
    setupImageLayer(mActive.get(), folder, 0.0f, 0.0f, u"tabs/up_button_ac");
    setupImageLayer(mInactive.get(), folder, 0.0f, 0.0f, u"tabs/up_button_in");
    mActive->SetPosition(math::Point3{0.0f, 0.0f, 0.0f});
    mInactive->SetPosition(math::Point3{0.0f, 0.0f, 0.0f});
    mCaption = std::make_unique<layer::TextLayer>(hudServices().fontMain42_2,
                                                  LocalStrings::GetInstance()->get(captionKey), kCaptionWidth,
                                                  0.0f, render::TextLayout::ALIGN_CENTER, true);
    mCaption->mAnchorX = layer::TextLayer::ANCHOR_CENTER;
    mCaption->mAnchorY = layer::TextLayer::ANCHOR_CENTER;
    // The middle of the active image, 6 units lower: an image 80 high puts the caption at 46, as y
    // grows downward.
    mCaption->SetPosition(math::Point3{static_cast<float>(widthOf(*mActive)) * 0.5f,
                                       static_cast<float>(heightOf(*mActive)) * 0.5f + 6.0f, 0.0f});
    mCaption->InvalidateLocalBounds();
    mCaption->SnapToPixel();
    // Children added later are drawn over earlier ones, so the caption has to come last.
    mOffset->AddChild(mInactive.get());
    mOffset->AddChild(mActive.get());
    mOffset->AddChild(mCaption.get());
    // Measured on the inactive image, while contains() measures the active one: the two must be of
    // equal size for the hit area to match the picture.
    mOffset->SetPosition(math::Point3{static_cast<float>(-(widthOf(*mInactive) / 2)),
                                      static_cast<float>(-heightOf(*mInactive)), 0.0f});
    mRoot->AddChild(mOffset.get());
}

// The layers unlink themselves from their parents as they go.
HUDTab::~HUDTab() = default;

void HUDTab::applyScale() { mRoot->SetScale(math::Point3{mScale, mScale, 0.0f}); }

void HUDTab::select() {
    mCaption->SetFont(hudServices().fontMain42_3);
    mCaption->InvalidateLocalBounds();
    mSelected = 1;
    // Jumps to full size without growing; update() leaves mScale alone while the tab is selected.
    mScale = kSelectedScale;
    mInactive->mVisible = 0;
    mActive->mVisible = 1;
    applyScale();
}

void HUDTab::deselect() {
    mCaption->SetFont(hudServices().fontMain42_3);
    mCaption->InvalidateLocalBounds();
    // Clears the hover, or the tab would stay grown until the next pointer move. mScale is kept,
    // so update() shrinks it smoothly from 1.1.
    mHovered = 0;
    mSelected = 0;
    mInactive->mVisible = 1;
    mActive->mVisible = 0;
}

void HUDTab::update(float dt) {
    if (mSelected == 0) {
        const bool hovered = mHovered != 0;
        mActive->mVisible = hovered ? 1 : 0;
        mInactive->mVisible = hovered ? 0 : 1;
        // The bounds stop a long frame from overshooting: 1.05 with a dt of 0.2 would reach 1.15
        // and is held at 1.1.
        mScale = hovered ? std::min(mScale + kGrowRate * dt, kSelectedScale)
                         : std::max(mScale - kShrinkRate * dt, 1.0f);
    }
    applyScale();
}

// With the anchor at (216, 100) and an image of 200 by 80, x must lie between 116 and 316 and y
// between 20 and 100.
bool HUDTab::contains(int x, int y) const {
    const math::Point3& anchor = mRoot->GetPosition();
    const float half = static_cast<float>(widthOf(*mActive) / 2);
    const float height = static_cast<float>(heightOf(*mActive));
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    return px > anchor.x - half && px < anchor.x + half && py > anchor.y - height && py < anchor.y;
}
