// Line breaking, page runs and the glyph draw of the bitmap font.
#include <algorithm>
#include <cmath>

#include "Core/Render/BMFont.h"
#include "Core/Render/BufferDoubleCache.h"
#include "Core/Render/DrawImageParam.h"
#include "Core/Render/DrawQuad.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/GraphicsShaders.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/IndexBuffer.h"
#include "Core/Render/Point2.h"
#include "Core/Render/SVertex2D.h"
#include "Core/Render/VertexBuffer.h"
#include "Core/Render/VertexFormat.h"

namespace render {

namespace {

bool IsSpace(char16_t c) { return c == 32 || c == 9; }

}  // namespace

const BMFont::Glyph* BMFont::FindGlyph(char16_t c, const Glyph* replacement) const {
    auto it = mGlyphs.find(c);
    return it != mGlyphs.end() ? &it->second : replacement;
}

const BMFont::Glyph* BMFont::FindReplacement(const TextLayout& layout) const {
    if (layout.replacement == 0) {
        return nullptr;
    }
    auto it = mGlyphs.find(layout.replacement);
    return it != mGlyphs.end() ? &it->second : nullptr;
}

float BMFont::GetKerning(const Glyph& glyph, char16_t preceding) const {
    auto it = glyph.kerning.find(preceding);
    return it != glyph.kerning.end() ? it->second : 0.0f;
}

// Breaks the text greedily into lines in one pass. A line's width is held in three parts:
// committed up to the last break, pendingSpace for the spaces after it, and word for the word
// being read. Keeping them apart lets a wrap drop the spaces at the break and carry the unfinished
// word to the next line. A maxWidth of 0 or less turns wrapping off, leaving just the line breaks.
void BMFont::LayoutLines(const base::WString& text, const TextLayout& layout, const Glyph* replacement,
                         Lines* out) const {
    out->Clear();
    const auto length = static_cast<std::uint32_t>(text.size());
    std::uint32_t lineStart = 0, wordStart = 0, lastBreak = 0, spaceCount = 0;
    bool inSpace = false;
    bool paragraphStart = true;
    float committed = layout.paragraphIndent;
    float pendingSpace = 0.0f;
    float word = 0.0f;

    auto push = [out](float width, std::uint32_t first, std::uint32_t count, std::uint32_t spaces,
                      float indent, bool justify) {
        TextLine line;
        line.width = width;
        line.first = first;
        line.count = count;
        line.spaces = spaces;
        line.indent = indent;
        line.justify = justify ? 1 : 0;
        out->PushBack(line);
    };

    for (std::uint32_t i = 0; i < length; ++i) {
        const char16_t c = text[i];
        // Spaces in front of the break are left out of both width and count, and the line is not
        // marked for justification.
        if (c == layout.lineBreak) {
            push(inSpace ? committed + word : committed + pendingSpace + word, lineStart,
                 (inSpace ? lastBreak : i) - lineStart, 0, paragraphStart ? layout.paragraphIndent : 0.0f,
                 false);
            lineStart = wordStart = lastBreak = i + 1;
            spaceCount = 0;
            inSpace = false;
            paragraphStart = true;
            word = layout.paragraphIndent;
            pendingSpace = 0.0f;
            committed = 0.0f;
            continue;
        }
        const Glyph* glyph = FindGlyph(c, replacement);
        if (!glyph) {
            continue;
        }
        if (IsSpace(c)) {
            // The first space of a group closes the word and marks where the line may end; later
            // ones widen the gap. Spaces skip the width test, so they never cause a wrap
            // themselves.
            if (!inSpace) {
                committed += pendingSpace + word;
                pendingSpace = 0.0f;
                word = 0.0f;
                lastBreak = i;
            }
            inSpace = true;
            ++spaceCount;
            pendingSpace += glyph->xAdvance + layout.letterSpacing;
            continue;
        }
        if (inSpace) {
            inSpace = false;
            wordStart = i;
        }
        float advance = glyph->xAdvance + layout.letterSpacing;
        if (i > 0) {
            advance += GetKerning(*glyph, text[i - 1]);
        }
        word += advance;
        // Say advances are 10 and maxWidth is 65 for "ab cd ef". At the e the sum is 50 + 10 + 10
        // = 70, so the line ends at the last break with width 50, count 5 and one inner space. The
        // e stays in word and opens the next line.
        if (layout.maxWidth > 0.0f && committed + pendingSpace + word > layout.maxWidth) {
            const float indent = paragraphStart ? layout.paragraphIndent : 0.0f;
            // Without a space to break at, the word itself is cut in front of this glyph: with
            // advances of 10 and maxWidth 25, abcd gives ab and cd. The glyph's advance is taken
            // back out of the width, and it begins the new line without kerning against the glyph
            // before it.
            if (lastBreak == lineStart) {
                if (i == lineStart + 1) {
                    // One character does not fit beside another: the first gets a line of its own.
                    push(committed + word - advance, lineStart, 1, 0, 0.0f, false);
                } else {
                    push(committed + word - advance, lineStart, i - lineStart, 0, indent, true);
                }
                lineStart = wordStart = lastBreak = i;
                word = glyph->xAdvance + layout.letterSpacing;
            } else {
                // Glyph-less characters between the spaces count in the index gap, not
                // in the space count: never below zero.
                const std::uint32_t trailing = wordStart - lastBreak;
                push(committed, lineStart, lastBreak - lineStart, 0, indent, true);
                // spaceCount also holds the spaces at the wrap point, which must not share in
                // justification; in the example, 2 - 1 leaves 1.
                out->Back().spaces = spaceCount > trailing ? spaceCount - trailing : 0;
                lineStart = lastBreak = wordStart;
            }
            // word is not reset here: in both cases it already holds what the new line starts
            // with.
            spaceCount = 0;
            committed = 0.0f;
            pendingSpace = 0.0f;
            paragraphStart = false;
        }
    }
    // The last line is never justified. Text that ends in a line break gets no extra empty line
    // unless the paragraph indent is positive.
    if (committed + word > 0.0f) {
        push(inSpace ? committed + word : committed + word + pendingSpace, lineStart,
             (inSpace ? lastBreak : length) - lineStart, 0, paragraphStart ? layout.paragraphIndent : 0.0f,
             false);
    }
}

// Counts ahead how many quads DrawText will place from one page in a row, so that OpenRun can
// allocate exactly that many. Pages 0, 0, 1, 0 give runs of 2, 1 and 1 glyphs; a run may go on
// across a line end. The characters skipped here must be the same ones DrawText skips, or the two
// fall out of step.
void BMFont::BuildPageRuns(const base::WString& text, const TextLayout& layout, const Glyph* replacement,
                           const Lines& lines, Runs* out) const {
    out->Clear();
    for (std::size_t l = 0; l < lines.Size(); ++l) {
        const TextLine& line = lines[l];
        for (std::uint32_t i = line.first; i < line.first + line.count && i < text.size(); ++i) {
            const char16_t c = text[i];
            if (c == layout.lineBreak || IsSpace(c)) {
                continue;
            }
            const Glyph* glyph = FindGlyph(c, replacement);
            if (!glyph) {
                continue;
            }
            if (out->Empty() || out->Back().page != glyph->page) {
                PageRun run;
                run.glyphs = 1;
                run.page = glyph->page;
                out->PushBack(run);
            } else {
                ++out->Back().glyphs;
            }
        }
    }
}

// The state of one DrawText call. The upper fields are set once by DrawText; the lower ones are
// refilled by OpenRun for each page run. A null vertices means that no run is open, and placed
// counts up to glyphs, the number the buffers were allocated for.
struct BMFont::GlyphDraw {
    Graphics* graphics = nullptr;
    DrawTextParam* param = nullptr;
    BufferDoubleCache<VertexBuffer<SVertex2D>>* vertexCache = nullptr;
    IndexCache16* indexCache = nullptr;
    GraphicsShaders* shaders = nullptr;
    Shader* shader = nullptr;
    std::uint32_t diffuse = 0;
    std::uint32_t specular = 0;
    float fontScale = 1.0f;
    // The open page run.
    SVertex2D* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    BufferAllocation<VertexBuffer<SVertex2D>> va;
    BufferAllocation<IndexBuffer<std::uint16_t>> ia;
    const ImageHandle* page = nullptr;
    std::uint32_t placed = 0;
    std::uint32_t glyphs = 0;
};

void BMFont::LayoutBlock(const base::WString& text, const TextLayout& layout, const Glyph* replacement,
                         TextBlock* out) const {
    LayoutLines(text, layout, replacement, &out->lines);
    BuildPageRuns(text, layout, replacement, out->lines, &out->runs);
    out->width = 0.0f;
    for (std::size_t l = 0; l < out->lines.Size(); ++l) {
        out->width = std::max(out->width, out->lines[l].width);
    }
    if (!layout.fitWidthToText && layout.maxWidth > 0.0f) {
        out->width = layout.maxWidth;
    }
    out->pitch = GetLineSpacing() + layout.extraLineSpacing;
    const std::size_t count = out->lines.Size();
    // The last line adds its size rather than a full pitch: three lines of size 20 at pitch 25
    // give 70. No lines at all still measure one line high.
    out->height = count <= 1 ? mSize : out->pitch * static_cast<float>(count - 1) + mSize;
}

void BMFont::AlignLine(const TextLine& line, float blockWidth, const TextLayout& layout, float* penX,
                       float* spaceExtra, float* letterExtra) {
    const float slack = blockWidth - line.width;
    *spaceExtra = 0.0f;
    *letterExtra = 0.0f;
    switch (layout.alignment) {
        case TextLayout::ALIGN_LEFT:
            *penX = line.indent;
            break;
        case TextLayout::ALIGN_RIGHT:
            *penX = slack;
            break;
        // Rounded up so that the half does not put glyphs between pixels: a slack of 15 gives 8
        // before the indent.
        case TextLayout::ALIGN_CENTER:
            *penX = std::ceil(slack * 0.5f) + line.indent;
            break;
        case TextLayout::ALIGN_JUSTIFY:
            *penX = line.indent;
            // The spare width goes to the inner spaces or, if the layout asks for it, between
            // letters when there are none: slack 15 over one space adds 15 to it, slack 5 over two
            // letters puts 5 between them. The last line of a paragraph is not marked and stays
            // left-aligned.
            if (line.justify) {
                if (line.spaces > 0) {
                    *spaceExtra = slack / static_cast<float>(line.spaces);
                } else if (layout.justifyByLetters && line.count > 1) {
                    *letterExtra = slack / static_cast<float>(line.count - 1);
                }
            }
            break;
        default:
            break;
    }
}

ZMResultEnum BMFont::OpenRun(GlyphDraw& draw, const PageRun& run) {
    draw.vertices = nullptr;
    draw.indices = nullptr;
    draw.placed = 0;
    draw.glyphs = run.glyphs;
    // After DoUnLoad the glyphs remain but the page list is empty, so a draw ends here with
    // RESULT_FAIL.
    draw.page = run.page < mPages.size() ? mPages[run.page] : nullptr;
    if (!draw.page) {
        return RESULT_FAIL;
    }
    ZMResultEnum result = draw.vertexCache->Allocate(run.glyphs * 4, &draw.vertices, &draw.va);
    if (result != RESULT_OK) {
        return result;
    }
    result = draw.indexCache->Allocate(run.glyphs * 6, &draw.indices, &draw.ia);
    if (result != RESULT_OK) {
        return result;
    }
    // 16-bit indices must reach every vertex of the run.
    if (std::uint64_t{draw.va.start} + std::uint64_t{run.glyphs} * 4 > 65536u) {
        // From start 65000, 134 glyphs end exactly at 65536 and pass; 135 would need index 65539.
        return RESULT_FAIL;
    }
    return RESULT_OK;
}

void BMFont::PlaceGlyph(GlyphDraw& draw, const Glyph& glyph, float penX, float penY) {
    // The glyph rectangle already carries the font scale, so the page size is multiplied by it too
    // and the factor cancels in the texture coordinates. This holds while GetFontScale gives the
    // value it gave at parsing.
    const float pageW = static_cast<float>(draw.page->GetWidth()) * draw.fontScale;
    const float pageH = static_cast<float>(draw.page->GetHeight()) * draw.fontScale;
    const math::Point4 corner0{penX + glyph.xOffset, penY + glyph.yOffset, 0.0f, 1.0f};
    const math::Point4 corner1{corner0.x + glyph.width / mTextureScale,
                               corner0.y + glyph.height / mTextureScale, 0.0f, 1.0f};
    const math::Point2 uv0{glyph.x / pageW, glyph.y / pageH};
    const math::Point2 uv1{(glyph.x + glyph.width) / pageW, (glyph.y + glyph.height) / pageH};
    // Indices are counted from the start of the shared buffer, hence va.start: with start 100, the
    // third glyph's quad begins at vertex 108.
    SVertex2D* quad = draw.vertices + draw.placed * 4;
    WriteQuad(quad, draw.indices + draw.placed * 6, draw.va.start + draw.placed * 4, corner0, corner1, uv0,
              uv1);
    for (int k = 0; k < 4; ++k) {
        quad[k].diffuse = draw.diffuse;
        quad[k].specular = draw.specular;
    }
    ++draw.placed;
}

// Does nothing without an open run that holds glyphs, so DrawText can call it before the first run
// and once more at the end.
ZMResultEnum BMFont::SubmitRun(GlyphDraw& draw) {
    if (!draw.vertices || draw.placed == 0) {
        return RESULT_OK;
    }
    const std::uint32_t count = draw.placed * 4;
    const VertexFormat& format = SVertex2D::GetFormat();
    if (draw.param) {
        const ZMResultEnum result = draw.param->TransformVertices(draw.vertices, format, count);
        if (result != RESULT_OK) {
            return result;
        }
    }
    // Comes after param's transform, so the half pixel is not itself scaled or moved by it.
    OffsetHalfPixel(draw.vertices, format, count);
    if (draw.shaders && draw.shader) {
        const ZMResultEnum result = draw.shaders->SetTexture(draw.shader, draw.page);
        if (result != RESULT_OK) {
            return result;
        }
    }
    mState->vertexBuffer = draw.va.buffer->GetImpl();
    mState->indexBuffer = draw.ia.buffer->GetImpl();
    draw.graphics->mStateDirty = 1;
    const ZMResultEnum result = ApplyState();
    if (result != RESULT_OK) {
        return result;
    }
    draw.vertices = nullptr;
    return mRender->DrawIndexed(PRIMITIVE_TRIANGLE_LIST, draw.ia.start, draw.placed * 2, draw.va.start,
                                count);
}

ZMResultEnum BMFont::DrawText(Graphics* graphics, DrawTextParam* param, const base::WString* text,
                              const TextLayout* layout, math::Point2* outSize) {
    // Without graphics the call just measures; without outSize as well there is nothing to do,
    // even for a null text.
    if (graphics) {
        SetGraphics(graphics);
    } else if (!outSize) {
        return RESULT_OK;
    }
    if (!text || !layout) {
        return RESULT_FAIL;
    }
    const Glyph* replacement = FindReplacement(*layout);
    TextBlock block;
    LayoutBlock(*text, *layout, replacement, &block);
    if (outSize) {
        outSize->x = block.width;
        outSize->y = block.height;
    }
    if (!graphics || block.lines.Empty()) {
        return RESULT_OK;
    }
    if (!mRender) {
        return RESULT_FAIL;
    }
    GlyphDraw draw;
    draw.graphics = graphics;
    draw.param = param;
    draw.vertexCache = static_cast<BufferDoubleCache<VertexBuffer<SVertex2D>>*>(
        mRender->GetVertexCache(SVertex2D::GetFormat().index));
    draw.indexCache = mRender->GetIndexCache16();
    if (!draw.vertexCache || !draw.indexCache) {
        return RESULT_FAIL;
    }
    draw.shaders = GraphicsShaders::Get();
    draw.shader = graphics->mShader;
    mState->shader = draw.shaders && draw.shader ? draw.shaders->GetImpl(draw.shader) : nullptr;
    graphics->mStateDirty = 1;
    graphics->ApplyProjection(draw.shader);
    draw.diffuse = PackDiffuse(*graphics);
    draw.specular = PackTintWeights(graphics->mTint);
    draw.fontScale = GetFontScale();

    // Glyph by glyph, line by line; each page run becomes one draw.
    std::size_t nextRun = 0;
    float penX = 0.0f;
    float penY = 0.0f;
    for (std::size_t l = 0; l < block.lines.Size(); ++l) {
        const TextLine& line = block.lines[l];
        float spaceExtra = 0.0f;
        float letterExtra = 0.0f;
        AlignLine(line, block.width, *layout, &penX, &spaceExtra, &letterExtra);
        for (std::uint32_t i = line.first; i < line.first + line.count && i < text->size(); ++i) {
            const char16_t c = (*text)[i];
            const Glyph* glyph = FindGlyph(c, replacement);
            if (!glyph || c == layout->lineBreak) {
                continue;
            }
            if (IsSpace(c)) {
                penX += glyph->xAdvance + layout->letterSpacing + spaceExtra;
                continue;
            }
            // placed and glyphs both start at 0, so the first glyph opens the first run; later a
            // full run is submitted before the next one is opened.
            if (draw.placed == draw.glyphs || !draw.vertices) {
                ZMResultEnum result = SubmitRun(draw);
                if (result != RESULT_OK) {
                    return result;
                }
                if (nextRun >= block.runs.Size()) {
                    return RESULT_FAIL;  // the runs were built from these lines; cannot happen
                }
                result = OpenRun(draw, block.runs[nextRun++]);
                if (result != RESULT_OK) {
                    return result;
                }
            }
            PlaceGlyph(draw, *glyph, penX, penY);
            penX += glyph->xAdvance + layout->letterSpacing + letterExtra;
        }
        penY += block.pitch;
    }
    // The last run is still open here; with nothing but spaces there is none and this returns
    // RESULT_OK.
    return SubmitRun(draw);
}

}  // namespace render
