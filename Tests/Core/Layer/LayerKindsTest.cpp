/*
 * Exercises the image, text, particles and rectangle layers by drawing them into a recorded frame
 * and by sending them mouse presses. Frame() runs a lambda against a Graphics context and returns
 * the sprites, draw calls and log lines that came out, which the tests compare with values worked
 * out by hand. Several tests also photograph the context with ContextState before a layer draws
 * and compare afterwards, because a layer must leave the context as it found it. The helper
 * classes stand in for textures, font pages, emitters and listeners, and record what the layers
 * asked of them. The fixture shares one parsed font between the text tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "Core/Base/MemoryStream.h"
#include "Core/Layer/HitTestListener.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/MouseEvents.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/FontPageLoader.h"
#include "Core/Render/HitMask.h"
#include "Core/Render/ParticleDrawSource.h"
#include "Tests/Core/Render/GraphicsFixture.h"

namespace {

using layer::ImageLayer;
using layer::Layer;
using layer::ParticlesLayer;
using layer::RectHitLayer;
using layer::TextLayer;
using math::Point3;
using render::Graphics;
using rendertest::FrameResult;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A texture whose hit mask the test fills: solid pixels are listed.
class MaskTexture : public rendertest::SizedTexture {
public:
    // The mask holds one entry per pixel, row by row, so a 4 x 4 texture has 16 entries and pixel
    // (2, 1) is entry 2 + 1 * 4 = 6. Solid() and HitTest() must keep using this same order.
    MaskTexture(render::Render* render, std::uint32_t w, std::uint32_t h) : SizedTexture(render, w, h) {
        EXPECT_EQ(mask.Resize(w * h), RESULT_OK);
    }
    void Solid(std::int32_t x, std::int32_t y) { mask.Set(true, static_cast<std::uint32_t>(x + y * mWidth)); }
    // Each question is logged before the range check, so asked also holds coordinates outside the
    // texture. Tests read it to see which pixel a layer worked out, not just the answer it got.
    bool HitTest(std::int32_t x, std::int32_t y) override {
        asked.push_back({x, y});
        // The range is checked while the coordinates are still signed. Once cast to unsigned, a
        // negative x would become a huge index into the mask.
        if (x < 0 || y < 0 || x >= static_cast<std::int32_t>(mWidth) ||
            y >= static_cast<std::int32_t>(mHeight)) {
            return false;
        }
        return mask.Get(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(y) * mWidth);
    }
    HitMask mask;
    std::vector<std::pair<std::int32_t, std::int32_t>> asked;
};

class PageLoader : public render::FontPageLoader {
public:
    explicit PageLoader(rendertest::RecordingRender* render) : mRender(render) {}
    // Ignores the requested path and makes a new texture on each call, sized 64 x 64 to match
    // scaleW and scaleH in kFont. The new handle goes out through the last parameter and the
    // loader keeps no pointer to it.
    ZMResultEnum LoadPage(render::Render*, const base::WString&, render::ImageHandle** out) override {
        auto* texture = new rendertest::SizedTexture(mRender, 64, 64);
        mRender->Name(texture, "page");
        *out = new render::ImageHandle();
        (*out)->BindOwnedTexture(texture);
        return RESULT_OK;
    }

private:
    // Kept with its concrete type because LoadPage receives a plain Render, while Name() is called
    // on the recording one.
    rendertest::RecordingRender* mRender;
};

// Size 16, base 12; "a" and "b" advance 10 with 8 x 12 quads.
const char kFont[] =
    "<?xml version=\"1.0\"?>\n<font>\n"
    "<info face=\"T\" size=\"16\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" "
    "smooth=\"1\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"0,0\" outline=\"0\"/>\n"
    "<common lineHeight=\"16\" base=\"12\" scaleW=\"64\" scaleH=\"64\" pages=\"1\" packed=\"0\" "
    "alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>\n"
    "<pages><page id=\"0\" file=\"p.png\"/></pages>\n<chars count=\"2\">\n"
    "<char id=\"97\" x=\"0\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"1\" yoffset=\"2\" xadvance=\"10\" "
    "page=\"0\" chnl=\"15\"/>\n"
    "<char id=\"98\" x=\"8\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"1\" yoffset=\"2\" xadvance=\"10\" "
    "page=\"0\" chnl=\"15\"/>\n"
    "</chars>\n</font>\n";

// Records what the context looked like when the layer drew it.
class FakeEmitter : public render::ParticleDrawSource {
public:
    // The flag is written from the destructor, so it must outlive the emitter. Without one,
    // deletion goes unreported.
    explicit FakeEmitter(bool* deleted = nullptr) : deleted(deleted) {}
    ~FakeEmitter() override {
        if (deleted) {
            *deleted = true;
        }
    }
    // The values have to be copied during the call, since the layer puts the context back once its
    // draw is over and a later look would show only the restored state.
    ZMResultEnum Draw(Graphics* g, render::DrawParam*, render::ParticleDrawOutput* output) override {
        ++draws;
        blend = g->mState.blendMode;
        alpha = g->mColor.a;
        transform = g->mTransform;
        mode = g->mShaderMode;
        output->count = 3;
        return RESULT_OK;
    }
    bool* deleted;
    int draws = 0;
    // This and the other starting values differ from what the tests expect of a real draw, so an
    // emitter that was not called cannot pass for one that was.
    std::int32_t blend = -1;
    float alpha = -1.0f;
    // Held as an address, not a copy: the test checks that the context pointed at the layer's own
    // transform, which a merely equal matrix would not prove.
    const math::Transform3D* transform = nullptr;
    std::int32_t mode = -1;
};

// What a draw context holds that layers must give back.
struct ContextState {
    std::int32_t mode;
    render::Shader* shader;
    render::Color color;
    float tint;
    math::Transform3D* transform;
    render::Font* font;
    std::int32_t blend;

    // The braces fill the fields by position, so this list must follow the declaration order
    // above. Mode and blend share a type, and swapping them would still compile.
    static ContextState Of(const Graphics& g) {
        return {g.mShaderMode, g.mShader, g.mColor, g.mTint, g.mTransform, g.mFont, g.mState.blendMode};
    }
    // Uses EXPECT so that one run reports every field that differs. Shader, transform and font are
    // compared by address, which means the very same object must be back in place.
    void ExpectSame(const ContextState& o, const std::string& what) const {
        EXPECT_EQ(mode, o.mode) << what;
        EXPECT_EQ(shader, o.shader) << what;
        // Colours are compared in packed form, so differences too small to change a packed channel
        // are not noticed.
        EXPECT_EQ(color.ToARGB(), o.color.ToARGB()) << what;
        EXPECT_EQ(tint, o.tint) << what;
        EXPECT_EQ(transform, o.transform) << what;
        EXPECT_EQ(font, o.font) << what;
        EXPECT_EQ(blend, o.blend) << what;
    }
};

class LayerKindsTest : public rendertest::GraphicsTestBase {
protected:
    // The render and the loader are set before Parse, because the font description names a page
    // that has to be loaded through them.
    LayerKindsTest() : loader(&render) {
        font.SetRender(&render);
        font.SetPageLoader(&loader);
        // The size of the array includes the closing zero of the string literal, which is not part
        // of the XML, hence the minus one.
        base::MemoryStream stream(kFont, sizeof(kFont) - 1);
        EXPECT_EQ(font.Parse(&stream), RESULT_OK);
    }

    // Puts a recognisable state on the context before the layers draw.
    void Prepare(Graphics& g) {
        // None of these values matches what the tests give their layers, so a layer that forgets
        // to restore one, or that draws with the context's colour in place of its own, shows up in
        // the comparison.
        g.mColor = render::Color(0.1f, 0.2f, 0.3f, 0.4f);
        g.mTint = 0.7f;
        g.mTransform = &world;
        g.mFont = &font;
    }

    // Members are destroyed in reverse order, so fontRef goes before the font it points to, and
    // the font goes before the loader it was given.
    PageLoader loader;
    render::BMFont font;
    // Uncounted: the test owns the font.
    TextLayer::FontRef fontRef{&font};
    math::Transform3D world;
};

TEST_F(LayerKindsTest, AnImageLayerDrawsAlignedWithItsAppearanceAndGivesTheContextBack) {
    auto image = MakeImage("img", 10, 10);
    Layer root;
    ImageLayer layer;
    root.AddChild(&layer);
    root.mAlpha = 0.5f;
    // Passing false leaves the handle with the test, which must keep it alive for as long as the
    // layer may draw it.
    layer.SetImage(image.get(), false);
    layer.mAlignX = ImageLayer::ALIGN_CENTER;
    layer.mAlignY = ImageLayer::ALIGN_CENTER;
    layer.mColor = render::Color(1, 0, 0, 0.2f);  // its alpha is not drawn
    layer.SetPosition({100, 100, 0});
    FrameResult f = Frame([&](Graphics& g) {
        Prepare(g);
        const ContextState before = ContextState::Of(g);
        EXPECT_EQ(root.Draw(&g), RESULT_OK);
        ContextState::Of(g).ExpectSame(before, "after the image");
    });
    ASSERT_EQ(f.sprites.size(), 4u);
    // The centred 10 x 10 image runs from 95 to 105, and its vertices come out half a pixel lower:
    // 100 - 5 - 0.5 = 94.5, and 100 + 5 - 0.5 = 104.5 for the opposite corner.
    EXPECT_EQ(f.sprites[0].x, 94.5f);
    EXPECT_EQ(f.sprites[0].y, 94.5f);
    EXPECT_EQ(f.sprites[2].x, 104.5f);
    EXPECT_EQ(f.sprites[2].y, 104.5f);
    // The alpha byte comes from the root's 0.5, as 0.5 * 255 = 127.5 is cut to 127, or 0x7F. Had
    // the colour's own 0.2 or the context's 0.4 taken part, the byte would be smaller.
    EXPECT_EQ(f.sprites[0].diffuse, 0x7FFF0000u);
    EXPECT_THAT(f.Draws(), ElementsAre("DrawIndexed 3 2 0 2 0 4"));
}

TEST_F(LayerKindsTest, TintedAndAdditiveLayers) {
    struct Case {
        const char* name;
        std::uint8_t tinted;
        float tint;
        std::uint8_t additive;
        const char* shader;
        std::uint32_t specular;
        // Left empty when no exact sequence is expected; such a case only requires that "Blend 2"
        // is absent.
        std::vector<std::string> blends;  // of the layer's draw and a plain draw after it
    };
    const Case cases[] = {
        {"plain", 0, 0.0f, 0, "Upload Mult.Tex", 0x000000FFu, {}},
        {"tinted", 1, 1.0f, 0, "Upload Tint.Tex", 0x0000FF00u, {}},
        {"additive", 0, 0.0f, 1, "Upload Mult.Tex", 0x000000FFu, {"Blend 2", "Blend 1"}},
    };
    for (const Case& c : cases) {
        auto image = MakeImage("img", 4, 4);
        ImageLayer layer;
        layer.SetImage(image.get(), false);
        layer.mColor = render::Color(1, 0, 0, 1);
        layer.mTinted = c.tinted;
        layer.mTint = c.tint;
        layer.mAdditive = c.additive;
        FrameResult f = Frame([&](Graphics& g) {
            const ContextState before = ContextState::Of(g);
            EXPECT_EQ(layer.Draw(&g), RESULT_OK);
            ContextState::Of(g).ExpectSame(before, c.name);
            // A later draw of the frame goes out with the context's own state.
            g.DrawImage(image.get());
        });
        // Four vertices belong to the layer and four to the plain draw after it, so index 0 looks
        // at the layer and index 4 at the plain image, which must be white again and not red.
        ASSERT_EQ(f.sprites.size(), 8u) << c.name;
        EXPECT_EQ(f.sprites[0].diffuse, 0xFFFF0000u) << c.name;
        EXPECT_EQ(f.sprites[0].specular, c.specular) << c.name;
        EXPECT_EQ(f.sprites[4].diffuse, 0xFFFFFFFFu) << c.name;
        EXPECT_THAT(f.log, Contains(HasSubstr(c.shader))) << c.name;
        std::vector<std::string> blends;
        for (const std::string& line : f.log) {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a prefix test that skips lines merely containing the word.
            if (line.rfind("Blend", 0) == 0) {
                blends.push_back(line);
            }
        }
        // The additive case compares the whole sequence: the switch for the layer, then the switch
        // back for the plain draw. Any further blend change in the frame would fail it.
        if (!c.blends.empty()) {
            EXPECT_EQ(blends, c.blends) << c.name;
        } else {
            EXPECT_THAT(blends, Not(Contains("Blend 2"))) << c.name;
        }
    }
}

// With SHADER_NONE there is no mode from which to restore the shader, so the layer has to put back
// the pointer itself. If that pointer was null, the context ends up with the multiply shader and
// not with null again.
TEST_F(LayerKindsTest, AContextWithoutAShaderModeGetsItsShaderBack) {
    struct Case {
        const char* name;
        render::Shader* saved;
        render::Shader* after;
    };
    const Case cases[] = {
        {"a saved shader", shaders.tint, shaders.tint},
        {"no shader: the multiply shader", nullptr, shaders.mult},
    };
    for (const Case& c : cases) {
        auto image = MakeImage("img", 4, 4);
        ImageLayer layer;
        layer.SetImage(image.get(), false);
        layer.mTinted = 1;
        // The checks sit inside the lambda because the context is examined right after the layer's
        // draw; the frame result is not needed.
        Frame([&](Graphics& g) {
            g.mShaderMode = Graphics::SHADER_NONE;
            g.mShader = c.saved;
            EXPECT_EQ(layer.Draw(&g), RESULT_OK);
            EXPECT_EQ(g.mShaderMode, Graphics::SHADER_NONE) << c.name;
            EXPECT_EQ(g.mShader, c.after) << c.name;
        });
    }
}

// The alignment decides where the 10 x 6 box lies around the layer's origin: 0 starts there, 1
// ends there and 2 straddles it, giving -5 to 5 across and -3 to 3 down. In the last case x keeps
// the inverted limits of an unset box while y is still computed, so the two axes are handled
// independently.
TEST_F(LayerKindsTest, ImageLocalBoxesFollowTheAlignment) {
    struct Case {
        std::int32_t x, y;
        Point3 min, max;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 0}, {10, 6, 0}},
        {1, 1, {-10, -6, 0}, {0, 0, 0}},
        {2, 2, {-5, -3, 0}, {5, 3, 0}},
        {7, 0, {FLT_MAX, 0, 0}, {-FLT_MAX, 6, 0}},  // an unknown alignment leaves its axis alone
    };
    for (const Case& c : cases) {
        auto image = MakeImage("img", 10, 6);
        ImageLayer layer;
        layer.SetImage(image.get(), false);
        layer.mAlignX = c.x;
        layer.mAlignY = c.y;
        EXPECT_TRUE(layer.UpdateBounds());
        const math::BoundingBox& box = layer.GetLocalBox();
        EXPECT_EQ(box.min.x, c.min.x) << c.x;
        EXPECT_EQ(box.min.y, c.min.y) << c.y;
        EXPECT_EQ(box.max.x, c.max.x) << c.x;
        EXPECT_EQ(box.max.y, c.max.y) << c.y;
    }
}

// Answers every call with 0 and remembers which layer was hit.
class Catcher : public layer::HitTestListener {
public:
    // The hit layer is read from the inherited mHitLayer, as the call itself passes only the point
    // and a number. The stored pointers are borrowed and hold only while the layers exist.
    ZMResultEnum OnLayerMouseDown(Point3&, std::int32_t) override {
        hits.push_back(mHitLayer);
        return RESULT_OK;
    }
    std::vector<Layer*> hits;
};

TEST_F(LayerKindsTest, ImageLayersAreHitOnlyOnSolidPixelsOfTheirAtlas) {
    // A 10 x 10 image at (16, 32) in a 64 x 64 atlas, centred at (100, 100). Its
    // pixel (1, 0) is transparent; the atlas's own pixel (1, 0) is solid, so a hit
    // there would show a missing atlas offset.
    auto* atlas = new MaskTexture(&render, 64, 64);
    // The raw pointer is kept alongside the fixture's list because the test still fills the mask
    // and later reads asked.
    textures.emplace_back(atlas);
    for (int y = 32; y < 42; ++y) {
        for (int x = 16; x < 26; ++x) {
            if (!(x == 17 && y == 32)) {
                atlas->Solid(x, y);
            }
        }
    }
    atlas->Solid(1, 0);
    rendertest::FakeImageResource resource(atlas, 10, 10);
    resource.atlas = true;
    // These fractions are exact in binary, so multiplying back by 64 gives exactly 16 and 32 with
    // no rounding. Pixel (1, 0) of the image is therefore atlas pixel (17, 32).
    resource.uOrigin = 16.0f / 64.0f;
    resource.vOrigin = 32.0f / 64.0f;
    resource.uSpan = 10.0f / 64.0f;
    resource.vSpan = 10.0f / 64.0f;
    render::ImageHandle handle;
    ASSERT_EQ(handle.Bind(&resource), RESULT_OK);

    struct Case {
        Point3 point;
        bool image;
    };
    // A centred point maps to a pixel by adding half the size and another 0.5, then cutting: 104.4
    // gives 4.4 + 5 + 0.5 = 9.9, so pixel 9. By the same sum 94.9 gives 0.4, which is pixel 0 and
    // solid, so that point has to be refused by the box and not by the mask.
    const Case cases[] = {
        {{95, 95, 0}, true},          // pixel (0, 0), the box's top-left corner
        {{96, 95, 0}, false},         // pixel (1, 0): transparent, the layer below takes it
        {{104.4f, 104.4f, 0}, true},  // pixel (9, 9)
        {{105, 100, 0}, false},       // the right edge
        {{94.9f, 100, 0}, false},     // left of the box
        {{100, 105, 0}, false},       // the bottom edge
    };
    for (const Case& c : cases) {
        Catcher catcher;
        Layer root;
        RectHitLayer under;
        under.EnableLocalBounds();
        under.mWidth = 200;
        under.mHeight = 200;
        ImageLayer image;
        image.SetImage(&handle, false);
        image.mAlignX = ImageLayer::ALIGN_CENTER;
        image.mAlignY = ImageLayer::ALIGN_CENTER;
        image.SetPosition({100, 100, 0});
        // The order of adding matters. The image comes second and so lies above the rectangle and
        // is asked first; the other way round, the larger rectangle would take the presses meant
        // for the image.
        root.AddChild(&under);
        root.AddChild(&image);
        under.SetListener(&catcher);
        image.SetListener(&catcher);
        bool handled = false;
        EXPECT_EQ(root.HitTest(c.point, layer::OnMouseDown(1), &handled), RESULT_OK);
        // Exactly one layer may take the press. This is an ASSERT because the next check reads the
        // first entry, which an empty list does not have.
        ASSERT_EQ(catcher.hits.size(), 1u);
        // The cast gives both branches a common type, since pointers to two sibling classes cannot
        // be mixed in one conditional expression.
        EXPECT_EQ(catcher.hits[0], c.image ? static_cast<Layer*>(&image) : &under)
            << c.point.x << "," << c.point.y;
    }
    // The atlas is shared by all the cases, so asked now covers the whole table. The first check
    // shows that image pixel (1, 0) was not looked up without its offset, the second that it was
    // looked up with it.
    EXPECT_THAT(atlas->asked, Not(Contains(std::make_pair(1, 0))));
    EXPECT_THAT(atlas->asked, Contains(std::make_pair(17, 32)));
}

TEST_F(LayerKindsTest, AnImageOfItsOwnTextureTestsItsPixelsDirectly) {
    struct Case {
        Point3 point;
        std::int32_t alignX;
        bool hit;
    };
    // A 4 x 4 texture with only pixel (2, 1) solid, its layer at the origin.
    const Case cases[] = {
        {{2.2f, 1.4f, 0}, ImageLayer::ALIGN_LEFT, true},
        {{1.4f, 1.4f, 0}, ImageLayer::ALIGN_LEFT, false},
        {{-1.8f, 1.0f, 0}, ImageLayer::ALIGN_RIGHT, true},  // -1.8 + 4 + 0.5 -> pixel 2
        {{0.0f, 1.0f, 0}, ImageLayer::ALIGN_CENTER, true},
    };
    for (const Case& c : cases) {
        auto* texture = new MaskTexture(&render, 4, 4);
        texture->Solid(2, 1);
        // Declared before the layer so that it is destroyed after it, as the layer only borrows
        // the handle.
        render::ImageHandle handle;
        handle.BindOwnedTexture(texture);
        ImageLayer image;
        image.SetImage(&handle, false);
        image.mAlignX = c.alignX;
        EXPECT_EQ(image.HitTestPoint(c.point), c.hit) << c.point.x << " align " << c.alignX;
    }
    // A layer without an image has no pixels to ask and must simply report a miss.
    ImageLayer empty;
    EXPECT_FALSE(empty.HitTestPoint({0, 0, 0}));
}

TEST_F(LayerKindsTest, AnOwnedImageDiesWithItsLayerOrWhenReplaced) {
    auto* first = new render::ImageHandle();
    auto* second = new render::ImageHandle();
    // The resource lives outside the inner block so that its reference count can still be read
    // after the layer has gone. Each bound handle counts for one, which makes the count a witness
    // of which handles were deleted.
    rendertest::FakeImageResource resource(MakeTexture("t", 4, 4), 4, 4);
    ASSERT_EQ(first->Bind(&resource), RESULT_OK);
    ASSERT_EQ(second->Bind(&resource), RESULT_OK);
    {
        ImageLayer layer;
        layer.SetImage(first, true);
        EXPECT_EQ(resource.refs, 2);
        // Replacing an owned image deletes the first handle at once, dropping the count from 2 to
        // 1. The pointer first must not be used from here on.
        layer.SetImage(second, true);
        EXPECT_EQ(resource.refs, 1);
    }
    EXPECT_EQ(resource.refs, 0);
}

TEST_F(LayerKindsTest, ATextLayerDrawsWhereADirectTextDrawWould) {
    TextLayer text(fontRef, u"ab");
    text.mAnchorX = TextLayer::ANCHOR_CENTER;
    text.mAnchorY = TextLayer::ANCHOR_CENTER;
    text.mColor = render::Color(0, 1, 0, 1);
    text.SetPosition({50, 60, 0});
    FrameResult layerFrame = Frame([&](Graphics& g) {
        Prepare(g);
        // Transform and font are cleared so that the layer has to supply its own, and the
        // comparison afterwards shows that it puts the null pointers back.
        g.mTransform = nullptr;
        g.mFont = nullptr;
        const ContextState before = ContextState::Of(g);
        EXPECT_EQ(text.Draw(&g), RESULT_OK);
        ContextState::Of(g).ExpectSame(before, "after the text");
    });
    // Builds the reference by hand, with the layer's colour, anchors and position passed straight
    // to DrawText. Comparing the two frames avoids writing down glyph coordinates that would
    // change with the font.
    FrameResult direct = Frame([&](Graphics& g) {
        g.mFont = &font;
        g.mColor = render::Color(0, 1, 0, 1);
        const base::WString ab = u"ab";
        auto param = g.DrawText(ab);
        param->SetAnchor(2, 2);
        param->Layout().fitWidthToText = 0;
        param.Translate({50, 60});
    });
    // Two letters of four vertices each. The sizes are asserted first because the loop indexes
    // both lists up to 7.
    ASSERT_EQ(layerFrame.sprites.size(), 8u);
    ASSERT_EQ(direct.sprites.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(layerFrame.sprites[i].x, direct.sprites[i].x) << i;
        EXPECT_EQ(layerFrame.sprites[i].y, direct.sprites[i].y) << i;
        EXPECT_EQ(layerFrame.sprites[i].diffuse, direct.sprites[i].diffuse) << i;
    }
}

TEST_F(LayerKindsTest, TextBoxesAndPixelSnapping) {
    TextLayer text(fontRef, u"ab");
    text.mAnchorX = TextLayer::ANCHOR_CENTER;
    text.mAnchorY = TextLayer::ANCHOR_CENTER;
    // The first constructor leaves the box marked valid until the caller says.
    EXPECT_TRUE(text.IsLocalBoundsValid());
    // Needed because UpdateBounds is meant to measure here, and a box still marked valid gives it
    // no reason to.
    text.InvalidateLocalBounds();
    EXPECT_TRUE(text.UpdateBounds());
    const math::BoundingBox& box = text.GetLocalBox();
    // Each letter advances 10, so "ab" is 20 wide and runs from -10 to 10 around a centred anchor.
    // The height is the line height of 16, not the 12 of the glyph quads.
    EXPECT_EQ(box.min.x, -10.0f);  // 20 wide
    EXPECT_EQ(box.max.x, 10.0f);
    EXPECT_EQ(box.min.y, -8.0f);  // one line of 16
    EXPECT_EQ(box.max.y, 8.0f);

    TextLayer odd(fontRef, u"a");
    odd.mAnchorX = TextLayer::ANCHOR_CENTER;
    odd.mAnchorY = TextLayer::ANCHOR_BASELINE;
    odd.SetPosition({10.3f, 20.7f, 0});
    // The anchor offsets are whole here, -5 across for a 10 wide letter and -12 down for the
    // baseline, so the corner lands on whole pixels once the position has become (10, 20).
    odd.SnapToPixel();
    odd.InvalidateLocalBounds();
    odd.UpdateBounds();
    const float left = odd.GetPosition().x + odd.GetLocalBox().min.x;
    const float top = odd.GetPosition().y + odd.GetLocalBox().min.y;
    EXPECT_EQ(left, std::floor(left));
    EXPECT_EQ(top, std::floor(top));
    EXPECT_EQ(left, 5.0f);  // floor(10.3 - 5)
    EXPECT_EQ(top, 8.0f);   // floor(20.7 - 12)

    // The wrapping constructor measures at the next refresh, as wide as it may wrap.
    TextLayer wrapped(fontRef, u"ab", 100.0f, 0.0f, render::TextLayout::ALIGN_LEFT, true);
    EXPECT_FALSE(wrapped.IsLocalBoundsValid());
    EXPECT_TRUE(wrapped.UpdateBounds());
    // The box takes the wrap width of 100 although the text itself needs only 20.
    EXPECT_EQ(wrapped.GetLocalBox().max.x, 100.0f);
}

TEST_F(LayerKindsTest, ATextWithoutFontOrTextDrawsNothing) {
    struct Case {
        const char* name;
        TextLayer::FontRef font;
        base::WString text;
    };
    const Case cases[] = {{"no font", TextLayer::FontRef(), u"ab"}, {"no text", fontRef, u""}};
    for (const Case& c : cases) {
        TextLayer text(c.font, c.text, 0.0f, 0.0f, 0, true);
        FrameResult f = Frame([&](Graphics& g) { EXPECT_EQ(text.Draw(&g), RESULT_OK); });
        EXPECT_TRUE(f.sprites.empty()) << c.name;
        EXPECT_TRUE(text.UpdateBounds());
        // The box keeps its unset limit although UpdateBounds reports success, so a true result
        // does not mean that there is something to measure.
        EXPECT_EQ(text.GetLocalBox().min.x, FLT_MAX) << c.name;
        text.SnapToPixel();
        EXPECT_EQ(text.GetPosition().x, 0.0f) << c.name;
    }
}

TEST_F(LayerKindsTest, AParticlesLayerDrawsItsEmitterWithAlphaBlendingAndIsNeverHit) {
    bool deleted = false;
    // The layer takes ownership through the true below, so this pointer may be read only inside
    // the inner block.
    auto* emitter = new FakeEmitter(&deleted);
    {
        Layer root;
        ParticlesLayer particles(emitter, true);
        root.AddChild(&particles);
        root.mAlpha = 0.5f;
        particles.mAdditive = 1;
        particles.SetPosition({30, 40, 0});
        Frame([&](Graphics& g) {
            Prepare(g);
            const ContextState before = ContextState::Of(g);
            EXPECT_EQ(root.Draw(&g), RESULT_OK);
            ContextState::Of(g).ExpectSame(before, "after the particles");
        });
        EXPECT_EQ(emitter->draws, 1);
        // Additive is set on the layer, yet the emitter must find the alpha blend mode in the
        // context.
        EXPECT_EQ(emitter->blend, render::BLEND_ALPHA);
        // This is the root's alpha, passed down to the child; the 0.4 that Prepare put on the
        // context must not reach the emitter.
        EXPECT_FLOAT_EQ(emitter->alpha, 0.5f);
        EXPECT_EQ(emitter->transform, &particles.GetTransform());
        EXPECT_EQ(emitter->mode, Graphics::SHADER_MULTIPLY);

        Catcher catcher;
        particles.SetListener(&catcher);
        root.SetListener(&catcher);
        // Starts as true so that the check below proves HitTest cleared it and did not just leave
        // it alone.
        bool handled = true;
        // The press lands exactly on the layer's position and both layers have a listener, so the
        // miss cannot be blamed on a wrong point or on nobody listening.
        EXPECT_EQ(root.HitTest(Point3{30, 40, 0}, layer::OnMouseDown(1), &handled), RESULT_OK);
        EXPECT_FALSE(handled);
        EXPECT_TRUE(catcher.hits.empty());
        EXPECT_FALSE(deleted);
    }
    EXPECT_TRUE(deleted);

    // Without an emitter, drawing still succeeds and sends nothing out.
    ParticlesLayer none;
    FrameResult f = Frame([&](Graphics& g) { EXPECT_EQ(none.Draw(&g), RESULT_OK); });
    EXPECT_TRUE(f.Draws().empty());
}

TEST_F(LayerKindsTest, ARectangleLayerDrawsNothing) {
    RectHitLayer rect;
    // The rectangle is given real bounds and a size, so the empty frame comes from the kind of
    // layer and not from a zero area. Its use is to catch presses, as in the atlas test.
    rect.EnableLocalBounds();
    rect.mWidth = 1024;
    rect.mHeight = 768;
    FrameResult f = Frame([&](Graphics& g) { EXPECT_EQ(rect.Draw(&g), RESULT_OK); });
    EXPECT_TRUE(f.sprites.empty());
    EXPECT_TRUE(f.Draws().empty());
}

}  // namespace
