#pragma once
// A layer that draws a text in a bitmap font, shared with the resource cache.
// Its box is the measured text, so whoever changes the text, the layout or the
// anchors invalidates the local box.
#include <cstdint>

#include "Core/Base/SharedRef.h"
#include "Core/Base/String.h"
#include "Core/Layer/Layer.h"
#include "Core/Render/TextLayout.h"

#include "Core/Render/BMFont.h"

namespace layer {

class TextLayer : public Layer {
public:
    using FontRef = base::SharedRef<render::BMFont>;

    enum : std::int32_t { ANCHOR_LEFT = 0, ANCHOR_RIGHT = 1, ANCHOR_CENTER = 2 };
    enum : std::int32_t { ANCHOR_TOP = 0, ANCHOR_BOTTOM = 1, ANCHOR_BASELINE = 3 };

    // The local box is left marked valid: callers set the anchors first and then
    // invalidate it.
    TextLayer(const FontRef& font, const base::WString& text);
    // A wrapping text; its box is measured at the next refresh.
    TextLayer(const FontRef& font, const base::WString& text, float maxWidth, float indent,
              std::int32_t alignment, bool justifyByLetters);

    ZMResultEnum DrawSelf(render::Graphics* graphics) override;
    void UpdateLocalBounds() override;
    bool HitTestPoint(const math::Point3& point) override;

    // Moves the layer so that the text's top-left corner lands on a whole design
    // pixel. Run after placing or filling the layer.
    void SnapToPixel();

    render::BMFont* GetFont() const { return mFont.Get(); }
    void SetFont(const FontRef& font) { mFont = font; }

    base::WString mText;
    render::TextLayout mLayout;
    std::uint8_t mJustifyByLetters = 1;
    std::int32_t mAnchorX = ANCHOR_LEFT;
    std::int32_t mAnchorY = ANCHOR_TOP;
    // 0: a wrapping text measures as wide as its maximum width.
    std::uint8_t mFitWidthToText = 0;

private:
    // The text's box in local space; empty without a font or a text.
    void Measure(math::BoundingBox* box) const;

    FontRef mFont;
};

}  // namespace layer
