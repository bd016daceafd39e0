/*
 * Runs a text draw as a round trip between the parameter and its font. Draw stores the transform
 * and hands itself to the font, which reports the text size into mMeasured and passes glyph
 * vertices back through TransformVertices. That callback anchors with the size, so the size has to
 * be there before the first batch arrives. The corners of the bounding box go through the same
 * callback, so box and glyphs agree.
 */
#include "Core/Render/DrawTextParam.h"

#include <cmath>
#include <cstring>

#include "Core/Render/BoundingBox.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Point2.h"
#include "Core/Render/SVertexGeom.h"
#include "Core/Render/Transform3D.h"
#include "Core/Render/VertexFormat.h"

namespace render {

DrawTextParam::DrawTextParam(Graphics* graphics, Font* font, const base::WString* text)
    : GraphicsFriend(graphics), mText(text), mFont(font) {}

DrawTextParam::DrawTextParam(const DrawTextParam& other)
    : GraphicsFriend(other.mGraphics),
      mText(other.mText),
      mFont(other.mFont),
      mLayout(other.mLayout),
      mAnchorX(other.mAnchorX),
      mAnchorY(other.mAnchorY),
      mOutWidth(other.mOutWidth),
      mOutHeight(other.mOutHeight),
      mOutBox(other.mOutBox) {}

ZMResultEnum DrawTextParam::Draw(DrawParam* transform) {
    if (mGraphics) {
        SetGraphics(mGraphics);
    }
    mTransform = transform;
    if (!mFont || !mText) {
        return RESULT_FAIL;
    }
    // Clearing keeps the size of an earlier draw out of this one's anchors.
    mMeasured = math::Point2{};
    const ZMResultEnum result = mFont->DrawText(mGraphics, this, mText, &mLayout, &mMeasured);
    if (result != RESULT_OK) {
        return result;
    }
    const float width = mMeasured.x;
    const float height = mMeasured.y;
    if (mOutWidth) {
        *mOutWidth = width;
    }
    if (mOutHeight) {
        *mOutHeight = height;
    }
    // The unanchored text rectangle takes the glyphs' path, so under a rotation the result is the
    // upright box around the turned corners. The width and height written above stay
    // untransformed.
    if (mOutBox) {
        SVertexGeom corners[4] = {
            {0.0f, 0.0f, 0.0f, 0}, {width, 0.0f, 0.0f, 0}, {width, height, 0.0f, 0}, {0.0f, height, 0.0f, 0}};
        const ZMResultEnum moved = TransformVertices(corners, SVertexGeom::GetFormat(), 4);
        if (moved != RESULT_OK) {
            return moved;
        }
        mOutBox->Reset();
        for (const SVertexGeom& c : corners) {
            mOutBox->Grow(math::Point3{c.x, c.y, c.z});
        }
    }
    return RESULT_OK;
}

ZMResultEnum DrawTextParam::TransformVertices(void* vertices, const VertexFormat& format,
                                              std::uint32_t count) {
    const float width = mMeasured.x;
    const float height = mMeasured.y;
    float dx = 0.0f;
    float dy = 0.0f;
    if (mAnchorX == ANCHOR_RIGHT) {
        dx = -width;
    } else if (mAnchorX == ANCHOR_CENTER) {
        // Rounds to whole units: a width of 5 gives floor(-2.5) = -3, while a height of 5 below
        // gives -floor(2.5) = -2.
        dx = std::floor(-0.5f * width);
    }
    if (mAnchorY == ANCHOR_BOTTOM) {
        dy = -height;
    } else if (mAnchorY == ANCHOR_CENTER) {
        dy = -std::floor(0.5f * height);
    } else if (mAnchorY == ANCHOR_BASELINE) {
        // Puts y = 0 on the first line's baseline instead of the top of the box.
        dy = mFont ? -mFont->GetBase() : 0.0f;
    }
    if (dx != 0.0f || dy != 0.0f) {
        // Positions sit at a byte offset that depends on the format, so they are copied out and
        // back rather than accessed through a float pointer.
        auto* position = static_cast<std::uint8_t*>(vertices) + format.position.offset;
        for (std::uint32_t k = 0; k < count; ++k, position += format.stride) {
            float p[2];
            std::memcpy(p, position, sizeof(p));
            p[0] += dx;
            p[1] += dy;
            std::memcpy(position, p, sizeof(p));
        }
    }
    if (mTransform) {
        const ZMResultEnum result = mTransform->TransformVertices(vertices, format, count);
        if (result != RESULT_OK) {
            return result;
        }
    }
    // Comes last, after the draw's own transform; measuring has no context and skips it.
    if (mGraphics && mGraphics->mTransform) {
        TransformVertices3D(vertices, format, count, *mGraphics->mTransform);
    }
    return RESULT_OK;
}

}  // namespace render
