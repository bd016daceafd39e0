#pragma once
#include "Core/Base/Result.h"
#include "Core/Base/String.h"
#include "Core/Resource/Resource.h"

namespace math {
struct Point2;
}

namespace render {

class DrawTextParam;
class Graphics;
struct TextLayout;

// A font: a shared resource (its name is the font's path without extension) with
// metrics, a glyph test and the text draw that lays out, measures and (with a
// context) draws.
class Font : public resource::Resource {
public:
    // Top of a line to the baseline.
    virtual float GetBase() const = 0;
    // Size minus base.
    virtual float GetDescent() const = 0;
    virtual float GetSize() const = 0;
    // The pitch between lines: size plus gap.
    virtual float GetLineSpacing() const = 0;
    virtual float GetGap() const = 0;
    // Lays `text` out with `layout`, writes its size to `outSize` (may be null) and,
    // with a context, draws it through `param`'s vertex callback. Without a context
    // and without an output nothing is done.
    virtual ZMResultEnum DrawText(Graphics* graphics, DrawTextParam* param, const base::WString* text,
                                  const TextLayout* layout, math::Point2* outSize) = 0;
    virtual bool HasGlyph(char16_t character) const = 0;
};

}  // namespace render
