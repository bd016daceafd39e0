#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Base/Stream.h"
#include "Core/Render/Font.h"
#include "Core/Render/GraphicsFriend.h"
#include "Core/Render/SmallList.h"
#include "Core/Render/TextLayout.h"

namespace tinyxml2 {
class XMLElement;
}

namespace render {

class FontPageLoader;
class ImageHandle;
class Render;

// A bitmap font read from the XML form of an ".fnt" description: glyph rectangles on
// page images, per-pair kerning. Its text draw batches the glyph quads of
// consecutive glyphs on one page into one indexed draw.
class BMFont : public Font, public GraphicsFriend {
public:
    struct Glyph {
        float x = 0.0f;  // page pixels x texture scale x font scale
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        float xOffset = 0.0f;  // x font scale
        float yOffset = 0.0f;
        float xAdvance = 0.0f;
        std::uint32_t page = 0;
        std::uint32_t channel = 0;
        std::map<char16_t, float> kerning;  // preceding character -> amount
    };

    using Lines = SmallList<TextLine, 1024>;
    using Runs = SmallList<PageRun, 256>;

    BMFont() = default;
    ~BMFont() override;

    // The font scale: the application's setting (1 without an application), or what
    // `source` gives while one is set.
    static void SetFontScaleSource(float (*source)());
    static float GetFontScale();

    void SetRender(Render* render) { mOwnerRender = render; }
    // Loads the page images; not owned. Null: texture resources of the resource manager.
    void SetPageLoader(FontPageLoader* loader) { mPageLoader = loader; }

    // Hands the font back to the resource manager's cache.
    ZMResultEnum Release() override;
    // Reads "<name>.fnt" through the file manager.
    ZMResultEnum DoLoad() override;
    // Frees the pages; the glyphs stay.
    ZMResultEnum DoUnLoad() override;
    // Reads a description. A missing or malformed attribute fails (1, logged) and
    // leaves what was read so far in place.
    ZMResultEnum Parse(base::Stream* stream);

    float GetBase() const override { return mBase; }
    float GetDescent() const override { return mSize - mBase; }
    float GetSize() const override { return mSize; }
    float GetLineSpacing() const override { return mSize + mGap; }
    float GetGap() const override { return mGap; }
    ZMResultEnum DrawText(Graphics* graphics, DrawTextParam* param, const base::WString* text,
                          const TextLayout* layout, math::Point2* outSize) override;
    // The replacement glyph does not count.
    bool HasGlyph(char16_t character) const override { return mGlyphs.count(character) != 0; }

    // The glyph of `c`, else the replacement glyph, else null.
    const Glyph* FindGlyph(char16_t c, const Glyph* replacement) const;
    const Glyph* FindReplacement(const TextLayout& layout) const;
    void LayoutLines(const base::WString& text, const TextLayout& layout, const Glyph* replacement,
                     Lines* out) const;
    // Runs over the drawn glyphs of the laid-out lines, in drawing order, so every
    // run holds at least one glyph and exactly the glyphs the draw places.
    void BuildPageRuns(const base::WString& text, const TextLayout& layout, const Glyph* replacement,
                       const Lines& lines, Runs* out) const;
    float GetKerning(const Glyph& glyph, char16_t preceding) const;

    const std::map<char16_t, Glyph>& GetGlyphs() const { return mGlyphs; }
    const std::vector<ImageHandle*>& GetPages() const { return mPages; }
    const std::string& GetFace() const { return mFace; }
    const std::string& GetCharset() const { return mCharset; }
    float GetLineHeight() const { return mLineHeight; }
    float GetScaleWidth() const { return mScaleW; }
    float GetScaleHeight() const { return mScaleH; }
    float GetTextureScale() const { return mTextureScale; }
    const std::int32_t* GetPadding() const { return mPadding; }
    const float* GetSpacing() const { return mSpacing; }

private:
    // A text laid out: its lines, the page runs of its glyphs, its size.
    struct TextBlock {
        Lines lines;
        Runs runs;
        float width = 0.0f;
        float height = 0.0f;
        float pitch = 0.0f;  // from one line's top to the next one's
    };
    // What one draw writes its glyphs with (BMFontText.cpp).
    struct GlyphDraw;

    ZMResultEnum Fail(const char16_t* reason) const;
    void FreePages();

    // The parts of a description, read in Parse's order.
    ZMResultEnum ParseInfo(const tinyxml2::XMLElement* info, float fontScale);
    // The common element, and the page list sized from it.
    ZMResultEnum ParseCommon(const tinyxml2::XMLElement* root, float fontScale);
    ZMResultEnum ParsePages(const tinyxml2::XMLElement* pages);
    ZMResultEnum ParseChars(const tinyxml2::XMLElement* chars, float fontScale);
    ZMResultEnum ParseKernings(const tinyxml2::XMLElement* kernings, float fontScale);

    void LayoutBlock(const base::WString& text, const TextLayout& layout, const Glyph* replacement,
                     TextBlock* out) const;
    // Where a line's pen starts (a layout without a known alignment leaves it where
    // the line before ended) and what justification adds after spaces and letters.
    static void AlignLine(const TextLine& line, float blockWidth, const TextLayout& layout, float* penX,
                          float* spaceExtra, float* letterExtra);
    // The vertices and indices of the next page run.
    ZMResultEnum OpenRun(GlyphDraw& draw, const PageRun& run);
    void PlaceGlyph(GlyphDraw& draw, const Glyph& glyph, float penX, float penY);
    // Transforms the open run's quads and submits them as one indexed draw.
    ZMResultEnum SubmitRun(GlyphDraw& draw);

    float mBase = 0.0f;
    float mSize = 0.0f;
    float mGap = 0.0f;
    Render* mOwnerRender = nullptr;
    FontPageLoader* mPageLoader = nullptr;
    std::string mFace;
    std::uint8_t mBold = 0;
    std::uint8_t mItalic = 0;
    std::string mCharset;
    float mStretch = 0.0f;
    std::uint8_t mSmooth = 0;
    std::uint32_t mAntiAliasing = 0;
    std::int32_t mPadding[4] = {0, 0, 0, 0};  // up, right, down, left
    float mSpacing[2] = {0.0f, 0.0f};
    std::uint32_t mOutline = 0;
    float mLineHeight = 0.0f;
    float mScaleW = 0.0f;
    float mScaleH = 0.0f;
    std::map<char16_t, Glyph> mGlyphs;
    std::vector<ImageHandle*> mPages;
    float mTextureScale = 1.0f;
};

}  // namespace render
