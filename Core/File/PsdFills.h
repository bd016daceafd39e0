#pragma once
// Records of fill layers ("SoCo", "GdFl", "PtFl") and of the legacy type tool
// ("tySh"), kept as info entries of their layer record.
#include <cstdint>

#include "Core/File/PsdGradient.h"

namespace file {

struct PsdSolidColor {
    std::uint32_t classId;  // four characters, big-endian
    std::uint32_t color;    // ARGB
};

struct PsdGradientFill {
    std::uint8_t align;  // 1 by default
    std::int32_t angle;
    std::uint8_t dither;
    PsdGradient gradient;
    std::uint8_t reverse;
    std::int32_t scale;  // 100 by default
    std::int32_t type;   // 0 linear, 1 radial, 2 angle, 3 reflected, 4 diamond
};

struct PsdPatternFill {
    PsdPatternRef pattern;
    std::int32_t scale;
};

struct PsdTypeFont {
    std::int16_t mark;
    std::uint32_t fontType;
    char fontName[256], familyName[256], styleName[256];
    std::int16_t script;
    std::int32_t axisCount;
    std::uint32_t* axisValues;
};

struct PsdTypeStyle {
    std::int16_t mark, faceMark;
    std::int32_t size, tracking, kerning, leading, baseShift;
    std::uint8_t autoKern, rotate;
};

struct PsdTypeLine {
    std::int32_t characterCount;
    std::int16_t orientation, alignment, actualCharacter, style;
};

struct PsdTypeTool {
    double transform[6];
    std::int16_t fontCount;
    PsdTypeFont* fonts;
    std::int16_t styleCount;
    PsdTypeStyle* styles;
    std::int16_t textType;
    std::int32_t scalingFactor, characterCount, horizontalPlacement, verticalPlacement, selectionStart,
        selectionEnd;
    std::int16_t lineCount;
    PsdTypeLine* lines;
    std::uint32_t color;
    std::uint8_t antiAlias;
};

}  // namespace file
