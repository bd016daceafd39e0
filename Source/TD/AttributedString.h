#pragma once
// One line of text in which chosen characters are drawn as small pictures (a
// coin for '$' in a price), the whole row centred on a point. The text has no
// markup: every character with an entry in the icon map is that picture, the
// rest is text in the string's font and the context's colour.
//
//   AttributedString price;
//   price.mFont = font;
//   price.mIcons[u'$'] = coinImage;
//   price.mText = u"$120";
//   price.build();
//   price.draw(graphics, placement);
#include <map>
#include <memory>
#include <vector>

#include "Core/Base/SharedRef.h"
#include "Core/Base/String.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/Transform2D.h"

namespace render {
class Graphics;
class ImageHandle;
}  // namespace render

// A piece of the row, as wide as it draws at unit scale.
class AttributedChunk {
public:
    virtual ~AttributedChunk() = default;
    // Drawn from its left edge, centred vertically on the transform's origin.
    virtual void draw(render::Graphics* graphics, const math::Transform2D& transform);

    float mWidth = 0.0f;
};

class AttributedStringChunk : public AttributedChunk {
public:
    // Measured in the font; no font measures 0.
    AttributedStringChunk(const base::WString& text, render::Font* font);
    void draw(render::Graphics* graphics, const math::Transform2D& transform) override;

    base::WString mText;
};

class AttributedImageChunk : public AttributedChunk {
public:
    // As wide as the picture (not owned); null is an empty chunk.
    explicit AttributedImageChunk(const render::ImageHandle* image);
    void draw(render::Graphics* graphics, const math::Transform2D& transform) override;

    const render::ImageHandle* mImage = nullptr;
};

class AttributedString {
public:
    // Rebuilds the chunks from the text, the font and the icon map; needed
    // after each change of the text.
    void build();
    // The row, centred horizontally on the transform's origin and scaled by
    // it, the chunks side by side at their scaled widths.
    void draw(render::Graphics* graphics, const math::Transform2D& transform) const;
    // Sum of the chunks' widths at unit scale.
    float width() const;

    base::WString mText;
    std::vector<std::unique_ptr<AttributedChunk>> mChunks;
    base::SharedRef<render::BMFont> mFont;
    // Pictures by the character they stand for (not owned).
    std::map<char16_t, const render::ImageHandle*> mIcons;
};
