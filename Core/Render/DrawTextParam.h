#pragma once
#include <cstdint>

#include "Core/Base/Result.h"
#include "Core/Base/String.h"
#include "Core/Render/GraphicsFriend.h"
#include "Core/Render/Point2.h"
#include "Core/Render/TextLayout.h"

namespace math {
struct BoundingBox;
}

namespace render {

class DrawParam;
class Font;
struct VertexFormat;

// What a text draw carries: the text, its font and layout, how the text box is
// anchored, and where the measured size goes. Without a context it only measures.
class DrawTextParam : public GraphicsFriend {
public:
    enum : std::int32_t { ANCHOR_LEFT = 0, ANCHOR_RIGHT = 1, ANCHOR_CENTER = 2 };
    enum : std::int32_t { ANCHOR_TOP = 0, ANCHOR_BOTTOM = 1, ANCHOR_BASELINE = 3 };

    DrawTextParam(Graphics* graphics, Font* font, const base::WString* text);
    // Text, font, layout, anchors and outputs; the measured size and the transform
    // are cleared.
    DrawTextParam(const DrawTextParam& other);
    DrawTextParam& operator=(const DrawTextParam&) = delete;

    DrawTextParam& SetAnchor(std::int32_t x, std::int32_t y) {
        mAnchorX = x;
        mAnchorY = y;
        return *this;
    }
    DrawTextParam& SetOutput(float* width, float* height, math::BoundingBox* box = nullptr) {
        mOutWidth = width;
        mOutHeight = height;
        mOutBox = box;
        return *this;
    }
    TextLayout& Layout() { return mLayout; }

    ZMResultEnum Draw(DrawParam* transform);
    // The font's callback for each batch of glyph quads: box anchor, the draw's own
    // transform, the world transform.
    ZMResultEnum TransformVertices(void* vertices, const VertexFormat& format, std::uint32_t count);

    const base::WString* mText;
    Font* mFont;
    TextLayout mLayout;
    std::int32_t mAnchorX = ANCHOR_LEFT;
    std::int32_t mAnchorY = ANCHOR_TOP;
    math::Point2 mMeasured;  // written by the font before it draws: the anchors need it
    DrawParam* mTransform = nullptr;
    float* mOutWidth = nullptr;
    float* mOutHeight = nullptr;
    math::BoundingBox* mOutBox = nullptr;
};

}  // namespace render
