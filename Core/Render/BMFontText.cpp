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
        if (layout.maxWidth > 0.0f && committed + pendingSpace + word > layout.maxWidth) {
            const float indent = paragraphStart ? layout.paragraphIndent : 0.0f;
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
                out->Back().spaces = spaceCount > trailing ? spaceCount - trailing : 0;
                lineStart = lastBreak = wordStart;
            }
            spaceCount = 0;
            committed = 0.0f;
            pendingSpace = 0.0f;
            paragraphStart = false;
        }
    }
    if (committed + word > 0.0f) {
        push(inSpace ? committed + word : committed + word + pendingSpace, lineStart,
             (inSpace ? lastBreak : length) - lineStart, 0, paragraphStart ? layout.paragraphIndent : 0.0f,
             false);
    }
}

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

namespace {

// The vertices and indices of one page run while its glyphs are written.
struct RunBatch {
    SVertex2D* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    BufferAllocation<VertexBuffer<SVertex2D>> va;
    BufferAllocation<IndexBuffer<std::uint16_t>> ia;
    const ImageHandle* page = nullptr;
    std::uint32_t placed = 0;
    std::uint32_t glyphs = 0;
};

}  // namespace

ZMResultEnum BMFont::DrawText(Graphics* graphics, DrawTextParam* param, const base::WString* text,
                              const TextLayout* layout, math::Point2* outSize) {
    if (graphics) {
        SetGraphics(graphics);
    } else if (!outSize) {
        return RESULT_OK;
    }
    if (!text || !layout) {
        return RESULT_FAIL;
    }
    const Glyph* replacement = FindReplacement(*layout);
    Lines lines;
    Runs runs;
    LayoutLines(*text, *layout, replacement, &lines);
    BuildPageRuns(*text, *layout, replacement, lines, &runs);

    float width = 0.0f;
    for (std::size_t l = 0; l < lines.Size(); ++l) {
        width = std::max(width, lines[l].width);
    }
    if (!layout->fitWidthToText && layout->maxWidth > 0.0f) {
        width = layout->maxWidth;
    }
    const float pitch = GetLineSpacing() + layout->extraLineSpacing;
    const float height = lines.Size() <= 1 ? mSize : pitch * static_cast<float>(lines.Size() - 1) + mSize;
    if (outSize) {
        outSize->x = width;
        outSize->y = height;
    }
    if (!graphics || lines.Empty()) {
        return RESULT_OK;
    }
    if (!mRender) {
        return RESULT_FAIL;
    }
    auto* vertexCache = static_cast<BufferDoubleCache<VertexBuffer<SVertex2D>>*>(
        mRender->GetVertexCache(SVertex2D::GetFormat().index));
    IndexCache16* indexCache = mRender->GetIndexCache16();
    if (!vertexCache || !indexCache) {
        return RESULT_FAIL;
    }

    GraphicsShaders* shaders = GraphicsShaders::Get();
    Shader* shader = graphics->mShader;
    mState->shader = shaders && shader ? shaders->GetImpl(shader) : nullptr;
    graphics->mStateDirty = 1;
    graphics->ApplyProjection(shader);
    const std::uint32_t diffuse = PackDiffuse(*graphics);
    const std::uint32_t specular = PackTintWeights(graphics->mTint);
    const float fontScale = GetFontScale();
    const VertexFormat& format = SVertex2D::GetFormat();

    RunBatch batch;
    std::size_t nextRun = 0;
    auto submit = [&]() -> ZMResultEnum {
        if (!batch.vertices || batch.placed == 0) {
            return RESULT_OK;
        }
        const std::uint32_t count = batch.placed * 4;
        if (param) {
            const ZMResultEnum result = param->TransformVertices(batch.vertices, format, count);
            if (result != RESULT_OK) {
                return result;
            }
        }
        OffsetHalfPixel(batch.vertices, format, count);
        if (shaders && shader) {
            const ZMResultEnum result = shaders->SetTexture(shader, batch.page);
            if (result != RESULT_OK) {
                return result;
            }
        }
        mState->vertexBuffer = batch.va.buffer->GetImpl();
        mState->indexBuffer = batch.ia.buffer->GetImpl();
        graphics->mStateDirty = 1;
        const ZMResultEnum result = ApplyState();
        if (result != RESULT_OK) {
            return result;
        }
        batch.vertices = nullptr;
        return mRender->DrawIndexed(PRIMITIVE_TRIANGLE_LIST, batch.ia.start, batch.placed * 2, batch.va.start,
                                    count);
    };

    float penX = 0.0f;
    float penY = 0.0f;
    for (std::size_t l = 0; l < lines.Size(); ++l) {
        const TextLine& line = lines[l];
        const float slack = width - line.width;
        float spaceExtra = 0.0f;
        float letterExtra = 0.0f;
        switch (layout->alignment) {
            case TextLayout::ALIGN_LEFT:
                penX = line.indent;
                break;
            case TextLayout::ALIGN_RIGHT:
                penX = slack;
                break;
            case TextLayout::ALIGN_CENTER:
                penX = std::ceil(slack * 0.5f) + line.indent;
                break;
            case TextLayout::ALIGN_JUSTIFY:
                penX = line.indent;
                if (line.justify) {
                    if (line.spaces > 0) {
                        spaceExtra = slack / static_cast<float>(line.spaces);
                    } else if (layout->justifyByLetters && line.count > 1) {
                        letterExtra = slack / static_cast<float>(line.count - 1);
                    }
                }
                break;
            default:
                break;  // the pen stays where the previous line left it
        }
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
            if (batch.placed == batch.glyphs || !batch.vertices) {
                ZMResultEnum result = submit();
                if (result != RESULT_OK) {
                    return result;
                }
                if (nextRun >= runs.Size()) {
                    return RESULT_FAIL;  // the runs were built from these lines; cannot happen
                }
                const PageRun& run = runs[nextRun++];
                batch = RunBatch();
                batch.glyphs = run.glyphs;
                batch.page = run.page < mPages.size() ? mPages[run.page] : nullptr;
                if (!batch.page) {
                    return RESULT_FAIL;
                }
                result = vertexCache->Allocate(run.glyphs * 4, &batch.vertices, &batch.va);
                if (result != RESULT_OK) {
                    return result;
                }
                result = indexCache->Allocate(run.glyphs * 6, &batch.indices, &batch.ia);
                if (result != RESULT_OK) {
                    return result;
                }
                // 16-bit indices must reach every vertex of the run.
                if (std::uint64_t{batch.va.start} + std::uint64_t{run.glyphs} * 4 > 65536u) {
                    return RESULT_FAIL;
                }
            }
            const float pageW = static_cast<float>(batch.page->GetWidth()) * fontScale;
            const float pageH = static_cast<float>(batch.page->GetHeight()) * fontScale;
            const math::Point4 corner0{penX + glyph->xOffset, penY + glyph->yOffset, 0.0f, 1.0f};
            const math::Point4 corner1{corner0.x + glyph->width / mTextureScale,
                                       corner0.y + glyph->height / mTextureScale, 0.0f, 1.0f};
            const math::Point2 uv0{glyph->x / pageW, glyph->y / pageH};
            const math::Point2 uv1{(glyph->x + glyph->width) / pageW, (glyph->y + glyph->height) / pageH};
            SVertex2D* quad = batch.vertices + batch.placed * 4;
            WriteQuad(quad, batch.indices + batch.placed * 6, batch.va.start + batch.placed * 4, corner0,
                      corner1, uv0, uv1);
            for (int k = 0; k < 4; ++k) {
                quad[k].diffuse = diffuse;
                quad[k].specular = specular;
            }
            ++batch.placed;
            penX += glyph->xAdvance + layout->letterSpacing + letterExtra;
        }
        penY += pitch;
    }
    return submit();
}

}  // namespace render
