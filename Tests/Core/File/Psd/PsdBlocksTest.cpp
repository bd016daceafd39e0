// Adjustment, fill, type and effect blocks of layer records, descriptors and
// patterns, from files the fixture writer makes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "Core/File/PsdAdjustments.h"
#include "Core/File/PsdDescriptor.h"
#include "Core/File/PsdFills.h"
#include "Core/File/PsdLayerEffects.h"
#include "Core/File/PsdReader.h"
#include "Tests/Core/File/Psd/PsdTestUtil.h"
#include "Tests/Support/PsdFixtureWriter.h"

namespace {

using namespace psdtest;
namespace d = psdtest::desc;

// A one-layer RGB file whose layer carries `blocks`, with `sectionTail` after the layer blocks.
Bytes FileWith(const Bytes& blocks, const Bytes& sectionTail = {}) {
    // The canvas is 2 by 2 but the layer has its bottom and right at 1, so one byte per channel
    // fills it. That keeps each file small while still giving the layer real pixels that the tests
    // can look at.
    FixtureImage img;
    img.width = 2;
    img.height = 2;
    FixtureLayer l;
    l.name = "adjust";
    l.bottom = 1;
    l.right = 1;
    // Transparency (-1) and the three colours are all 200, so the decoded pixel is 0xC8C8C8C8.
    // MalformedBlocksAreSkippedAndLogged relies on that value to show that the pixels survive a
    // block that fails.
    for (std::int16_t id : {-1, 0, 1, 2}) l.channels.push_back({id, Bytes{200}});
    l.extraTail = blocks;
    img.layers = {l};
    img.layerSectionTail = sectionTail;
    return WritePsd(img);
}

// Returns the first entry whose type tag matches, or null when the layer has none. The result is
// untyped, so a caller must cast it to the struct belonging to the same tag and check for null
// before reading it.
const void* Info(const file::PsdLayerRecord& r, std::int32_t type) {
    for (std::int32_t i = 0; i < r.infoCount; ++i)
        if (r.infoTypes[i] == type) return r.infoData[i];
    return nullptr;
}

// Writes the version and 29 records of five 16-bit values, 292 bytes in all, with `tail` directly
// behind them. Input black is the record's own index, so a reader with a wrong record size shows
// up at once, and the last value, 100, stands for a gamma of 1.0.
Bytes Levels(int version, const Bytes& tail) {
    BeWriter w;
    w.U16(std::uint32_t(version));
    for (int i = 0; i < 29; ++i) w.U16(std::uint32_t(i)).U16(255).U16(0).U16(255).U16(100);
    return w.Raw(tail).Get();
}

// `total` counts the 29 fixed records too, so 31 announces two more. It is separate from
// `records`, the number really written, so that a test can make the two disagree.
Bytes LevelsExtension(int version, int total, int records) {
    BeWriter w;
    w.Key("Lvls").U16(std::uint32_t(version)).U16(std::uint32_t(total));
    // Each field has a value of its own, so reading them in the wrong order changes a checked
    // result: output white must come out as 4 and gamma as 1.5.
    for (int i = 0; i < records; ++i) w.U16(1).U16(2).U16(3).U16(4).U16(150);
    return w.Get();
}

// Writes one curve for each set bit of `bitmap`, lowest bit first, all with the same number of
// points. The curves carry no channel number here: the position of the bit is what says which
// channel each belongs to.
Bytes Curves(std::uint32_t bitmap, int points, const Bytes& tail = {}) {
    BeWriter w;
    w.U8(0).U16(1).U32(bitmap);
    for (int bit = 0; bit < 32; ++bit) {
        if (!((bitmap >> bit) & 1)) continue;
        w.U16(std::uint32_t(points));
        // Output comes before input in each pair. Adding the bit to the output alone tells curves
        // and axes apart: point 2 of curve 3 is output 23, input 20.
        for (int p = 0; p < points; ++p) w.U16(std::uint32_t(p * 10 + bit)).U16(std::uint32_t(p * 10));
    }
    return w.Raw(tail).Get();
}

// A body for blocks whose version is what matters: the 16-bit version and `rest` zero bytes, so
// `Versioned(2, 98)` is 100 bytes long.
Bytes Versioned(std::uint32_t version, std::size_t rest) { return BeWriter().U16(version).Zeros(rest).Get(); }

// Puts the 32-bit version 16 in front of a descriptor, the form the fill blocks take. The default
// class id "null" is what FillDescriptorsAreRead later expects back as a number.
Bytes Descriptor16(const std::vector<Bytes>& items, const std::string& classId = "null") {
    return BeWriter().U32(16).Raw(d::Descriptor(classId, items)).Get();
}

// The "lfx2" form has two 32-bit numbers before the descriptor: its own version, 0, and then the
// descriptor version, 16. The fill blocks have just the second one.
Bytes Effects2(const std::vector<Bytes>& items) {
    return BeWriter().U32(0).U32(16).Raw(d::Descriptor("null", items)).Get();
}

// Each pair is (input, output) on a 0 to 255 scale. `corners` is written inverted, because the
// stored flag says that the curve is continuous at the point, so `corners = true` stores false.
Bytes Contour(const std::vector<std::pair<double, double>>& points, bool corners = false) {
    std::vector<Bytes> list;
    for (const auto& p : points)
        list.push_back(d::Obj("CrPt", {d::Item("Hrzn", d::Doub(p.first)), d::Item("Vrtc", d::Doub(p.second)),
                                       d::Item("Cnty", d::Bool(!corners))}));
    return d::Obj("ShpC", {d::Item("Nm  ", d::Text(u"Custom")), d::Item("Crv ", d::List(list))});
}

// Each block is put alone on a layer, so the kind and the adjustment flag can come from that block
// only. The three fills at the end set a kind but must leave the flag at 0.
TEST(PsdBlocks, AdjustmentBlocksSetTheLayerKind) {
    struct Case {
        const char* key;
        Bytes body;
        std::int32_t type, kind;
        bool adjustment;
    };
    // The bodies are the smallest that the cases need, many of them nearly all zeros, since this
    // test looks at the type tag and not at the values. AdjustmentValuesAreKept and
    // FillDescriptorsAreRead check contents.
    const Case cases[] = {
        {"levl", Levels(2, {}), file::PSD_INFO_LEVELS, 6, true},
        {"curv", Curves(0x0000000F, 2), file::PSD_INFO_CURVES, 7, true},
        {"brit", BeWriter().U16(10).U16(20).U16(30).U8(1).U8(0).Get(), file::PSD_INFO_BRIGHTNESS, 8, true},
        {"blnc", Bytes(20, 0), file::PSD_INFO_COLOR_BALANCE, 9, true},
        {"hue2", Versioned(2, 98), file::PSD_INFO_HUE_SATURATION, 10, true},
        {"selc", Versioned(1, 82), file::PSD_INFO_SELECTIVE_COLOR, 11, true},
        {"thrs", BeWriter().U16(128).U16(0).Get(), file::PSD_INFO_THRESHOLD, 12, true},
        {"nvrt", Bytes{9, 9, 9, 9, 9, 9}, file::PSD_INFO_INVERT, 13, true},  // any length, nothing read
        {"post", BeWriter().U16(4).U16(0).Get(), file::PSD_INFO_POSTERIZE, 14, true},
        {"mixr", Versioned(1, 42), file::PSD_INFO_CHANNEL_MIXER, 15, true},
        {"grdm", BeWriter().U16(1).U8(1).U8(0).U32(0).U16(0).U16(0).U16(0).U16(0).Get(),
         file::PSD_INFO_GRADIENT_MAP, 16, true},
        {"phfl", Versioned(3, 18), file::PSD_INFO_PHOTO_FILTER, 17, true},
        {"SoCo", Descriptor16({d::Item("Clr ", d::Rgb(1, 2, 3))}), file::PSD_INFO_SOLID_COLOR, 3, false},
        {"GdFl", Descriptor16({}), file::PSD_INFO_GRADIENT_FILL, 4, false},
        {"PtFl", Descriptor16({}), file::PSD_INFO_PATTERN_FILL, 19, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        DocHolder doc;
        ASSERT_EQ(OpenBytes(FileWith(TaggedBlock(c.key, c.body)), doc.out()), 0);
        const file::PsdLayerRecord& r = doc->layers[0];
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.isAdjustment, c.adjustment ? 1 : 0);
        // This has to be an ASSERT: with a count of 0 the next line would read an entry that was
        // not filled.
        ASSERT_EQ(r.infoCount, 1);
        EXPECT_EQ(r.infoTypes[0], c.type);
        // A layer that gets an adjustment or fill kind still keeps its own decoded pixels.
        EXPECT_NE(r.pixels, nullptr);
    }
}

TEST(PsdBlocks, AdjustmentValuesAreKept) {
    // Photoshop pads "levl" to four bytes after its extension: the padding is no fault.
    Bytes levels = Levels(2, LevelsExtension(3, 31, 2) + Bytes{0, 0});
    // The bitmap has four bits set, so the copy that follows "Crv " announces four curves as well.
    // Its count is 32 bits wide, unlike the 16-bit point counts.
    Bytes curves = Curves(0x0000000F, 3, BeWriter().Key("Crv ").U16(4).U32(4).Get());
    {
        // The second copy of the curves holds the same points, but each curve starts with its
        // channel index, which the first copy leaves to the bitmap. Both copies agree here; the
        // next test covers one that does not.
        BeWriter again;
        for (int bit = 0; bit < 4; ++bit) {
            again.U16(std::uint32_t(bit)).U16(3);
            for (int p = 0; p < 3; ++p) again.U16(std::uint32_t(p * 10 + bit)).U16(std::uint32_t(p * 10));
        }
        curves = curves + again.Get() + Bytes{0};  // to an even length, as blocks are stored
    }
    DocHolder doc;
    ASSERT_EQ(OpenBytes(FileWith(TaggedBlock("levl", levels) + TaggedBlock("curv", curves) +
                                 TaggedBlock("brit", BeWriter().U16(10).U16(20).U16(30).U8(1).U8(0).Get())),
                        doc.out()),
              0);
    // All three blocks are on one layer, so this also shows that a later block adds to the list
    // and does not replace an earlier one.
    const file::PsdLayerRecord& r = doc->layers[0];
    ASSERT_EQ(r.infoCount, 3);
    auto* l = static_cast<const file::PsdLevels*>(Info(r, file::PSD_INFO_LEVELS));
    ASSERT_NE(l, nullptr);
    // The last fixed record is the one to check: it is 28 only if all the records before it were
    // read at the right size.
    EXPECT_EQ(l->levels[28].inputBlack, 28);
    EXPECT_FLOAT_EQ(l->levels[0].gamma, 1.0f);
    // The announced total of 31 less the 29 fixed records leaves 2.
    ASSERT_EQ(l->extraCount, 2);
    EXPECT_EQ(l->extraLevels[1].outputWhite, 4);
    EXPECT_FLOAT_EQ(l->extraLevels[1].gamma, 1.5f);
    auto* c = static_cast<const file::PsdCurves*>(Info(r, file::PSD_INFO_CURVES));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->curveCount, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c->curves[i].channelIndex, i);
        EXPECT_EQ(c->curves[i].pointCount, 3);
        // Point 2 was written as output 20 plus the bit and input 20, so curve 3 must give 23 and
        // 20. Swapped axes would pass for curve 0 alone, which is why all four are checked.
        EXPECT_EQ(c->curves[i].points[2].output, 20 + i);
        EXPECT_EQ(c->curves[i].points[2].input, 20);
    }
    EXPECT_EQ(r.isAdjustment, 1);
    auto* b = static_cast<const file::PsdBrightnessContrast*>(Info(r, file::PSD_INFO_BRIGHTNESS));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->brightness, 10);
    // The mean is the third value in the block, after brightness and contrast, so 30 here shows
    // that the contrast field between them was stepped over correctly.
    EXPECT_EQ(b->mean, 30);
    EXPECT_EQ(b->labOnly, 1);
}

TEST(PsdBlocks, CurvesKeepTheirFirstNineteenPointsAndADisagreeingCopyIsQuiet) {
    // 25 points: the first 19 kept, the rest read past; the copy's count differs.
    Bytes curves = Curves(0x1, 25, BeWriter().Key("Crv ").U16(4).U32(7).Get());
    DocHolder doc;
    ASSERT_EQ(OpenBytes(FileWith(TaggedBlock("curv", curves)), doc.out()), 0);
    const file::PsdLayerRecord& r = doc->layers[0];
    auto* c = static_cast<const file::PsdCurves*>(Info(r, file::PSD_INFO_CURVES));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->curveCount, 1);
    EXPECT_EQ(c->curves[0].pointCount, 19);
    // Inputs go up by 10, so the 19th point is 180. Had the last 19 points been kept, this would
    // be 240.
    EXPECT_EQ(c->curves[0].points[18].input, 180);
    EXPECT_EQ(r.kind, 7);
    // The kind and the flag are separate results: this block makes the layer kind 7 yet leaves the
    // flag at 0, whereas the four-curve block in AdjustmentBlocksSetTheLayerKind sets both.
    EXPECT_EQ(r.isAdjustment, 0);
}

TEST(PsdBlocks, FillDescriptorsAreRead) {
    // The two colour stops differ in colour, type and location, so a stop read twice or in the
    // wrong order is noticed. Locations run up to 4096, the same scale as the interpolation value.
    const Bytes gradient = d::Obj(
        "Grdn",
        {d::Item("Nm  ", d::Text(u"Sunset")), d::Item("GrdF", d::Enum("GrdF", "CstS")),
         d::Item("Intr", d::Doub(4096)),
         d::Item("Clrs",
                 d::List({d::Obj("Clrt", {d::Item("Clr ", d::Rgb(255, 128, 0)),
                                          d::Item("Type", d::Enum("Clry", "UsrS")),
                                          d::Item("Lctn", d::Long(0)), d::Item("Mdpn", d::Long(50))}),
                          d::Obj("Clrt", {d::Item("Clr ", d::Rgb(0, 0, 255)),
                                          d::Item("Type", d::Enum("Clry", "BckC")),
                                          d::Item("Lctn", d::Long(4096)), d::Item("Mdpn", d::Long(50))})})),
         d::Item("Trns",
                 d::List({d::Obj("TrnS", {d::Item("Opct", d::UntF("#Prc", 80)), d::Item("Lctn", d::Long(10)),
                                          d::Item("Mdpn", d::Long(50))})}))});
    // There is no "Scl " item, so the scale has to come from its default of 100. The angle has a
    // fraction to show that it is cut off and not rounded: 45.9 becomes 45.
    const Bytes gradientFill = Descriptor16(
        {d::Item("Angl", d::UntF("#Ang", 45.9)), d::Item("Type", d::Enum("GrdT", "Rdl ")),
         d::Item("Grad", gradient), d::Item("Dthr", d::Bool(true)), d::Item("Algn", d::Bool(false))});
    // The scale of 150.7 must likewise come out as 150. The pattern is only referred to, by name
    // and id; no pattern data is in the file.
    const Bytes patternFill = Descriptor16(
        {d::Item("Ptrn",
                 d::Obj("Ptrn", {d::Item("Nm  ", d::Text(u"Dots")), d::Item("Idnt", d::Text(u"abc-1"))})),
         d::Item("Scl ", d::UntF("#Prc", 150.7))});
    struct Case {
        const char* key;
        Bytes body;
        // The kinds of fill have different structs, so each case brings its own check. An ASSERT
        // inside one returns from that lambda only, and the loop goes on to the next case.
        std::function<void(const file::PsdLayerRecord&)> check;
    };
    const Case cases[] = {
        {"SoCo", Descriptor16({d::Item("Clr ", d::Rgb(12.9, 300, 7))}),
         [](const file::PsdLayerRecord& r) {
             auto* f = static_cast<const file::PsdSolidColor*>(Info(r, file::PSD_INFO_SOLID_COLOR));
             ASSERT_NE(f, nullptr);
             // The colour is packed as alpha, red, green, blue with full alpha: 12.9 is cut to 12
             // (0C), and 7 stays 07. A component above 255 wraps and is not clamped.
             EXPECT_EQ(f->color, 0xFF0C2C07u);  // 300 & 255 = 44
             // The class id is the text "null" as four big-endian ASCII bytes: 6E, 75, 6C, 6C.
             EXPECT_EQ(f->classId, 0x6E756C6Cu);
         }},
        {"GdFl", gradientFill,
         [](const file::PsdLayerRecord& r) {
             auto* f = static_cast<const file::PsdGradientFill*>(Info(r, file::PSD_INFO_GRADIENT_FILL));
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(f->angle, 45);
             EXPECT_EQ(f->type, 1);
             EXPECT_EQ(f->dither, 1);
             EXPECT_EQ(f->align, 0);
             EXPECT_EQ(f->scale, 100);
             EXPECT_EQ(f->gradient.interpolation, 4096);
             ASSERT_EQ(f->gradient.gradientNameLength, 6);
             // The first letter is at index 1, not 0, while the length of 6 counts just the
             // letters of "Sunset". Code that reads the name has to start one place in.
             EXPECT_EQ(f->gradient.gradientName[1], 'S');
             ASSERT_EQ(f->gradient.colorStopCount, 2);
             EXPECT_EQ(f->gradient.colorStops[0].color, 0xFFFF8000u);
             // The stop type is turned from its enum text into a number: "UsrS" gives 2 and "BckC"
             // gives 1.
             EXPECT_EQ(f->gradient.colorStops[0].type, 2);
             EXPECT_EQ(f->gradient.colorStops[1].type, 1);
             EXPECT_EQ(f->gradient.colorStops[1].location, 4096);
             ASSERT_EQ(f->gradient.transparencyStopCount, 1);
             // Opacity stays a percentage in a gradient stop. In the layer effects it is scaled to
             // 0 to 255 instead, so the two must not be mixed.
             EXPECT_EQ(f->gradient.transparencyStops[0].opacity, 80);
             EXPECT_EQ(f->gradient.transparencyStops[0].location, 10);
         }},
        {"PtFl", patternFill,
         [](const file::PsdLayerRecord& r) {
             auto* f = static_cast<const file::PsdPatternFill*>(Info(r, file::PSD_INFO_PATTERN_FILL));
             ASSERT_NE(f, nullptr);
             EXPECT_STREQ(f->pattern.patternRefId, "abc-1");
             EXPECT_EQ(f->pattern.patternNameLength, 4);
             EXPECT_EQ(f->scale, 150);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        DocHolder doc;
        ASSERT_EQ(OpenBytes(FileWith(TaggedBlock(c.key, c.body)), doc.out()), 0);
        c.check(doc->layers[0]);
    }
}

TEST(PsdBlocks, DescriptorEffects) {
    // No angle is given, so the check for 120 further down tests a default. The contour's two end
    // points form a straight line, which makes the expected table easy to state: entry i is i.
    const Bytes shadow =
        d::Obj("DrSh", {d::Item("enab", d::Bool(true)), d::Item("Md  ", d::Enum("BlnM", "Scrn")),
                        d::Item("Clr ", d::Rgb(10, 20, 30)), d::Item("Opct", d::UntF("#Prc", 75)),
                        d::Item("Dstn", d::UntF("#Pxl", 9)), d::Item("TrnS", Contour({{0, 0}, {255, 255}})),
                        d::Item("layerConceals", d::Bool(true))});
    // This one leaves out the opacity, which must then be the default 191, and turns the contour
    // upside down. Its blend mode is a long text key, where the shadow uses a four-letter one.
    const Bytes glow = d::Obj(
        "OrGl", {d::Item("Md  ", d::Enum("BlnM", "linearDodge")), d::Item("GlwT", d::Enum("BETE", "PrBL")),
                 d::Item("TrnS", Contour({{0, 255}, {255, 0}}))});
    // A stroke painted with a pattern. "Scl " must go to the pattern scale alone, leaving the
    // gradient scale at its default of 100.
    const Bytes stroke = d::Obj(
        "FrFX",
        {d::Item("PntT", d::Enum("FrFl", "Ptrn")), d::Item("Scl ", d::UntF("#Prc", 50)),
         d::Item("Styl", d::Enum("FStl", "CtrF")),
         d::Item("Ptrn", d::Obj("Ptrn", {d::Item("Idnt", d::Text(u"p-9"))})),
         d::Item("phase", d::Obj("Pnt ", {d::Item("Hrzn", d::Doub(3)), d::Item("Vrtc", d::Doub(4))}))});
    // The same shadow is given twice, as a single effect and inside a list. Both ways are
    // recorded, in `effectRead` and `effectListed`, but the shadow counts once, so the total is 3.
    const Bytes block =
        Effects2({d::Item("Scl ", d::UntF("#Prc", 100)), d::Item("masterFXSwitch", d::Bool(true)),
                  d::Item("DrSh", shadow), d::Item("dropShadowMulti", d::List({shadow})),
                  d::Item("OrGl", glow), d::Item("FrFX", stroke)});
    DocHolder doc;
    ASSERT_EQ(OpenBytes(FileWith(TaggedBlock("lfx2", block)), doc.out()), 0);
    const file::PsdLayerRecord& r = doc->layers[0];
    auto* fx = static_cast<const file::PsdLayerEffects*>(Info(r, file::PSD_INFO_EFFECTS2));
    ASSERT_NE(fx, nullptr);
    // Effects decorate a layer and do not change what it is, so the kind stays 0, unlike with the
    // adjustment and fill blocks.
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(fx->masterSwitch, 1);
    EXPECT_EQ(fx->effectCount, 3);
    EXPECT_EQ(fx->effectRead[file::PSD_FX_DROP_SHADOW], 1);
    EXPECT_EQ(fx->effectListed[file::PSD_FX_DROP_SHADOW], 1);
    EXPECT_EQ(fx->effectRead[file::PSD_FX_INNER_SHADOW], 0);
    const file::PsdShadowEffect& s = fx->dropShadow;
    EXPECT_EQ(s.enabled, 1);
    EXPECT_EQ(s.blendMode, 7);
    EXPECT_EQ(s.color, 0xFF0A141Eu);
    EXPECT_EQ(s.nativeColor, 0xFF0A141Eu);
    // 75 percent of 255 is 191.25, cut to 191.
    EXPECT_EQ(s.opacity, 191);
    EXPECT_EQ(s.distance, 9);
    EXPECT_EQ(s.angle, 120);  // default
    EXPECT_EQ(s.layerKnocksOut, 1);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(s.contour.table[i], i) << i;
    const file::PsdGlowEffect& g = fx->outerGlow;
    EXPECT_EQ(g.blendMode, 9);
    EXPECT_EQ(g.technique, 1);
    EXPECT_EQ(g.opacity, 191);
    EXPECT_EQ(g.contour.table[0], 255);
    EXPECT_EQ(g.contour.table[255], 0);
    // The contour falls from 255 to 0, so a lower index must hold the higher value. This catches a
    // table in which only the two ends are right.
    EXPECT_GT(g.contour.table[100], g.contour.table[150]);
    const file::PsdStrokeEffect& k = fx->stroke;
    EXPECT_EQ(k.paintKind, 2);
    EXPECT_EQ(k.patternScale, 50);
    EXPECT_EQ(k.gradientScale, 100);
    EXPECT_EQ(k.position, 2);
    EXPECT_STREQ(k.pattern.patternRefId, "p-9");
    EXPECT_EQ(k.phaseX, 0);
}

TEST(PsdBlocks, FixedLayoutEffects) {
    BeWriter w;
    // Version 0 and a count of three entries. The common state "cmnS" is one of them, so
    // `effectCount` is 3 although just two real effects follow.
    w.U16(0).U16(3);
    // The size of 7 covers what comes after it: a 4-byte version, the visible byte that becomes
    // `masterSwitch`, and two unused bytes.
    w.Key("8BIM").Key("cmnS").U32(7).U32(0).U8(1).U16(0);
    // The size of 51 is 4 for the version, 16 for four 32-bit values, 10 for the colour, 8 for the
    // blend mode, 3 single bytes and 10 for the second colour. The writes straddle the 32-bit
    // values by two bytes: the third one is 00 78 00 00, which is 120 in 16.16 fixed point.
    w.Key("8BIM").Key("dsdw").U32(51).U32(2).U16(0).U32(5 << 16).U32(120).U32(4).U16(0);
    w.U16(0).U16(0xFF00).U16(0x8000).U16(0).U16(0);  // colour record
    w.Key("8BIM").Key("mul ").U8(1).U8(1).U8(128).U16(0).Zeros(8);
    // The size of 34 is 4 for the version, 8 for the blend mode, 10 for the colour, 2 single bytes
    // and 10 for the second colour. Here the blend mode comes before the colour, the reverse of
    // the shadow.
    w.Key("8BIM")
        .Key("sofi")
        .U32(34)
        .U32(2)
        .Key("8BIM")
        .Key("scrn")
        .U16(0)
        .Zeros(8)
        .U8(200)
        .U8(1)
        .U16(0)
        .Zeros(8);
    DocHolder doc;
    ASSERT_EQ(OpenBytes(FileWith(TaggedBlock("lrFX", w.Get())), doc.out()), 0);
    auto* fx = static_cast<const file::PsdLayerEffects*>(Info(doc->layers[0], file::PSD_INFO_EFFECTS));
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->effectCount, 3);
    EXPECT_EQ(fx->masterSwitch, 1);
    EXPECT_EQ(fx->dropShadow.blendMode, 3);
    // Opacity is one byte on a 0 to 255 scale in this layout and is kept as it is; the percentage
    // scaling of the descriptor effects does not apply.
    EXPECT_EQ(fx->dropShadow.opacity, 128);
    EXPECT_EQ(fx->dropShadow.angle, 120);
    EXPECT_EQ(fx->effectRead[file::PSD_FX_DROP_SHADOW], 1);
    EXPECT_EQ(fx->colorOverlay.blendMode, 7);
    EXPECT_EQ(fx->colorOverlay.opacity, 200);
    EXPECT_EQ(fx->effectRead[file::PSD_FX_COLOR_OVERLAY], 1);
}

TEST(PsdBlocks, Patterns) {
    FixturePattern rgb;
    rgb.width = 3;
    rgb.height = 2;
    // Planes are stored one after another, red, green, blue, with six bytes each for 3 by 2
    // pixels. Pixel 0 is therefore 10, 1, 7 and pixel 5 is 20, 6, 7.
    rgb.planes = {Bytes{10, 10, 10, 20, 20, 20}, Bytes{1, 2, 3, 4, 5, 6}, Bytes{7, 7, 7, 7, 7, 7}};
    // The RLE and ZIP copies hold the same samples, so one set of checks serves all three and any
    // difference comes from unpacking.
    FixturePattern rle = rgb;
    rle.compression = 1;
    rle.id = "second";
    FixturePattern zip = rgb;
    zip.compression = 2;
    FixturePattern indexed;
    indexed.mode = 2;
    indexed.width = 2;
    indexed.height = 1;
    // The palette has 256 entries of three bytes, red, green and blue together. Entry 5 starts at
    // byte 15 and becomes 11 00 33; entry 0 stays black. The two pixels use entries 5 and 0.
    indexed.palette = Bytes(768, 0);
    indexed.palette[3 * 5] = 0x11;
    indexed.palette[3 * 5 + 2] = 0x33;
    indexed.planes = {Bytes{5, 0}};
    FixturePattern grey;  // more written planes than a grey pattern holds
    grey.mode = 1;
    grey.width = 1;
    grey.height = 1;
    grey.planes = {Bytes{40}, Bytes{90}, Bytes{1}, Bytes{2}};
    // The patterns are split over two blocks to show that the second block adds to the list: its
    // patterns are numbers 3 and 4, not 0 and 1.
    const Bytes tail = PatternBlock({PatternData(rgb), PatternData(rle), PatternData(zip)}) +
                       PatternBlock({PatternData(indexed), PatternData(grey)});
    DocHolder doc;
    ASSERT_EQ(OpenBytes(FileWith({}, tail), doc.out()), 0);
    ASSERT_EQ(doc->patternCount, 5);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const file::PsdPattern& p = doc->patterns[i];
        EXPECT_EQ(p.mode, 3);
        EXPECT_EQ(p.patternWidth, 3);
        EXPECT_EQ(p.patternHeight, 2);
        EXPECT_EQ(p.planeCount, 3);
        EXPECT_EQ(p.boundsBottom, 2);
        EXPECT_EQ(p.boundsRight, 3);
        ASSERT_NE(p.patternPixels, nullptr);
        EXPECT_EQ(p.patternPixels[0], 0xFF0A0107u);
        EXPECT_EQ(p.patternPixels[5], 0xFF140607u);
        EXPECT_EQ(p.nameLength, 3);
    }
    EXPECT_STREQ(doc->patterns[1].patternId, "second");
    EXPECT_EQ(doc->patterns[3].patternPixels[0], 0xFF110033u);
    EXPECT_EQ(doc->patterns[3].patternPixels[1], 0xFF000000u);
    // A grey pattern keeps two planes, grey and alpha; the two extra ones are dropped.
    EXPECT_EQ(doc->patterns[4].planeCount, 2);
    // Alpha is the second plane, 90 (5A), and the grey 40 (28) is repeated in all three colours.
    // The colour is not multiplied by alpha, which would have given about 0E.
    EXPECT_EQ(doc->patterns[4].patternPixels[0], 0x5A282828u);
}

TEST(PsdBlocks, ShortPatternBlockIsSkipped) {
    DocHolder doc;
    ASSERT_EQ(
        OpenBytes(FileWith({}, BeWriter().Key("8BIM").Key("Patt").U32(3).U8(1).U8(2).U8(3).Get()), doc.out()),
        0);
    EXPECT_EQ(doc->patternCount, 0);
}

// Blocks that are accepted although they are odd: what is read stays.
TEST(PsdBlocks, OddBlocksAreAccepted) {
    // More control points than the table has entries, with inputs only 0.85 apart, so several
    // neighbours fall on the same whole number.
    std::vector<std::pair<double, double>> many;
    for (int i = 0; i < 300; ++i) many.push_back({i * 0.85, 255 - i * 0.85});
    struct Case {
        const char* name;
        Bytes blocks;
    };
    // These cases end in a kept block, in contrast to MalformedBlocksAreSkippedAndLogged, where
    // the odd block leaves no entry. A levels total of 20, for instance, is less than the 29 fixed
    // records and must not turn into a negative number of extra ones.
    const Case cases[] = {
        {"levels total below 29", TaggedBlock("levl", Levels(2, LevelsExtension(3, 20, 0)))},
        {"unknown item type ends the block",
         TaggedBlock("SoCo", BeWriter().U32(16).Raw(d::Descriptor("null", {d::Item("zzzz", BeWriter().Key("zzzz").U32(9).Get()),
                                                                          d::Item("Clr ", d::Rgb(1, 2, 3))})).Get())},
        {"contour of 300 points", TaggedBlock("lfx2", Effects2({d::Item("DrSh", d::Obj("DrSh", {d::Item("TrnS", Contour(many))}))}))},
        {"contour without points", TaggedBlock("lfx2", Effects2({d::Item("DrSh", d::Obj("DrSh", {d::Item("TrnS", Contour({}))}))}))},
        {"contour points outside the table",
         TaggedBlock("lfx2", Effects2({d::Item("DrSh", d::Obj("DrSh", {d::Item("TrnS", Contour({{-50, 900}, {1e9, -3}}, true))}))}))},
        {"twenty-one info blocks", [] {
             // The blocks are joined in a lambda called on the spot, since the table needs a ready
             // value. Their number tests the limit on entries per layer.
             Bytes all;
             for (int i = 0; i < 21; ++i) all = all + TaggedBlock("thrs", BeWriter().U16(std::uint32_t(i)).U16(0).Get());
             return all;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocHolder doc;
        ASSERT_EQ(OpenBytes(FileWith(c.blocks), doc.out()), 0);
        // The lower bound shows that the block was kept; the upper one shows that no entry is
        // written past the fixed-size list.
        EXPECT_GE(doc->layers[0].infoCount, 1);
        EXPECT_LE(doc->layers[0].infoCount, file::kPsdMaxLayerInfo);
    }
}

// Builds from the inside out: `depth` nodes around an empty leaf, each holding the next as its
// only item. With 40 it must run into the reader's nesting limit, which keeps a file from using up
// the stack.
Bytes Nested(int depth) {
    Bytes inner = d::Obj("leaf", {});
    for (int i = 0; i < depth; ++i) inner = d::Obj("node", {d::Item("next", inner)});
    return inner;
}

// A block this reader cannot read (a version or layout it does not know, or
// one damaged inside its declared length) is passed over by that length and
// logged with its status: the layer stays as it was without it, with its
// pixels, and so does the document. A pattern that cannot be read ends its
// block; the patterns before it stay.
TEST(PsdBlocks, MalformedBlocksAreSkippedAndLogged) {
    FixturePattern pattern;
    pattern.planes = {Bytes{1, 2, 3, 4}};
    // Changes a copy, so one case's damage does not carry over into the next pattern.
    auto patternWith = [&](const std::function<void(FixturePattern&)>& change) {
        FixturePattern p = pattern;
        change(p);
        return PatternData(p);
    };
    // The plane claims 1000 bytes more than it has, so its length points past the end of its own
    // pattern.
    const Bytes patternPlaneTooLong = patternWith([](FixturePattern& p) { p.planeLengthDelta = 1000; });
    const Bytes badCompression = patternWith([](FixturePattern& p) { p.headerCompression = 7; });
    struct Case {
        const char* name;
        Bytes blocks;
        Bytes sectionTail;
        std::int32_t status;
    };
    // Layer cases fill `blocks` and pattern cases fill `sectionTail`; the loop tells them apart by
    // whether `blocks` is empty. Many cases pair a huge count with almost no data, as with 30000
    // curve points, which would need 120000 bytes. The reader has to notice this from the block's
    // length. An effect count that is too high ends in a signature error instead, because the next
    // entry's signature is missing.
    const Case cases[] = {
        {"levels version", TaggedBlock("levl", Levels(3, {})), {}, file::PSD_ERR_LEVELS_VERSION},
        {"levels with 4 further bytes",
         TaggedBlock("levl", Levels(2, Bytes(4, 0))),
         {},
         file::PSD_ERR_LEVELS_LENGTH},
        {"levels extension key", TaggedBlock("levl", Levels(2, Bytes(8, 1))), {}, file::PSD_ERR_LEVELS_KEY},
        {"levels shorter than 29 records",
         TaggedBlock("levl", Versioned(2, 100)),
         {},
         file::PSD_ERR_LEVELS_LENGTH},
        {"levels extension version",
         TaggedBlock("levl", Levels(2, LevelsExtension(2, 30, 1))),
         {},
         file::PSD_ERR_LEVELS_EXTRA},
        {"levels total past the block",
         TaggedBlock("levl", Levels(2, LevelsExtension(3, 60000, 1))),
         {},
         file::PSD_ERR_LEVELS_LENGTH},
        {"curves version",
         TaggedBlock("curv", BeWriter().U8(0).U16(2).U32(1).Get()),
         {},
         file::PSD_ERR_CURVES_VERSION},
        {"curve points past the block",
         TaggedBlock("curv", BeWriter().U8(0).U16(1).U32(1).U16(30000).Get()),
         {},
         file::PSD_ERR_OVERRUN},
        {"curves extension key",
         TaggedBlock("curv", Curves(1, 1, Bytes(8, 1))),
         {},
         file::PSD_ERR_CURVES_KEY},
        {"curves extension version",
         TaggedBlock("curv", Curves(1, 1, BeWriter().Key("Crv ").U16(3).U32(1).Get())),
         {},
         file::PSD_ERR_CURVES_EXTRA},
        {"brightness cut short", TaggedBlock("brit", Bytes{0, 1, 0}), {}, file::PSD_ERR_OVERRUN},
        {"hue version", TaggedBlock("hue2", Versioned(1, 98)), {}, file::PSD_ERR_HUE_VERSION},
        {"selective colour version",
         TaggedBlock("selc", Versioned(2, 82)),
         {},
         file::PSD_ERR_SELECTIVE_VERSION},
        {"mixer version", TaggedBlock("mixr", Versioned(2, 42)), {}, file::PSD_ERR_MIXER_VERSION},
        {"photo filter version",
         TaggedBlock("phfl", Versioned(4, 18)),
         {},
         file::PSD_ERR_PHOTO_FILTER_VERSION},
        {"gradient map version",
         TaggedBlock("grdm", Versioned(2, 18)),
         {},
         file::PSD_ERR_GRADIENT_MAP_VERSION},
        {"gradient map stops past the block",
         TaggedBlock("grdm", BeWriter().U16(1).U16(0).U32(0).U16(5000).Get()),
         {},
         file::PSD_ERR_OVERRUN},
        {"gradient map name past the block",
         TaggedBlock("grdm", BeWriter().U16(1).U16(0).U32(0x40000000).Get()),
         {},
         file::PSD_ERR_OVERRUN},
        {"type fonts past the block",
         TaggedBlock("tySh", BeWriter().U16(1).Zeros(48).U16(1).U16(30000).Get()),
         {},
         file::PSD_ERR_OVERRUN},
        {"solid fill version",
         TaggedBlock("SoCo", BeWriter().U32(15).Get()),
         {},
         file::PSD_ERR_SOLID_FILL_VERSION},
        {"gradient fill version",
         TaggedBlock("GdFl", BeWriter().U32(17).Get()),
         {},
         file::PSD_ERR_GRADIENT_FILL_VERSION},
        {"pattern fill version",
         TaggedBlock("PtFl", BeWriter().U32(0).Get()),
         {},
         file::PSD_ERR_PATTERN_FILL_VERSION},
        {"descriptor item count",
         TaggedBlock("GdFl", BeWriter().U32(16).U32(0).U32(0).Key("null").U32(0x7FFFFFFF).Get()),
         {},
         file::PSD_ERR_OVERRUN},
        {"list count",
         TaggedBlock(
             "GdFl",
             Descriptor16({d::Item(
                 "Grad", d::Obj("Grdn", {d::Item("Clrs", BeWriter().Key("VlLs").U32(0xFFFFFFFF).Get())}))})),
         {},
         file::PSD_ERR_OVERRUN},
        {"text length",
         TaggedBlock(
             "PtFl",
             Descriptor16({d::Item(
                 "Ptrn", d::Obj("Ptrn", {d::Item("Nm  ", BeWriter().Key("TEXT").U32(0x20000000).Get())}))})),
         {},
         file::PSD_ERR_OVERRUN},
        {"key length",
         TaggedBlock("GdFl", BeWriter().U32(16).U32(0).U32(0).Key("null").U32(1).U32(0x10000).Get()),
         {},
         file::PSD_ERR_OVERRUN},
        {"descriptor cut short",
         TaggedBlock("GdFl",
                     Descriptor16({d::Item("Angl", BeWriter().Key("UntF").Key("#Ang").U32(1).Get())})),
         {},
         file::PSD_ERR_OVERRUN},
        {"nesting",
         TaggedBlock("GdFl", Descriptor16({d::Item("deep", Nested(40))})),
         {},
         file::PSD_ERR_DESCRIPTOR_DEPTH},
        {"effects version",
         TaggedBlock("lrFX", BeWriter().U16(1).U16(0).Get()),
         {},
         file::PSD_ERR_EFFECTS_VERSION},
        {"effect without signature",
         TaggedBlock("lrFX", BeWriter().U16(0).U16(1).Key("8BIX").Key("cmnS").Get()),
         {},
         file::PSD_ERR_EFFECT_SIGNATURE},
        {"effects past the block",
         TaggedBlock("lrFX", BeWriter().U16(0).U16(60000).Get()),
         {},
         file::PSD_ERR_EFFECT_SIGNATURE},
        {"effect key",
         TaggedBlock("lrFX", BeWriter().U16(0).U16(1).Key("8BIM").Key("xxxx").Get()),
         {},
         file::PSD_ERR_EFFECT_KEY},
        {"common state version",
         TaggedBlock("lrFX", BeWriter().U16(0).U16(1).Key("8BIM").Key("cmnS").U32(7).U32(1).Zeros(3).Get()),
         {},
         file::PSD_ERR_COMMON_STATE},
        {"descriptor effects version",
         TaggedBlock("lfx2", BeWriter().U32(0).U32(15).Get()),
         {},
         file::PSD_ERR_EFFECTS_VERSION},
        {"pattern version",
         {},
         PatternBlock({patternWith([](FixturePattern& p) { p.version = 2; })}),
         file::PSD_ERR_PATTERN_VERSION},
        {"pattern mode",
         {},
         PatternBlock({patternWith([](FixturePattern& p) { p.mode = 5; })}),
         file::PSD_ERR_COLOR_MODE},
        {"pattern past its block",
         {},
         BeWriter().Key("8BIM").Key("Patt").U32(8).U32(100).U32(1).Get(),
         file::PSD_ERR_OVERRUN},
        {"pattern plane past the pattern", {}, PatternBlock({patternPlaneTooLong}), file::PSD_ERR_OVERRUN},
        {"pattern compression", {}, PatternBlock({badCompression}), file::PSD_ERR_COMPRESSION},
    };
    // A valid block put in front of each failing layer block. Its kind, 12, shows whether the
    // failing block changed the layer before it was given up.
    const Bytes threshold = TaggedBlock("thrs", BeWriter().U16(77).U16(0).Get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What a readable block before the one that fails set stays.
        const Bytes blocks = c.blocks.empty() ? c.blocks : threshold + c.blocks;
        // Must come before the file is opened: several cases share a status such as
        // PSD_ERR_OVERRUN, and a line left by an earlier case would satisfy the search.
        ClearLog();
        DocHolder doc;
        // The open itself succeeds with 0; the failure shows only in the log, where its status is
        // looked for below.
        ASSERT_EQ(OpenBytes(FileWith(blocks, c.sectionTail), doc.out()), 0);
        ASSERT_EQ(doc->layerCount, 1);
        const file::PsdLayerRecord& r = doc->layers[0];
        EXPECT_STREQ(r.name, "adjust");
        ASSERT_NE(r.pixels, nullptr);
        EXPECT_EQ(r.pixels[0], 0xC8C8C8C8u);
        EXPECT_EQ(doc->patternCount, 0);
        if (!c.blocks.empty()) {
            // Exactly one entry, the threshold: the failing block must leave no half-filled entry
            // behind.
            ASSERT_EQ(r.infoCount, 1);
            EXPECT_EQ(r.infoTypes[0], file::PSD_INFO_THRESHOLD);
            EXPECT_EQ(r.kind, 12);
        }
        // The closing bracket is part of the search text, so a status cannot match a longer number
        // that starts with the same digits.
        const std::string status = "(status " + std::to_string(c.status) + ")";
        // The wording depends on the case: a layer block is skipped alone, while a bad pattern
        // takes the rest of its block with it.
        EXPECT_NE(LogText().find(
                      status + (c.blocks.empty() ? "; the rest of its block is skipped" : "; it is skipped")),
                  std::string::npos)
            << LogText();
    }
}

TEST(PsdBlocks, ContourTable) {
    std::uint8_t table[256];
    const std::int32_t x[] = {0, 255}, y[] = {0, 255};
    const std::uint8_t corner[] = {0, 0};
    // Filling the table with 7 first means an entry that the function leaves unwritten shows up,
    // since only entry 7 should hold that value.
    std::memset(table, 7, sizeof table);
    // Two smooth end points must give an exact straight line, with no bulge or rounding error at
    // any of the 256 entries.
    file::PsdBuildContourTable(table, 2, x, y, corner);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], i) << i;
    // Outside the points the ends hold; the control points are exact.
    const std::int32_t x3[] = {50, 128, 200}, y3[] = {10, 240, 30};
    // The middle point is a corner and the outer two are smooth, so both kinds of point are used
    // in one curve.
    const std::uint8_t c3[] = {0, 1, 0};
    file::PsdBuildContourTable(table, 3, x3, y3, c3);
    // Entries 0 to 49 lie before the first point at 50 and take its output, 10; entries after 200
    // take the last output, 30. The curve is not extended beyond its ends.
    EXPECT_EQ(table[0], 10);
    EXPECT_EQ(table[49], 10);
    EXPECT_EQ(table[128], 240);
    EXPECT_EQ(table[200], 30);
    EXPECT_EQ(table[255], 30);
}

}  // namespace
