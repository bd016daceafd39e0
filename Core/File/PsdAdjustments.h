#pragma once
// Records of adjustment layers, one per tagged block, kept as info entries of
// their layer record. Stored for completeness: nothing applies them to pixels.
#include <cstdint>

#include "Core/File/PsdGradient.h"

namespace file {

// Info entry types of a layer record (infoTypes), by the block that made them.
enum PsdInfoType : std::int32_t {
    PSD_INFO_LEVELS = 1,           // "levl", PsdLevels
    PSD_INFO_CURVES = 2,           // "curv", PsdCurves
    PSD_INFO_BRIGHTNESS = 3,       // "brit", PsdBrightnessContrast
    PSD_INFO_COLOR_BALANCE = 4,    // "blnc", PsdColorBalance
    PSD_INFO_HUE_SATURATION = 5,   // "hue2", PsdHueSaturation
    PSD_INFO_SELECTIVE_COLOR = 6,  // "selc", PsdSelectiveColor
    PSD_INFO_THRESHOLD = 7,        // "thrs", PsdThreshold
    PSD_INFO_INVERT = 8,           // "nvrt", PsdInvert
    PSD_INFO_POSTERIZE = 9,        // "post", PsdPosterize
    PSD_INFO_CHANNEL_MIXER = 10,   // "mixr", PsdChannelMixer
    PSD_INFO_GRADIENT_MAP = 11,    // "grdm", PsdGradientMap
    PSD_INFO_PHOTO_FILTER = 12,    // "phfl", PsdPhotoFilter
    PSD_INFO_TYPE_TOOL = 13,       // "tySh", PsdTypeTool
    PSD_INFO_EFFECTS = 15,         // "lrFX", PsdLayerEffects
    PSD_INFO_EFFECTS2 = 16,        // "lfx2", PsdLayerEffects
    PSD_INFO_SOLID_COLOR = 17,     // "SoCo", PsdSolidColor
    PSD_INFO_GRADIENT_FILL = 18,   // "GdFl", PsdGradientFill
    PSD_INFO_PATTERN_FILL = 19,    // "PtFl", PsdPatternFill
};

struct PsdLevelRecord {
    std::int16_t inputBlack, inputWhite, outputBlack, outputWhite;
    float gamma;
};

struct PsdLevels {
    std::int16_t version;
    PsdLevelRecord levels[29];
    std::int32_t extraCount;  // records beyond the first 29
    PsdLevelRecord* extraLevels;
};

constexpr int kPsdMaxCurvePoints = 19;

struct PsdCurvePoint {
    std::int16_t output, input;
};

struct PsdCurve {
    std::int16_t channelIndex;
    std::int16_t pointCount;  // at most kPsdMaxCurvePoints
    PsdCurvePoint points[kPsdMaxCurvePoints];
};

struct PsdCurves {
    std::int16_t version;
    std::uint32_t channelBitmap;
    std::int32_t curveCount;
    PsdCurve* curves;
};

struct PsdBrightnessContrast {
    std::int16_t brightness, contrast, mean;
    std::uint8_t labOnly;
};

struct PsdColorBalance {
    // Cyan-red, magenta-green, yellow-blue for shadows, midtones, highlights.
    std::int16_t shadows[3], midtones[3], highlights[3];
    std::uint8_t preserveLuminosity;
};

struct PsdHueRange {
    std::int16_t range[4];
    std::int16_t hue, saturation, lightness;
};

struct PsdHueSaturation {
    std::uint8_t colorize;
    std::int16_t colorizeHue, colorizeSaturation, colorizeLightness;
    std::int16_t masterHue, masterSaturation, masterLightness;
    PsdHueRange ranges[6];
};

struct PsdSelectiveColor {
    std::int16_t method;
    std::int16_t plates[10][4];  // cyan, magenta, yellow, black
};

struct PsdThreshold {
    std::int16_t level;
};

struct PsdInvert {
    std::uint8_t unused;
};

struct PsdPosterize {
    std::int16_t levels;
};

struct PsdChannelMixer {
    std::uint8_t monochrome;
    std::int16_t rows[4][5];
};

struct PsdGradientMap {
    std::int16_t version;  // 1, or 3 with a method
    std::uint8_t reversed, dithered;
    std::uint32_t method;     // "Gcls", "Perc", "Lnr " (version 3); "Gcls" for version 1
    std::int32_t nameLength;  // UTF-16 units
    std::uint8_t* name;       // the units as stored
    std::int16_t colorStopCount;
    PsdColorStop* colorStops;
    std::int16_t transparencyStopCount;
    PsdTransparencyStop* transparencyStops;
    std::int16_t expansionCount;
    std::int16_t interpolation, length;
    std::int16_t mode;
    std::uint32_t randomSeed;
    std::int16_t showTransparency, useVectorColor;
    std::uint32_t roughness;
    std::int16_t colorModel;
    std::uint32_t minColor, maxColor;
};

struct PsdPhotoFilter {
    std::int16_t version;       // 3: the components below; 2: a colour record
    std::int32_t color[3];      // version 3
    std::uint32_t colorRecord;  // version 2, as PsdReadColor gives it
    std::int32_t density;
    std::uint8_t preserveLuminosity;
};

}  // namespace file
