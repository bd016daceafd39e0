// Layer effects: the fixed-layout "lrFX" block and the descriptor "lfx2"
// block, both into one PsdLayerEffects record.
#include <cstdlib>
#include <cstring>

#include "Core/File/PsdBlockReaders.h"
#include "Core/File/PsdColor.h"
#include "Core/File/PsdInternal.h"
#include "Core/File/PsdLayerEffects.h"

namespace file {

namespace {

// ---- defaults, set before each effect is read ----

void Reset(PsdShadowEffect* e) {
    // Zeroing first gives each field not named below a value of 0, so the effect stays disabled
    // unless the file turns it on. Nothing is released here, unlike in the overloads whose effects
    // hold a gradient or a pattern reference.
    std::memset(e, 0, sizeof *e);
    e->blendMode = 3;
    e->color = e->nativeColor = 0xFF000000u;
    // Opacity is kept on the 0..255 scale that PsdReadPercentItem delivers, not as a percentage:
    // 75% of 255 is 191.25, so 191 stands for about 75%.
    e->opacity = 191;
    e->angle = 120;
    e->useGlobalLight = 1;
    e->distance = 5;
    e->size = 5;
    // Has to come after the memset, which would wipe it. A contour left all zero is not the
    // identity, so an effect without a contour item would otherwise end up with a flat curve.
    PsdIdentityContour(&e->contour);
}

// The old gradient is released before the memset, because zeroing the record would lose the only
// pointers to its heap blocks. The record must therefore be zeroed or properly filled before its
// first Reset; uninitialised memory would be taken for pointers to free. The same holds for the
// other overloads that release something.
void Reset(PsdGlowEffect* e) {
    PsdFreeGradient(&e->gradient);
    std::memset(e, 0, sizeof *e);
    e->blendMode = 7;
    e->opacity = 191;
    e->color = e->nativeColor = 0xFFFFFFBEu;
    e->source = 1;
    e->size = 5;
    PsdIdentityContour(&e->contour);
    e->range = 50;
}

// The texture pattern reference is the one part of a bevel released here, and this must happen
// before the memset. The two contours are rebuilt separately: glossContour shapes the gloss,
// contour the edge, and the descriptor reader fills them from different keys.
void Reset(PsdBevelEffect* e) {
    PsdFreePatternRef(&e->texturePattern);
    std::memset(e, 0, sizeof *e);
    e->style = 1;
    e->technique = 2;
    e->depth = 100;
    e->size = 5;
    e->angle = 120;
    e->useGlobalLight = 1;
    e->altitude = 30;
    PsdIdentityContour(&e->glossContour);
    e->highlightBlendMode = 7;
    e->highlightColor = e->realHighlightColor = 0xFFFFFFFFu;
    e->highlightOpacity = 191;
    e->shadowBlendMode = 7;
    e->shadowColor = e->realShadowColor = 0xFF000000u;
    e->shadowOpacity = 191;
    PsdIdentityContour(&e->contour);
    e->range = 50;
    e->textureScale = 100;
    e->textureDepth = 100;
    e->alignWithLayer = 1;
}

// Several defaults differ from those of the shadows: invert starts at 1, useful to know when a
// file leaves "Invr" out, and opacity 128 is about half of 255.
void Reset(PsdSatinEffect* e) {
    std::memset(e, 0, sizeof *e);
    e->blendMode = 3;
    e->color = 0xFF000000u;
    e->opacity = 128;
    e->angle = 19;
    e->distance = 11;
    e->size = 14;
    PsdIdentityContour(&e->contour);
    e->invert = 1;
}

// Blend mode and the enabled flag are left at the 0 from the memset. Both colours start equal, so
// a reader that fills neither still leaves a matching pair.
void Reset(PsdColorOverlayEffect* e) {
    std::memset(e, 0, sizeof *e);
    e->color = e->nativeColor = 0xFFFF0000u;
    e->opacity = 255;
}

// Releases the gradient of an earlier read before zeroing, so a block that lists this effect twice
// ends with the last one and does not leak the first.
void Reset(PsdGradientOverlayEffect* e) {
    PsdFreeGradient(&e->gradient);
    std::memset(e, 0, sizeof *e);
    e->opacity = 255;
    e->alignWithLayer = 1;
    e->angle = 90;
    e->scale = 100;
}

// Same order as for gradients: release the pattern reference, zero the record, then set the
// defaults that are not 0.
void Reset(PsdPatternOverlayEffect* e) {
    PsdFreePatternRef(&e->pattern);
    std::memset(e, 0, sizeof *e);
    e->opacity = 255;
    e->scale = 100;
    e->linked = 1;
}

// A stroke can hold a gradient and a pattern reference at once, since its descriptor may carry
// both whatever the paint kind is. Both are released here, not just the one in use.
void Reset(PsdStrokeEffect* e) {
    PsdFreeGradient(&e->gradient);
    PsdFreePatternRef(&e->pattern);
    std::memset(e, 0, sizeof *e);
    e->size = 3;
    e->opacity = 255;
    e->color = 0xFFFF0000u;
    e->align = 1;
    e->angle = 90;
    e->gradientScale = 100;
    e->patternScale = 100;
    e->linked = 1;
}

// ---- "lrFX" ----

std::int32_t BlendKey(PsdCursor& c, std::int32_t* out) {
    // Consumes 8 bytes on success but only 4 when the signature is wrong, so after a failure the
    // cursor stands right behind the bad signature and *out keeps its default.
    if (c.U32() != PsdKey("8BIM")) return PSD_ERR_RECORD;
    *out = PsdBlendModeFromKey(c.U32());
    return PSD_OK;
}

// Reads the 8 bytes that open an effect body. *version is set even when the result is false. At
// the end of the block the reads yield zeros, so a missing version passes as 0; the caller then
// notices the end at the next effect signature.
bool VersionZeroOrTwo(PsdCursor& c, std::uint32_t* version) {
    c.U32();  // size: the fields below say it
    *version = c.U32();
    return *version == 0 || *version == 2;
}

// Overwrites fields in file order and expects the caller to have called Reset, since an early
// return or a version 0 body leaves the remaining fields at their defaults.
std::int32_t ReadShadowFx(PsdCursor& c, PsdShadowEffect* e) {
    std::uint32_t version;
    if (!VersionZeroOrTwo(c, &version)) return PSD_ERR_SHADOW_VERSION;
    // The four values and the skip below take 2 + 4 + 4 + 4 + 2 = 16 bytes. The 2-byte read and
    // the 2-byte skip belong together; changing the width of one shifts every field that follows.
    e->size = c.U16();
    e->choke = c.I32();
    e->angle = c.I32();
    e->distance = c.I32();
    c.Skip(2);
    e->color = c.Color();
    if (BlendKey(c, &e->blendMode) != PSD_OK) return PSD_ERR_RECORD;
    e->enabled = c.U8();
    e->useGlobalLight = c.U8();
    e->opacity = c.U8();
    // A version 0 body ends before this colour. nativeColor then keeps the default from Reset and
    // does not follow e->color, unlike in the descriptor readers, where Colour copies one to the
    // other.
    if (version == 2) e->nativeColor = c.Color();
    return PSD_OK;
}

// Serves both glows. The inner one differs in the error code and in one extra byte of version 2
// bodies. Gradient, contour and noise have no place in this layout, so they stay as Reset left
// them.
std::int32_t ReadGlowFx(PsdCursor& c, PsdGlowEffect* e, bool inner) {
    std::uint32_t version;
    if (!VersionZeroOrTwo(c, &version))
        return inner ? PSD_ERR_INNER_GLOW_VERSION : PSD_ERR_OUTER_GLOW_VERSION;
    e->size = c.I32();
    e->choke = c.I32();
    e->color = c.Color();
    if (BlendKey(c, &e->blendMode) != PSD_OK) return PSD_ERR_RECORD;
    e->enabled = c.U8();
    e->opacity = c.U8();
    if (version == 2) {
        // The order of the operands matters: for an outer glow the && stops before U8, so no byte
        // is consumed. For an inner glow the byte is always read; nonzero sets source to 0, zero
        // leaves the default 1.
        if (inner && c.U8() != 0) e->source = 0;
        e->nativeColor = c.Color();
    }
    return PSD_OK;
}

// Both blend keys come before both colours, and each blend key is 8 bytes with its signature. A
// bad signature on either leaves the colours, style and flags at their defaults, including enabled
// at 0.
std::int32_t ReadBevelFx(PsdCursor& c, PsdBevelEffect* e) {
    std::uint32_t version;
    if (!VersionZeroOrTwo(c, &version)) return PSD_ERR_BEVEL_VERSION;
    e->angle = c.I32();
    e->size = c.I32();
    e->soften = c.I32();
    if (BlendKey(c, &e->highlightBlendMode) != PSD_OK) return PSD_ERR_RECORD;
    if (BlendKey(c, &e->shadowBlendMode) != PSD_OK) return PSD_ERR_RECORD;
    e->highlightColor = c.Color();
    e->shadowColor = c.Color();
    e->style = c.U8();
    e->highlightOpacity = c.U8();
    e->shadowOpacity = c.U8();
    e->enabled = c.U8() != 0;
    e->useGlobalLight = c.U8() != 0;
    e->direction = c.U8();
    // Without these two colours, as in version 0, the real colours stay at the white and black set
    // by Reset even when highlightColor and shadowColor were read as something else.
    if (version == 2) {
        e->realHighlightColor = c.Color();
        e->realShadowColor = c.Color();
    }
    return PSD_OK;
}

// Accepts version 2 alone, which is why the native colour at the end is read without a condition
// and VersionZeroOrTwo is not used. The first four bytes are the size, passed over as in the other
// effects.
std::int32_t ReadColorOverlayFx(PsdCursor& c, PsdColorOverlayEffect* e) {
    c.U32();
    if (c.U32() != 2) return PSD_ERR_OVERLAY_VERSION;
    if (BlendKey(c, &e->blendMode) != PSD_OK) return PSD_ERR_RECORD;
    e->color = c.Color();
    e->opacity = c.U8();
    e->enabled = c.U8();
    e->nativeColor = c.Color();
    return PSD_OK;
}

// ---- "lfx2" effect descriptors ----

std::int32_t Enum(PsdCursor& c, std::uint32_t type, std::int32_t* out,
                  std::int32_t (*map)(const PsdDescKey& value, std::int32_t old)) {
    // v is filled only when the item really is an enum, so `read` guards its use. For another type
    // the value is skipped and *out stays. map also receives the old value, which lets each caller
    // keep its default for a name it does not know.
    PsdDescKey v;
    bool read = false;
    std::int32_t status = PsdReadEnumItem(c, type, &v, &read);
    if (read) *out = map(v, *out);
    return status;
}

// The copy is made whatever the status. If the item was not a colour, *a still holds its earlier
// value and *b takes that same value, so the two never differ after this call. Pass nullptr for b
// when the effect has a single colour to fill.
std::int32_t Colour(PsdCursor& c, std::uint32_t type, std::uint32_t* a, std::uint32_t* b) {
    std::int32_t status = PsdReadRgbDescriptor(c, type, a);
    if (b) *b = *a;
    return status;
}

// Resets the record, then lets PsdForEachItem hand over the items in whatever order the file has
// them; items that are absent keep their defaults. Each branch must consume exactly one value or
// return PSD_SKIP_ITEM, otherwise the next key is read from the wrong place.
std::int32_t ReadShadow(PsdCursor& c, PsdShadowEffect* e, bool drop) {
    Reset(e);
    return PsdForEachItem(c, [&](const PsdDescKey& k, std::uint32_t t) -> std::int32_t {
        if (k.Is("enab")) return PsdReadBoolItem(c, t, &e->enabled);
        if (k.Is("Md  ")) return PsdReadBlendModeItem(c, t, &e->blendMode);
        if (k.Is("Clr ")) return Colour(c, t, &e->color, &e->nativeColor);
        if (k.Is("Opct")) return PsdReadPercentItem(c, t, &e->opacity);
        if (k.Is("lagl")) return PsdReadNumberItem(c, t, &e->angle);
        if (k.Is("uglg")) return PsdReadBoolItem(c, t, &e->useGlobalLight);
        if (k.Is("Dstn")) return PsdReadNumberItem(c, t, &e->distance);
        if (k.Is("Ckmt")) return PsdReadNumberItem(c, t, &e->choke);
        if (k.Is("blur")) return PsdReadNumberItem(c, t, &e->size);
        if (k.Is("TrnS")) return PsdReadContour(c, t, &e->contour);
        if (k.Is("AntA")) return PsdReadBoolItem(c, t, &e->contour.antiAliased);
        if (k.Is("Nose")) return PsdReadNumberItem(c, t, &e->noise);
        // Longer than four characters, so the key is stored as text and needs IsText. For an inner
        // shadow the test fails and the item is skipped by its type, leaving layerKnocksOut at 0.
        if (drop && k.IsText("layerConceals")) return PsdReadBoolItem(c, t, &e->layerKnocksOut);
        return PSD_SKIP_ITEM;
    });
}

// Shared by both glows like ReadGlowFx, but it does its own Reset, which also releases a gradient
// from an earlier read of the same record.
std::int32_t ReadGlow(PsdCursor& c, PsdGlowEffect* e, bool inner) {
    Reset(e);
    return PsdForEachItem(c, [&](const PsdDescKey& k, std::uint32_t t) -> std::int32_t {
        if (k.Is("enab")) return PsdReadBoolItem(c, t, &e->enabled);
        if (k.Is("Md  ")) return PsdReadBlendModeItem(c, t, &e->blendMode);
        if (k.Is("Opct")) return PsdReadPercentItem(c, t, &e->opacity);
        if (k.Is("Nose")) return PsdReadNumberItem(c, t, &e->noise);
        if (k.Is("Clr ")) {
            // The fill kind is not an item of its own: the presence of a colour gives 0 and of a
            // gradient gives 1. If both occur, the later one in the file decides, while the data
            // of both is kept.
            e->fillKind = 0;
            return Colour(c, t, &e->color, &e->nativeColor);
        }
        if (k.Is("Grad")) {
            e->fillKind = 1;
            return PsdReadGradient(c, t, &e->gradient);
        }
        if (k.Is("GlwT")) return PsdReadTechniqueItem(c, t, &e->technique);
        // An outer glow skips this key and keeps source at 1. An inner glow gets 0 for "SrcC" and
        // 1 for "SrcE", the same numbers that ReadGlowFx stores.
        if (inner && k.Is("glwS"))
            return Enum(c, t, &e->source, [](const PsdDescKey& v, std::int32_t old) {
                return v.Is("SrcC") ? 0 : v.Is("SrcE") ? 1 : old;
            });
        if (k.Is("Ckmt")) return PsdReadNumberItem(c, t, &e->choke);
        if (k.Is("blur")) return PsdReadNumberItem(c, t, &e->size);
        if (k.Is("TrnS")) return PsdReadContour(c, t, &e->contour);
        if (k.Is("AntA")) return PsdReadBoolItem(c, t, &e->contour.antiAliased);
        if (k.Is("Inpr")) return PsdReadNumberItem(c, t, &e->range);
        if (k.Is("ShdN")) return PsdReadNumberItem(c, t, &e->jitter);
        return PSD_SKIP_ITEM;
    });
}

// A bevel has two contours, two blend modes and two colours, so the keys must not be carried over
// from the other readers by habit: here "TrnS" goes to the gloss contour, while in shadows and
// glows it is the main one.
std::int32_t ReadBevel(PsdCursor& c, PsdBevelEffect* e) {
    Reset(e);
    return PsdForEachItem(c, [&](const PsdDescKey& k, std::uint32_t t) -> std::int32_t {
        if (k.Is("enab")) return PsdReadBoolItem(c, t, &e->enabled);
        if (k.Is("bvlS"))
            return Enum(c, t, &e->style, [](const PsdDescKey& v, std::int32_t old) {
                // The numbers are positions in this list: "Embs" gives 2, for example. The last
                // style has a name longer than four characters and so is compared as text. An
                // unknown style keeps the default 1.
                return v.Is("OtrB")               ? 0
                       : v.Is("InrB")             ? 1
                       : v.Is("Embs")             ? 2
                       : v.Is("PlEb")             ? 3
                       : v.IsText("strokeEmboss") ? 4
                                                  : old;
            });
        if (k.Is("bvlT")) return PsdReadTechniqueItem(c, t, &e->technique);
        if (k.Is("srgR")) return PsdReadNumberItem(c, t, &e->depth);
        if (k.Is("bvlD"))
            return Enum(c, t, &e->direction, [](const PsdDescKey& v, std::int32_t old) {
                // Codes of fewer than four letters are padded with spaces, and Is compares all
                // four characters, so the blanks are part of the match.
                return v.Is("In  ") ? 0 : v.Is("Out ") ? 1 : old;
            });
        if (k.Is("blur")) return PsdReadNumberItem(c, t, &e->size);
        if (k.Is("Sftn")) return PsdReadNumberItem(c, t, &e->soften);
        if (k.Is("lagl")) return PsdReadNumberItem(c, t, &e->angle);
        if (k.Is("uglg")) return PsdReadBoolItem(c, t, &e->useGlobalLight);
        if (k.Is("Lald")) return PsdReadNumberItem(c, t, &e->altitude);
        if (k.Is("TrnS")) return PsdReadContour(c, t, &e->glossContour);
        if (k.IsText("antialiasGloss")) return PsdReadBoolItem(c, t, &e->glossContour.antiAliased);
        if (k.Is("hglM")) return PsdReadBlendModeItem(c, t, &e->highlightBlendMode);
        if (k.Is("hglC")) return Colour(c, t, &e->highlightColor, &e->realHighlightColor);
        if (k.Is("hglO")) return PsdReadPercentItem(c, t, &e->highlightOpacity);
        if (k.Is("sdwM")) return PsdReadBlendModeItem(c, t, &e->shadowBlendMode);
        if (k.Is("sdwC")) return Colour(c, t, &e->shadowColor, &e->realShadowColor);
        if (k.Is("sdwO")) return PsdReadPercentItem(c, t, &e->shadowOpacity);
        if (k.IsText("useShape")) return PsdReadBoolItem(c, t, &e->useShape);
        // The main contour and its smoothing flag arrive as separate items, "MpgS" and "AntA"; the
        // gloss contour has its own pair, "TrnS" and "antialiasGloss".
        if (k.Is("MpgS")) return PsdReadContour(c, t, &e->contour);
        if (k.Is("AntA")) return PsdReadBoolItem(c, t, &e->contour.antiAliased);
        if (k.Is("Inpr")) return PsdReadNumberItem(c, t, &e->range);
        if (k.IsText("useTexture")) return PsdReadBoolItem(c, t, &e->useTexture);
        // The reference read here belongs to the effect record and is released by the next Reset
        // or by PsdFreeEffects.
        if (k.Is("Ptrn")) return PsdReadPatternRef(c, t, &e->texturePattern);
        if (k.Is("Scl ")) return PsdReadNumberItem(c, t, &e->textureScale);
        if (k.IsText("textureDepth")) return PsdReadNumberItem(c, t, &e->textureDepth);
        if (k.Is("InvT")) return PsdReadBoolItem(c, t, &e->invertTexture);
        if (k.Is("Algn")) return PsdReadBoolItem(c, t, &e->alignWithLayer);
        if (k.IsText("phase")) return PsdReadOffset(c, t, &e->phaseX, &e->phaseY);
        return PSD_SKIP_ITEM;
    });
}

// Satin takes its contour from "MpgS", not from "TrnS" as the shadows do. It can only come from a
// descriptor, as the fixed-layout block has no key for it.
std::int32_t ReadSatin(PsdCursor& c, PsdSatinEffect* e) {
    Reset(e);
    return PsdForEachItem(c, [&](const PsdDescKey& k, std::uint32_t t) -> std::int32_t {
        if (k.Is("enab")) return PsdReadBoolItem(c, t, &e->enabled);
        if (k.Is("Md  ")) return PsdReadBlendModeItem(c, t, &e->blendMode);
        if (k.Is("Clr ")) return Colour(c, t, &e->color, nullptr);
        if (k.Is("Opct")) return PsdReadPercentItem(c, t, &e->opacity);
        if (k.Is("lagl")) return PsdReadNumberItem(c, t, &e->angle);
        if (k.Is("Dstn")) return PsdReadNumberItem(c, t, &e->distance);
        if (k.Is("blur")) return PsdReadNumberItem(c, t, &e->size);
        if (k.Is("MpgS")) return PsdReadContour(c, t, &e->contour);
        if (k.Is("AntA")) return PsdReadBoolItem(c, t, &e->contour.antiAliased);
        if (k.Is("Invr")) return PsdReadBoolItem(c, t, &e->invert);
        return PSD_SKIP_ITEM;
    });
}

std::int32_t ReadColorOverlay(PsdCursor& c, PsdColorOverlayEffect* e) {
    Reset(e);
    return PsdForEachItem(c, [&](const PsdDescKey& k, std::uint32_t t) -> std::int32_t {
        if (k.Is("enab")) return PsdReadBoolItem(c, t, &e->enabled);
        if (k.Is("Md  ")) return PsdReadBlendModeItem(c, t, &e->blendMode);
        if (k.Is("Clr ")) return Colour(c, t, &e->color, &e->nativeColor);
        if (k.Is("Opct")) return PsdReadPercentItem(c, t, &e->opacity);
        return PSD_SKIP_ITEM;
    });
}

// Reset has to run before "Grad" is met, as it releases the gradient left by an earlier read and
// gives angle, scale and alignment their defaults for files that omit them.
std::int32_t ReadGradientOverlay(PsdCursor& c, PsdGradientOverlayEffect* e) {
    Reset(e);
    return PsdForEachItem(c, [&](const PsdDescKey& k, std::uint32_t t) -> std::int32_t {
        if (k.Is("enab")) return PsdReadBoolItem(c, t, &e->enabled);
        if (k.Is("Md  ")) return PsdReadBlendModeItem(c, t, &e->blendMode);
        if (k.Is("Opct")) return PsdReadPercentItem(c, t, &e->opacity);
        if (k.Is("Grad")) return PsdReadGradient(c, t, &e->gradient);
        if (k.Is("Rvrs")) return PsdReadBoolItem(c, t, &e->reverse);
        if (k.Is("Type")) return PsdReadGradientType(c, t, &e->gradientType);
        if (k.Is("Algn")) return PsdReadBoolItem(c, t, &e->alignWithLayer);
        if (k.Is("Angl")) return PsdReadNumberItem(c, t, &e->angle);
        if (k.Is("Scl ")) return PsdReadNumberItem(c, t, &e->scale);
        if (k.Is("Ofst")) return PsdReadOffset(c, t, &e->offsetX, &e->offsetY);
        return PSD_SKIP_ITEM;
    });
}

std::int32_t ReadPatternOverlay(PsdCursor& c, PsdPatternOverlayEffect* e) {
    Reset(e);
    return PsdForEachItem(c, [&](const PsdDescKey& k, std::uint32_t t) -> std::int32_t {
        std::int32_t unusedX = 0, unusedY = 0;
        if (k.Is("enab")) return PsdReadBoolItem(c, t, &e->enabled);
        if (k.Is("Md  ")) return PsdReadBlendModeItem(c, t, &e->blendMode);
        if (k.Is("Opct")) return PsdReadPercentItem(c, t, &e->opacity);
        if (k.Is("Scl ")) return PsdReadNumberItem(c, t, &e->scale);
        // In a pattern overlay "Algn" sets linked. A stroke treats the two apart: there "Algn"
        // sets align and "Lnkd" sets linked.
        if (k.Is("Algn")) return PsdReadBoolItem(c, t, &e->linked);
        if (k.Is("Ptrn")) return PsdReadPatternRef(c, t, &e->pattern);
        if (k.IsText("phase")) return PsdReadOffset(c, t, &unusedX, &unusedY);  // the phase stays 0
        return PSD_SKIP_ITEM;
    });
}

// Collects the settings for all three paint kinds, solid, gradient and pattern, in one record;
// paintKind tells which of them applies.
std::int32_t ReadStroke(PsdCursor& c, PsdStrokeEffect* e) {
    Reset(e);
    return PsdForEachItem(c, [&](const PsdDescKey& k, std::uint32_t t) -> std::int32_t {
        std::int32_t unused = 0, unusedY = 0;
        if (k.Is("enab")) return PsdReadBoolItem(c, t, &e->enabled);
        if (k.Is("Sz  ")) return PsdReadNumberItem(c, t, &e->size);
        if (k.Is("Styl"))
            return Enum(c, t, &e->position, [](const PsdDescKey& v, std::int32_t old) {
                // Outside is 0, inside 1 and centred 2. A missing or unknown value leaves 0, the
                // value from the memset.
                return v.Is("OutF") ? 0 : v.Is("InsF") ? 1 : v.Is("CtrF") ? 2 : old;
            });
        if (k.Is("Md  ")) return PsdReadBlendModeItem(c, t, &e->blendMode);
        if (k.Is("Opct")) return PsdReadPercentItem(c, t, &e->opacity);
        if (k.Is("PntT"))
            return Enum(c, t, &e->paintKind, [](const PsdDescKey& v, std::int32_t old) {
                return v.Is("SClr") ? 0 : v.Is("GrFl") ? 1 : v.Is("Ptrn") ? 2 : old;
            });
        if (k.Is("Clr ")) return Colour(c, t, &e->color, nullptr);
        if (k.Is("Grad")) return PsdReadGradient(c, t, &e->gradient);
        if (k.Is("Rvrs")) return PsdReadBoolItem(c, t, &e->reverse);
        if (k.Is("Type")) return PsdReadGradientType(c, t, &e->gradientType);
        if (k.Is("Algn")) return PsdReadBoolItem(c, t, &e->align);
        if (k.Is("Angl")) return PsdReadNumberItem(c, t, &e->angle);
        // One key serves two fields, chosen by the paintKind read so far, so "PntT" has to come
        // before it. With paintKind 1 a scale of 50 goes to gradientScale and patternScale stays
        // 100; with 2 it is the reverse. With 0, also the value before "PntT" is met, the number
        // is consumed and dropped.
        if (k.Is("Scl "))
            return PsdReadNumberItem(c, t,
                                     e->paintKind == 1   ? &e->gradientScale
                                     : e->paintKind == 2 ? &e->patternScale
                                                         : &unused);
        if (k.Is("Ofst")) return PsdReadOffset(c, t, &e->offsetX, &e->offsetY);
        if (k.Is("Ptrn")) return PsdReadPatternRef(c, t, &e->pattern);
        if (k.Is("Lnkd")) return PsdReadBoolItem(c, t, &e->linked);
        if (k.IsText("phase")) return PsdReadOffset(c, t, &unused, &unusedY);  // the phase stays 0
        return PSD_SKIP_ITEM;
    });
}

// Sets both flags of an effect together; both block readers use it, so an effect looks the same
// from outside whichever block it came from.
void MarkRead(PsdLayerEffects* fx, PsdEffectIndex index) {
    fx->effectRead[index] = fx->effectListed[index] = 1;
}

}  // namespace

// Walks a flat list in which each effect is a signature, a key and a body of fixed layout. Body
// sizes in the file are not used to move on, so each reader must consume exactly its own bytes for
// the next signature to line up.
std::int32_t PsdReadEffects(PsdCursor& c, void* data) {
    auto* fx = static_cast<PsdLayerEffects*>(data);
    if (c.U16() != 0) return PsdFail(c.doc, PSD_ERR_EFFECTS_VERSION, "effects version other than 0");
    fx->effectCount = c.I16();
    // The stored 16 bits are taken as unsigned for the loop: a count read as -1 means up to 65535
    // rounds. That costs little, because the signature check ends the loop as soon as the block
    // runs out.
    const std::int32_t count = std::uint16_t(fx->effectCount);
    for (std::int32_t i = 0; i < count; ++i) {
        // Each effect takes at least its signature and key, so a block that ends fails here.
        if (c.U32() != PsdKey("8BIM")) return PsdFail(c.doc, PSD_ERR_EFFECT_SIGNATURE, "effect without 8BIM");
        const std::uint32_t key = c.U32();
        // Can only be due to the key itself: an overrun in an earlier effect uses up the block,
        // and the signature check before this would already have failed on zeros.
        if (c.overrun) return PsdFail(c.doc, PSD_ERR_EFFECT_KEY, "effect key missing");
        // A reader's own failure ends only its effect; the next signature decides.
        switch (key) {
            // Carries no effect of its own but counts as one entry. Its body is size, version,
            // switch and two bytes of filler, 4 + 4 + 1 + 2 = 11 bytes.
            case PsdKey("cmnS"):
                c.U32();
                if (c.U32() != 0)
                    return PsdFail(c.doc, PSD_ERR_COMMON_STATE, "effects state version other than 0");
                fx->masterSwitch = c.U8() != 0;
                c.Skip(2);
                break;
            case PsdKey("dsdw"):
                // Reset is called here because the fixed-layout readers do not do it themselves.
                // The effect is marked as read even if its reader gives up: with a version of 1,
                // for example, the reader stops after 8 bytes, the defaults remain with enabled at
                // 0, and the next signature decides whether the block goes on.
                Reset(&fx->dropShadow);
                ReadShadowFx(c, &fx->dropShadow);
                MarkRead(fx, PSD_FX_DROP_SHADOW);
                break;
            case PsdKey("isdw"):
                Reset(&fx->innerShadow);
                ReadShadowFx(c, &fx->innerShadow);
                MarkRead(fx, PSD_FX_INNER_SHADOW);
                break;
            case PsdKey("oglw"):
                // Also releases the gradient, which this layout never fills but which a descriptor
                // block read into the same record may have left.
                Reset(&fx->outerGlow);
                ReadGlowFx(c, &fx->outerGlow, false);
                MarkRead(fx, PSD_FX_OUTER_GLOW);
                break;
            case PsdKey("iglw"):
                Reset(&fx->innerGlow);
                ReadGlowFx(c, &fx->innerGlow, true);
                MarkRead(fx, PSD_FX_INNER_GLOW);
                break;
            case PsdKey("bevl"):
                Reset(&fx->bevel);
                ReadBevelFx(c, &fx->bevel);
                MarkRead(fx, PSD_FX_BEVEL);
                break;
            case PsdKey("sofi"):
                Reset(&fx->colorOverlay);
                ReadColorOverlayFx(c, &fx->colorOverlay);
                MarkRead(fx, PSD_FX_COLOR_OVERLAY);
                break;
            default:
                // Ends the block with a failure, where the descriptor reader would skip an item it
                // does not recognise.
                return PsdFail(c.doc, PSD_ERR_EFFECT_KEY, "unknown effect key");
        }
    }
    // Fields past the block read as zeros; the effects stay, as the next
    // signature check would have ended the block anyway.
    c.overrun = false;
    return PSD_OK;
}

// Walks the outer descriptor by hand instead of through PsdForEachItem, since the scale and the
// master switch are handled as a pair in one round. The effects inside are still read with
// PsdForEachItem.
std::int32_t PsdReadEffects2(PsdCursor& c, void* data) {
    auto* fx = static_cast<PsdLayerEffects*>(data);
    const std::uint32_t objectVersion = c.U32();
    const std::uint32_t descriptorVersion = c.U32();
    if (objectVersion != 0 || descriptorVersion != 16)
        return PsdFail(c.doc, PSD_ERR_EFFECTS_VERSION, "effects versions other than 0 and 16");
    std::uint32_t count = 0;
    std::int32_t status = PsdReadDescriptorHead(c, &count);
    if (status != PSD_OK) return status;
    // Makes nested descriptors count from one level deeper. Every way out of the loop has to reach
    // the decrement after it, which is why failures inside use break and not return.
    ++c.depth;
    for (std::uint32_t i = 0; i < count && status == PSD_OK && !c.overrun; ++i) {
        PsdDescKey key;
        status = PsdReadDescKey(c, &key);
        if (status != PSD_OK) break;
        const std::uint32_t type = c.U32();
        if (key.Is("Scl ") && type == PsdKey("UntF")) {
            // A "UntF" value is a four-character unit and an 8-byte double, 12 bytes together. The
            // scale is not kept. A "Scl " item of another type goes to the general skip further
            // down.
            c.Skip(12);
            // The master switch follows the scale.
            if (i + 1 < count) {
                // The switch is an item of its own and must be counted: with three items and the
                // scale at i = 0, the switch uses i = 1 and the loop goes on at 2. It is
                // recognised by its position, not its key; a value that is not a boolean is
                // skipped and leaves masterSwitch unchanged.
                ++i;
                status = PsdReadDescKey(c, &key);
                if (status != PSD_OK) break;
                const std::uint32_t switchType = c.U32();
                status = PsdReadBoolItem(c, switchType, &fx->masterSwitch);
            }
            continue;
        }
        const bool object = type == PsdKey("Objc");
        // PSD_FX_COUNT serves as "no effect matched". It stays for unknown keys and for known keys
        // whose value is not an object, and both are then skipped by type.
        PsdEffectIndex index = PSD_FX_COUNT;
        if (object) {
            if (key.Is("DrSh")) {
                index = PSD_FX_DROP_SHADOW;
                status = ReadShadow(c, &fx->dropShadow, true);
            } else if (key.Is("IrSh")) {
                index = PSD_FX_INNER_SHADOW;
                status = ReadShadow(c, &fx->innerShadow, false);
            } else if (key.Is("OrGl")) {
                index = PSD_FX_OUTER_GLOW;
                status = ReadGlow(c, &fx->outerGlow, false);
            } else if (key.Is("IrGl")) {
                index = PSD_FX_INNER_GLOW;
                status = ReadGlow(c, &fx->innerGlow, true);
            } else if (key.Is("ebbl")) {
                index = PSD_FX_BEVEL;
                status = ReadBevel(c, &fx->bevel);
            } else if (key.Is("ChFX")) {
                index = PSD_FX_SATIN;
                status = ReadSatin(c, &fx->satin);
            } else if (key.Is("SoFi")) {
                index = PSD_FX_COLOR_OVERLAY;
                status = ReadColorOverlay(c, &fx->colorOverlay);
            } else if (key.Is("GrFl")) {
                index = PSD_FX_GRADIENT_OVERLAY;
                status = ReadGradientOverlay(c, &fx->gradientOverlay);
            } else if (key.Is("FrFX")) {
                index = PSD_FX_STROKE;
                status = ReadStroke(c, &fx->stroke);
            } else if (key.IsText("patternFill")) {
                index = PSD_FX_PATTERN_OVERLAY;
                status = ReadPatternOverlay(c, &fx->patternOverlay);
            }
        }
        if (index == PSD_FX_COUNT) {
            // If the type is unknown as well, the skip returns PSD_STOP and the loop condition
            // ends the walk, keeping the effects read so far.
            status = PsdSkipDescriptorItem(c, type);
            continue;
        }
        // PSD_STOP still counts the effect, as what was read of it is kept, though the loop then
        // ends. After a real failure the record may be partly filled but is neither marked nor
        // counted. The count is added to, not set, so it builds on any value already in the
        // record.
        if (status == PSD_OK || status == PSD_STOP) {
            MarkRead(fx, index);
            ++fx->effectCount;
        }
    }
    --c.depth;
    return status;
}

// Releases what the effects own, four gradients and three pattern references, but not the record
// itself. The list mirrors the releases in the Reset overloads: a new owning member has to be
// added in both places, or it leaks.
void PsdFreeEffects(void* data) {
    auto* fx = static_cast<PsdLayerEffects*>(data);
    PsdFreeGradient(&fx->outerGlow.gradient);
    PsdFreeGradient(&fx->innerGlow.gradient);
    PsdFreeGradient(&fx->gradientOverlay.gradient);
    PsdFreeGradient(&fx->stroke.gradient);
    PsdFreePatternRef(&fx->bevel.texturePattern);
    PsdFreePatternRef(&fx->patternOverlay.pattern);
    PsdFreePatternRef(&fx->stroke.pattern);
}

}  // namespace file
