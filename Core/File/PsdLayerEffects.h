/*
 * Describes the styles of one layer as plain structs of settings, with no code of their own.
 * PsdLayerEffects gathers them: the shadow and glow structs appear twice in it, for the outer and
 * the inner form, and the others once. Two byte arrays beside them hold one entry per effect,
 * indexed by PsdEffectIndex, so reordering that enum changes what the entries mean. Where an
 * effect can be painted in several ways, a kind field tells which of its paint members applies.
 */
#pragma once
// Layer styles of one "lrFX" or "lfx2" block, kept as an info entry of their
// layer record. Stored, never rendered. Colours are ARGB; opacities 0..255.
#include <cstdint>

#include "Core/File/PsdGradient.h"

namespace file {

struct PsdShadowEffect {
    std::uint8_t enabled;
    std::int32_t blendMode;
    std::uint32_t color, nativeColor;
    std::uint8_t opacity;
    std::int32_t angle;
    std::uint8_t useGlobalLight;
    std::int32_t distance, choke, size;
    PsdContour contour;
    std::int32_t noise;
    std::uint8_t layerKnocksOut;  // drop shadow only
};

struct PsdGlowEffect {
    std::uint8_t enabled;
    std::int32_t blendMode;
    std::uint8_t opacity;
    std::int32_t noise;
    // The colour and the gradient are separate members, not a union, so both exist whatever this
    // says; test it before using either.
    std::int32_t fillKind;  // 0 colour, 1 gradient
    std::uint32_t color, nativeColor;
    PsdGradient gradient;
    std::int32_t technique;
    std::int32_t source;  // inner glow: 0 centre, 1 edge
    std::int32_t choke;   // spread for the outer glow
    std::int32_t size;
    PsdContour contour;
    std::int32_t range, jitter;
};

struct PsdBevelEffect {
    std::uint8_t enabled;
    std::int32_t style, technique, depth, direction, size, soften, angle;
    std::uint8_t useGlobalLight;
    std::int32_t altitude;
    PsdContour glossContour;
    std::int32_t highlightBlendMode;
    std::uint32_t highlightColor, realHighlightColor;
    std::uint8_t highlightOpacity;
    std::int32_t shadowBlendMode;
    std::uint32_t shadowColor, realShadowColor;
    std::uint8_t shadowOpacity;
    std::uint8_t useShape;
    PsdContour contour;
    std::int32_t range;
    std::uint8_t useTexture;
    PsdPatternRef texturePattern;
    std::int32_t textureScale, textureDepth;
    std::uint8_t invertTexture, alignWithLayer;
    std::int32_t phaseX, phaseY;
};

struct PsdSatinEffect {
    std::uint8_t enabled;
    std::int32_t blendMode;
    std::uint32_t color;
    std::uint8_t opacity;
    std::int32_t angle, distance, size;
    PsdContour contour;
    std::uint8_t invert;
};

struct PsdColorOverlayEffect {
    std::uint8_t enabled;
    std::int32_t blendMode;
    std::uint32_t color;
    std::uint8_t opacity;
    std::uint32_t nativeColor;
};

struct PsdGradientOverlayEffect {
    std::uint8_t enabled;
    std::int32_t blendMode;
    std::uint8_t opacity;
    PsdGradient gradient;
    std::uint8_t reverse;
    std::int32_t gradientType;
    std::uint8_t alignWithLayer;
    std::int32_t angle, scale, offsetX, offsetY;
};

struct PsdPatternOverlayEffect {
    std::uint8_t enabled;
    std::int32_t blendMode;
    std::uint8_t opacity;
    std::int32_t scale;
    std::uint8_t linked;
    PsdPatternRef pattern;
    std::int32_t phaseX, phaseY;
};

struct PsdStrokeEffect {
    std::uint8_t enabled;
    std::int32_t size;
    std::int32_t position;  // 0 outside, 1 inside, 2 centre
    std::int32_t blendMode;
    std::uint8_t opacity;
    // Picks one of color, gradient and pattern below, which are all present at once. With 1, for
    // example, gradient is the member to use, and pattern has no part in the stroke.
    std::int32_t paintKind;  // 0 colour, 1 gradient, 2 pattern
    std::uint32_t color;
    PsdGradient gradient;
    std::uint8_t reverse;
    std::int32_t gradientType;
    std::uint8_t align;
    std::int32_t angle, gradientScale, offsetX, offsetY;
    PsdPatternRef pattern;
    std::int32_t patternScale;
    std::uint8_t linked;
    std::int32_t phaseX, phaseY;
};

// Order of effectRead / effectListed.
enum PsdEffectIndex : std::int32_t {
    // Starts at 0 and runs without gaps, so the values serve directly as array indexes.
    PSD_FX_DROP_SHADOW,
    PSD_FX_INNER_SHADOW,
    PSD_FX_OUTER_GLOW,
    PSD_FX_INNER_GLOW,
    PSD_FX_SATIN,
    PSD_FX_COLOR_OVERLAY,
    PSD_FX_GRADIENT_OVERLAY,
    PSD_FX_PATTERN_OVERLAY,
    PSD_FX_STROKE,
    // Bevel comes last here but before satin among the members of PsdLayerEffects, so an index
    // cannot be turned into a member by position.
    PSD_FX_BEVEL,
    // Equals 10, the number of effects, as long as it stays last; a new effect goes above it,
    // which lengthens both arrays.
    PSD_FX_COUNT
};

struct PsdLayerEffects {
    std::int16_t effectCount;
    std::uint8_t masterSwitch;
    PsdShadowEffect dropShadow, innerShadow;
    PsdGlowEffect outerGlow, innerGlow;
    PsdBevelEffect bevel;
    PsdSatinEffect satin;
    PsdColorOverlayEffect colorOverlay;
    PsdGradientOverlayEffect gradientOverlay;
    PsdPatternOverlayEffect patternOverlay;
    PsdStrokeEffect stroke;
    std::uint8_t effectRead[PSD_FX_COUNT];
    std::uint8_t effectListed[PSD_FX_COUNT];
};

}  // namespace file
