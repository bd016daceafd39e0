#pragma once
#include <cstdint>

namespace render {

// How a text is laid out: spacing, wrapping, alignment and justification.
struct TextLayout {
    enum : std::int32_t { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTER = 2, ALIGN_JUSTIFY = 3 };

    float letterSpacing = 0.0f;  // added to every advance
    float maxWidth = 0.0f;       // 0: no wrapping
    std::int32_t alignment = ALIGN_LEFT;
    char16_t lineBreak = 10;
    char16_t replacement = 0;  // 0: none; its glyph stands in for characters the font lacks
    float extraLineSpacing = 0.0f;
    float paragraphIndent = 0.0f;
    std::uint8_t justifyByLetters = 1;  // a justified line without spaces spreads between letters
    std::uint8_t fitWidthToText = 1;    // 0: the measured width is the maximum width when wrapping
};

// One laid-out line: a range of the text and what alignment needs of it.
struct TextLine {
    float width = 0.0f;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t spaces = 0;
    float indent = 0.0f;
    std::uint8_t justify = 0;
};

// Consecutive drawn glyphs on one page.
struct PageRun {
    std::uint32_t glyphs = 0;
    std::uint32_t page = 0;
};

}  // namespace render
