/*
 * Draws and measures one text with the same layout, font and anchors, so the box used for hit
 * tests matches what is drawn. DrawSelf and Measure must therefore set up their parameters alike.
 * Both do nothing more without a font or a text, though Measure resets the box first.
 */
#include "Core/Layer/TextLayer.h"

#include <cmath>

#include "Core/Layer/LayerDrawScope.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/Graphics.h"

namespace layer {

TextLayer::TextLayer(const FontRef& font, const base::WString& text) : mText(text), mFont(font) {
    mHasLocalBounds = 1;
}

TextLayer::TextLayer(const FontRef& font, const base::WString& text, float maxWidth, float indent,
                     std::int32_t alignment, bool justifyByLetters)
    : mText(text), mFont(font) {
    mLayout.maxWidth = maxWidth;
    mLayout.paragraphIndent = indent;
    mLayout.alignment = alignment;
    mJustifyByLetters = justifyByLetters ? 1 : 0;
    mHasLocalBounds = 1;
    mLocalBoundsValid = 0;
}

ZMResultEnum TextLayer::DrawSelf(render::Graphics* graphics) {
    if (!graphics || !mFont.Get() || mText.empty()) {
        return RESULT_OK;
    }
    LayerDrawScope scope(graphics, this, LayerDrawScope::KIND_TEXT);
    graphics->mFont = mFont.Get();
    auto param = graphics->DrawText(mText);
    // The whole layout is copied first because the two members below override its fields.
    param->Layout() = mLayout;
    param->Layout().justifyByLetters = mJustifyByLetters;
    param->Layout().fitWidthToText = mFitWidthToText;
    param->SetAnchor(mAnchorX, mAnchorY);
    return RESULT_OK;
}

void TextLayer::Measure(math::BoundingBox* box) const {
    box->Reset();
    if (!mFont.Get() || mText.empty()) {
        return;
    }
    auto param = render::MeasureText(mFont.Get(), mText);
    param->Layout() = mLayout;
    param->Layout().justifyByLetters = mJustifyByLetters;
    param->Layout().fitWidthToText = mFitWidthToText;
    param->SetAnchor(mAnchorX, mAnchorY);
    param->SetOutput(nullptr, nullptr, box);
}

void TextLayer::UpdateLocalBounds() { Measure(&mLocalBox); }

// The gaps between letters count as hits too.
bool TextLayer::HitTestPoint(const math::Point3&) { return true; }

void TextLayer::SnapToPixel() {
    math::BoundingBox box;
    Measure(&box);
    if (!mFont.Get() || mText.empty()) {
        return;
    }
    // Measures afresh, so a stale mLocalBox does no harm. At x = 10.3 with box.min.x = -2.5 the
    // left edge is 7.8; it floors to 7, and the layer moves to 9.5.
    SetX(std::floor(mPosition.x + box.min.x) - box.min.x);
    SetY(std::floor(mPosition.y + box.min.y) - box.min.y);
}

}  // namespace layer
