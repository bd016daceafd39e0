/*
 * Draws images, text, custom vertices and particles through Graphics inside a recorded frame, then
 * checks the vertices and device calls that come out. A draw call returns a pending parameter: the
 * arrow sets options on it, Translate, Scale and Transform convert it and take over the pending
 * state, and the object left pending submits when it is destroyed, normally at the semicolon.
 * Vertices pass through the draw's own transform, then the world transform, then a half-pixel
 * shift. A fake font and a fake emitter push one known vertex through TransformVertices, which
 * shows those steps without real glyphs or particles.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Core/Render/BoundingBox.h"
#include "Core/Render/DrawQuad.h"
#include "Core/Render/Font.h"
#include "Core/Render/ParticleDrawSource.h"
#include "Core/Render/Point2.h"
#include "Core/Render/Transform3D.h"
#include "Tests/Core/Render/GraphicsFixture.h"

namespace {

using render::Graphics;
using rendertest::FrameResult;
using ::testing::ElementsAre;

struct XY {
    float x, y;
};

// Positions of the frame's 2D vertices.
std::vector<XY> Positions(const FrameResult& f) {
    std::vector<XY> out;
    for (const auto& v : f.sprites) {
        out.push_back({v.x, v.y});
    }
    return out;
}

// Compares floats exactly. The expected positions are whole numbers and halves, which binary
// floats represent without error.
MATCHER_P2(At, x, y, "") { return arg.x == x && arg.y == y; }

class DrawParamTest : public rendertest::GraphicsTestBase {
protected:
    // The 20 x 10 size is built into the expected corners of the tests that draw the whole image.
    DrawParamTest() { image = MakeImage("Img", 20, 10); }
    std::unique_ptr<render::ImageHandle> image;
};

TEST_F(DrawParamTest, AnchorsPlaceTheQuadAroundTheOriginThenHalfPixel) {
    // The fields a and b are the expected top-left and bottom-right corners. For anchor 1 on a
    // width of 10, the left edge is 0 - 10 - 0.5 = -10.5; for anchor 2 it is 0 - 5 - 0.5 = -5.5.
    struct Case {
        int ax, ay;
        XY a, b;
    };
    // Source 10 x 6: anchors 0 left/top, 1 right/bottom, 2 centre.
    const Case cases[] = {
        {0, 0, {-0.5f, -0.5f}, {9.5f, 5.5f}}, {1, 1, {-10.5f, -6.5f}, {-0.5f, -0.5f}},
        {2, 2, {-5.5f, -3.5f}, {4.5f, 2.5f}}, {2, 0, {-5.5f, -0.5f}, {4.5f, 5.5f}},
        {7, 7, {-0.5f, -0.5f}, {9.5f, 5.5f}},  // unknown anchors behave as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay);
        FrameResult f = Frame([&](Graphics& g) {
            // SetAnchor still takes effect because the temporary it changes lives until the end of
            // the statement and submits there.
            g.DrawImageRect(image.get(), math::Rect(2, 2, 10, 6))->SetAnchor(c.ax, c.ay);
        });
        ASSERT_EQ(f.sprites.size(), 4u);
        // Vertices run top-left, top-right, bottom-right, bottom-left. Other tests rely on this
        // order when they take vertices 0 and 2 as opposite corners.
        EXPECT_THAT(Positions(f),
                    ElementsAre(At(c.a.x, c.a.y), At(c.b.x, c.a.y), At(c.b.x, c.b.y), At(c.a.x, c.b.y)));
        EXPECT_EQ(f.sprites[0].z, 0.0f);
        EXPECT_EQ(f.sprites[0].w, 1.0f);
    }
}

TEST_F(DrawParamTest, TextureCoordinatesFlipsAndAtlasMapping) {
    // The image is the 32 x 16 part at (64, 32) of a 256 x 128 atlas.
    render::Texture* atlas = MakeTexture("Atlas", 256, 128);
    rendertest::FakeImageResource resource(atlas, 32, 16);
    resource.atlas = true;
    // The origin is 64 / 256 and 32 / 128, both 0.25. The span is 32 / 256 and 16 / 128, both
    // 0.125.
    resource.uOrigin = 0.25f;
    resource.vOrigin = 0.25f;
    resource.uSpan = 0.125f;
    resource.vSpan = 0.125f;
    render::ImageHandle sub;
    ASSERT_EQ(sub.Bind(&resource), RESULT_OK);
    EXPECT_EQ(sub.GetAtlasX(), 64);
    EXPECT_EQ(sub.GetAtlasY(), 32);
    EXPECT_EQ(sub.GetUScale(), 1.0f);

    struct Case {
        bool fx, fy;
        float u0, v0, u1, v1;  // of vertex 0 and vertex 2
    };
    // Source (8, 4, 16, 8) of the 32 x 16 image: u 0.25..0.75, v 0.25..0.75 in image
    // space, then into the atlas rectangle.
    const float ua = 0.25f + 0.25f * 0.125f, ub = 0.25f + 0.75f * 0.125f;
    // The low edge is 0.28125, which is texel 64 + 8 = 72 of 256, and the high edge is 0.34375,
    // texel 88.
    const float va = 0.25f + 0.25f * 0.125f, vb = 0.25f + 0.75f * 0.125f;
    // A flip exchanges the texture coordinates of opposite edges and leaves the positions alone,
    // so the same four numbers serve all the cases.
    const Case cases[] = {
        {false, false, ua, va, ub, vb},
        {true, false, ub, va, ua, vb},
        {false, true, ua, vb, ub, va},
        {true, true, ub, vb, ua, va},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fx << c.fy);
        FrameResult f =
            Frame([&](Graphics& g) { g.DrawImageRect(&sub, math::Rect(8, 4, 16, 8))->SetFlip(c.fx, c.fy); });
        ASSERT_EQ(f.sprites.size(), 4u);
        EXPECT_FLOAT_EQ(f.sprites[0].u, c.u0);
        EXPECT_FLOAT_EQ(f.sprites[0].v, c.v0);
        EXPECT_FLOAT_EQ(f.sprites[2].u, c.u1);
        EXPECT_FLOAT_EQ(f.sprites[2].v, c.v1);
        // Vertex 1 shares its right edge with vertex 2, and vertex 3 shares its bottom edge with
        // vertex 2.
        EXPECT_FLOAT_EQ(f.sprites[1].u, c.u1);
        EXPECT_FLOAT_EQ(f.sprites[3].v, c.v1);
    }
    // Reset gives back the reference taken by Bind, so the count can be checked while the resource
    // still exists.
    sub.Reset();
    EXPECT_EQ(resource.refs, 0);
}

TEST_F(DrawParamTest, ColourAndTintBytes) {
    struct Case {
        render::Color color;
        float tint;
        std::uint32_t diffuse, specular;
    };
    // Channels are scaled by 255 and truncated, then packed as alpha, red, green, blue: 0.5 gives
    // 127 (0x7F) and 0.25 gives 63 (0x3F). In specular the second-lowest byte is the tint and the
    // lowest is 255 minus it, so a tint of 0.5 yields 0x7F and 0x80.
    const Case cases[] = {
        {{1, 1, 1, 1}, 0.0f, 0xFFFFFFFFu, 0x000000FFu},
        {{1, 0.5f, 0, 0.25f}, 1.0f, 0x3FFF7F00u, 0x0000FF00u},
        {{0, 0, 1, 1}, 0.5f, 0xFF0000FFu, 0x00007F80u},
    };
    for (const Case& c : cases) {
        FrameResult f = Frame([&](Graphics& g) {
            g.mColor = c.color;
            g.mTint = c.tint;
            g.DrawImage(image.get());
        });
        ASSERT_EQ(f.sprites.size(), 4u);
        for (const auto& v : f.sprites) {
            EXPECT_EQ(v.diffuse, c.diffuse);
            EXPECT_EQ(v.specular, c.specular);
        }
    }
}

TEST_F(DrawParamTest, TranslatedScaledAndTransformedImages) {
    // The lambdas capture nothing, so they convert to plain function pointers and can sit in the
    // table.
    struct Case {
        const char* name;
        void (*draw)(Graphics&, const render::ImageHandle*);
        XY a, b;
    };
    // The 20 x 10 image.
    const Case cases[] = {
        {"translate",
         [](Graphics& g, const render::ImageHandle* i) {
             g.DrawImage(i).Translate({100, 50});
         },
         {99.5f, 49.5f},
         {119.5f, 59.5f}},
        {"scale",
         [](Graphics& g, const render::ImageHandle* i) { g.DrawImage(i).Scale(2.0f); },
         {-0.5f, -0.5f},
         {39.5f, 19.5f}},
        {"scale xy",
         [](Graphics& g, const render::ImageHandle* i) {
             g.DrawImage(i).Scale(math::Point2{3, 0.5f});
         },
         {-0.5f, -0.5f},
         {59.5f, 4.5f}},
        // The scale of a translated draw scales its offset too.
        {"translate then scale",
         [](Graphics& g, const render::ImageHandle* i) {
             // The offset (10, 20) doubles to (20, 40) and the size to 40 x 20, giving corners
             // (20, 40) and (60, 60) before the half pixel.
             g.DrawImage(i).Translate({10, 20}).Scale(2.0f);
         },
         {19.5f, 39.5f},
         {59.5f, 59.5f}},
        {"transform",
         [](Graphics& g, const render::ImageHandle* i) {
             math::Transform2D t;
             // Calls on the transform apply in the order written. Corner (20, 10) is halved to
             // (10, 5), then moved to (17, 14). With the calls swapped, the translation would be
             // halved as well.
             t.Scale(0.5f, 0.5f);
             t.Translate(7, 9);
             g.DrawImage(i).Transform(t);
         },
         {6.5f, 8.5f},
         {16.5f, 13.5f}},
        {"to rect of its own size",
         [](Graphics& g, const render::ImageHandle* i) { g.DrawImageToRect(i, math::Rect(30, 40, 20, 10)); },
         {29.5f, 39.5f},
         {49.5f, 49.5f}},
        {"to rect",
         [](Graphics& g, const render::ImageHandle* i) { g.DrawImageToRect(i, math::Rect(30, 40, 40, 5)); },
         {29.5f, 39.5f},
         {69.5f, 44.5f}},
        {"rect to rect",
         [](Graphics& g, const render::ImageHandle* i) {
             // The 10 x 10 source is stretched to 30 x 20 at (1, 2), so the far corner is (31, 22)
             // less half a pixel.
             g.DrawImageRectToRect(i, math::Rect(0, 0, 10, 10), math::Rect(1, 2, 30, 20));
         },
         {0.5f, 1.5f},
         {30.5f, 21.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameResult f = Frame([&](Graphics& g) { c.draw(g, image.get()); });
        ASSERT_EQ(f.sprites.size(), 4u);
        EXPECT_THAT(Positions(f),
                    ElementsAre(At(c.a.x, c.a.y), At(c.b.x, c.a.y), At(c.b.x, c.b.y), At(c.a.x, c.b.y)));
        EXPECT_EQ(f.Draws().size(), 1u);
    }
}

TEST_F(DrawParamTest, WorldTransformAppliesAfterTheDrawsOwnAndBeforeTheHalfPixel) {
    math::Transform3D world;
    world.Scale(2, 2, 1);
    world.Translate(math::Point3{100, 0, 0});
    FrameResult f = Frame([&](Graphics& g) {
        g.mTransform = &world;
        // The far corner (25, 15) doubles to (50, 30), moves to (150, 30) and ends at (149.5,
        // 29.5). A half pixel taken before the world transform would have been doubled to a whole
        // one.
        g.DrawImage(image.get()).Translate({5, 5});
        // Clearing the pointer here cannot affect the draw, which was submitted at the end of the
        // statement above.
        g.mTransform = nullptr;
    });
    ASSERT_EQ(f.sprites.size(), 4u);
    // (5, 5) scaled to (10, 10), moved to (110, 10), then the half pixel.
    EXPECT_THAT(Positions(f)[0], At(109.5f, 9.5f));
    EXPECT_THAT(Positions(f)[2], At(149.5f, 29.5f));
}

TEST_F(DrawParamTest, EachPendingDrawSubmitsExactlyOnce) {
    struct Case {
        const char* name;
        void (*draw)(Graphics&, const render::ImageHandle*);
        std::size_t quads;
        XY first;  // vertex 0 of the last quad
    };
    const Case cases[] = {
        {"plain statement",
         [](Graphics& g, const render::ImageHandle* i) { g.DrawImage(i); },
         1,
         {-0.5f, -0.5f}},
        {"converted twice draws with the last transform",
         [](Graphics& g, const render::ImageHandle* i) {
             // Each conversion takes over the pending state, so the two intermediate objects draw
             // nothing. The offset 10 is tripled to 30, hence 29.5.
             g.DrawImage(i).Translate({10, 0}).Scale(3.0f);
         },
         1,
         {29.5f, -0.5f}},
        {"source of a conversion kept alive draws nothing",
         [](Graphics& g, const render::ImageHandle* i) {
             auto source = g.DrawImage(i);
             { auto moved = source.Translate({4, 4}); }
             // The converted object has submitted at the inner closing brace. The source gave up
             // its pending state at the conversion and must not draw again when it is destroyed.
             EXPECT_FALSE(source.IsPending());
         },
         1,
         {3.5f, 3.5f}},
        {"a moved parameter draws once",
         [](Graphics& g, const render::ImageHandle* i) {
             // The pending state passes from a to b to c. Locals are destroyed in reverse order,
             // so c submits first, and b and a are then idle.
             auto a = g.DrawImage(i);
             auto b = std::move(a);
             auto c = std::move(b);
         },
         1,
         {-0.5f, -0.5f}},
        {"an idle source converted again draws nothing more",
         [](Graphics& g, const render::ImageHandle* i) {
             auto source = g.DrawImage(i);
             auto first = source.Translate({1, 1});
             // The first conversion already took the draw, so this one starts from an idle source
             // and is idle too. The single quad is therefore at (1, 1), not (2, 2).
             auto second = source.Translate({2, 2});
             EXPECT_FALSE(second.IsPending());
         },
         1,
         {0.5f, 0.5f}},
        {"a moved transformed parameter",
         [](Graphics& g, const render::ImageHandle* i) {
             auto t = g.DrawImage(i).Scale(2.0f);
             auto u = std::move(t);
         },
         1,
         {-0.5f, -0.5f}},
        {"two statements",
         [](Graphics& g, const render::ImageHandle* i) {
             g.DrawImage(i);
             g.DrawImage(i).Translate({1, 0});
         },
         2,
         {0.5f, -0.5f}},
    };
    // A copy would leave two pending objects for one draw. Forbidding copies at compile time keeps
    // the rule of one submission, while moves stay possible.
    static_assert(!std::is_copy_constructible_v<render::DrawUntransformedParam<render::DrawImageParam>>);
    static_assert(!std::is_copy_constructible_v<render::DrawTranslate2DParam<render::DrawImageParam>>);
    static_assert(!std::is_copy_constructible_v<render::DrawTransform2DParam<render::DrawImageParam>>);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameResult f = Frame([&](Graphics& g) { c.draw(g, image.get()); });
        // A quad is four vertices, so a double submission would show here as 8 where 4 are
        // expected.
        ASSERT_EQ(f.sprites.size(), 4 * c.quads);
        EXPECT_THAT(Positions(f)[4 * (c.quads - 1)], At(c.first.x, c.first.y));
        // Consecutive quads of one state merge into one device draw of all of them.
        EXPECT_THAT(f.Draws(), ElementsAre("DrawIndexed 3 2 0 " + std::to_string(2 * c.quads) + " 0 " +
                                           std::to_string(4 * c.quads)));
    }
}

TEST_F(DrawParamTest, ImageDrawBindsTextureShaderBuffersAndProjection) {
    FrameResult f = Frame([&](Graphics& g) { g.DrawImage(image.get()); });
    // The superset check ignores the order of the entries and permits other entries in the log.
    EXPECT_THAT(f.log,
                testing::IsSupersetOf({"Shader Mult", "Upload Mult.Proj=1", "Upload Mult.Tex=1", "Blend 1"}));
    ASSERT_EQ(shaders.textures.size(), 1u);
    EXPECT_EQ(shaders.textures[0], image->GetRootTexture());
}

TEST_F(DrawParamTest, AnAtlasImageNeedsTextureCoordinates) {
    rendertest::FakeImageResource resource(MakeTexture("A", 64, 64), 16, 16);
    resource.atlas = true;
    render::ImageHandle sub;
    sub.Bind(&resource);
    EXPECT_EQ(resource.refs, 1);
    render::SVertexGeom quad[4] = {};
    // An atlas image must remap its coordinates into its part of the texture, and this vertex
    // format has none to remap, so the call fails. Without the atlas flag nothing needs remapping,
    // and the same vertices are accepted.
    EXPECT_EQ(sub.MapTexCoords(quad, render::SVertexGeom::GetFormat()), RESULT_FAIL);
    resource.atlas = false;
    EXPECT_EQ(sub.MapTexCoords(quad, render::SVertexGeom::GetFormat()), RESULT_OK);
    // Rebinding the same resource keeps it alive throughout.
    sub.Bind(&resource);
    // The count stays at 1, so binding the same resource again neither leaks a reference nor loses
    // one. Binding null then releases it.
    EXPECT_EQ(resource.refs, 1);
    sub.Bind(nullptr);
    EXPECT_EQ(resource.refs, 0);
}

TEST_F(DrawParamTest, AnOwnedTextureDiesWithItsHandle) {
    // Counted before the handle exists. The equal count afterwards shows that the texture left the
    // list when the handle's scope ended.
    const std::size_t before = render.GetTextures().size();
    { auto handle = MakeImage("Own", 4, 4); }
    EXPECT_EQ(render.GetTextures().size(), before);
}

TEST_F(DrawParamTest, CustomPrimitiveCountsAreDerivedFromTheType) {
    struct Case {
        render::PrimitiveType type;
        int n, expected;
    };
    // Lists divide and drop the remainder, so 5 vertices make 2 lines. A line strip gives n - 1, a
    // triangle strip or fan n - 2, and the type NONE returns the vertex count unchanged.
    const Case cases[] = {
        {render::PRIMITIVE_POINT_LIST, 5, 5},    {render::PRIMITIVE_LINE_LIST, 2, 1},
        {render::PRIMITIVE_LINE_LIST, 5, 2},     {render::PRIMITIVE_LINE_STRIP, 4, 3},
        {render::PRIMITIVE_TRIANGLE_LIST, 6, 2}, {render::PRIMITIVE_TRIANGLE_STRIP, 5, 3},
        {render::PRIMITIVE_TRIANGLE_FAN, 5, 3},  {render::PRIMITIVE_NONE, 7, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render::DrawCustomParam::DerivePrimitiveCount(c.type, c.n), c.expected)
            << c.type << " " << c.n;
    }
}

TEST_F(DrawParamTest, ACustomVertexListIsDrawnWithItsOwnTypeAndCount) {
    using CacheGeom = render::BufferDoubleCache<render::VertexBuffer<render::SVertexGeom>>;
    FrameResult f = Frame([&](Graphics& g) {
        auto* cache = static_cast<CacheGeom*>(render.GetVertexCache(render::SVertexGeom::GetFormat().index));
        render::SVertexGeom* v = nullptr;
        render::BufferAllocation<render::VertexBuffer<render::SVertexGeom>> va;
        // A failing assertion returns from the lambda alone, not from the test. The checks after
        // the frame would still run and fail for lack of a draw.
        ASSERT_EQ(cache->Allocate(5, &v, &va), RESULT_OK);
        for (int k = 0; k < 5; ++k) {
            v[k] = render::SVertexGeom{float(k), 1.0f, 3.0f, 0xFF00FF00u};
        }
        render::DrawCustomParam custom(&g);
        custom.mType = render::PRIMITIVE_TRIANGLE_FAN;
        custom.mVertices = v;
        custom.mFormat = &render::SVertexGeom::GetFormat();
        // The allocation is a range inside a vertex buffer, so the draw needs its start index as
        // well as the pointer to the vertices.
        custom.mStartVertex = static_cast<std::int32_t>(va.start);
        custom.mVertexCount = 5;
        custom.mVertexBuffer = va.buffer->GetImpl();
        custom.mShader = g.mShaderGeom;
        // Passing true makes the parameter pending, so it submits on leaving the lambda. It is
        // declared last, after its fields have been filled in.
        render::DrawUntransformedParam<render::DrawCustomParam> param(custom, true);
    });
    // No primitive count was set on the parameter. The final 3 is derived from the fan: 5 vertices
    // less 2.
    EXPECT_THAT(f.Draws(), ElementsAre("Draw 5 0 3"));
    ASSERT_EQ(f.geometry.size(), 5u);
    // Vertex 4 was written as (4, 1, 3). The half pixel moves it to (3.5, 0.5), and the same step
    // sets z to 0.
    EXPECT_EQ(f.geometry[4].x, 3.5f);
    EXPECT_EQ(f.geometry[4].y, 0.5f);
    EXPECT_EQ(f.geometry[4].z, 0.0f);
    EXPECT_THAT(f.log, testing::Contains("Shader Geom"));
}

TEST(DrawParamTranslate, APositionOfTwoComponentsIsNotMoved) {
    render::VertexFormat flat;
    flat.stride = 8;
    flat.position.components = 2;
    float xy[2] = {1, 2};
    // There is no graphics context, and false keeps the parameter from being pending, so its
    // destruction draws nothing. The transform step can be called alone.
    render::DrawTranslate2DParam<render::DrawCustomParam> param(render::DrawCustomParam(nullptr), 5, 5,
                                                                false);
    // Two-component positions are skipped but still reported as success. With three components the
    // same call adds the offset: 1 + 5 = 6 and 2 + 5 = 7.
    EXPECT_EQ(param.TransformVertices(xy, flat, 1), RESULT_OK);
    EXPECT_EQ(xy[0], 1.0f);
    flat.position.components = 3;
    EXPECT_EQ(param.TransformVertices(xy, flat, 1), RESULT_OK);
    EXPECT_EQ(xy[0], 6.0f);
    EXPECT_EQ(xy[1], 7.0f);
}

// A font that reports a fixed size and moves one vertex at (0, 0) through the text
// draw's callback, so only the text parameter's own steps show.
class BoxFont : public render::Font {
public:
    ZMResultEnum Release() override { return RESULT_OK; }
    ZMResultEnum DoLoad() override { return RESULT_OK; }
    ZMResultEnum DoUnLoad() override { return RESULT_OK; }
    // Anchor 3 places the text at this height: the expected y offset is -4, the base, rather than
    // -5, the full size.
    float GetBase() const override { return 4.0f; }
    float GetDescent() const override { return 1.0f; }
    float GetSize() const override { return 5.0f; }
    float GetLineSpacing() const override { return 5.0f; }
    float GetGap() const override { return 0.0f; }
    bool HasGlyph(char16_t) const override { return true; }
    ZMResultEnum DrawText(Graphics* g, render::DrawTextParam* param, const base::WString*,
                          const render::TextLayout*, math::Point2* size) override {
        ++calls;
        size->x = 5;
        size->y = 5;
        // A measuring call passes no context, so it gets a size but transforms no vertex.
        if (g) {
            // The vertex starts at the origin, so its position afterwards is the total offset that
            // the parameter applied.
            render::SVertexGeom v{0, 0, 0, 0};
            param->TransformVertices(&v, render::SVertexGeom::GetFormat(), 1);
            moved = {v.x, v.y};
        }
        return RESULT_OK;
    }
    int calls = 0;
    XY moved{0, 0};
};

TEST_F(DrawParamTest, TextBoxAnchorsSnapCentresInOppositeDirections) {
    struct Case {
        int ax, ay;
        XY expected;
    };
    // Half of the 5 x 5 box is 2.5. A centred anchor snaps x away from zero to -3 and y towards
    // zero to -2, which keeps the text on whole pixels.
    const Case cases[] = {
        {0, 0, {0, 0}}, {1, 1, {-5, -5}}, {2, 2, {-3, -2}}, {0, 3, {0, -4}}, {2, 3, {-3, -4}},
    };
    BoxFont font;
    for (const Case& c : cases) {
        Frame([&](Graphics& g) {
            g.mFont = &font;
            g.DrawText(u"x").Translate({10, 20})->SetAnchor(c.ax, c.ay);
        });
        EXPECT_EQ(font.moved.x, c.expected.x + 10) << c.ax << "," << c.ay;
        EXPECT_EQ(font.moved.y, c.expected.y + 20) << c.ax << "," << c.ay;
    }
    // One call per table row: drawing does not ask the font for a separate measurement first.
    EXPECT_EQ(font.calls, 5);
}

TEST_F(DrawParamTest, TextGoesThroughItsBoxItsTransformAndTheWorldTransformInThatOrder) {
    BoxFont font;
    math::Transform3D world;
    world.Translate(math::Point3{1000, 0, 0});
    Frame([&](Graphics& g) {
        g.mFont = &font;
        g.mTransform = &world;
        // The anchor is applied before the scale although it is set after it in the statement.
        // Scaling first would put x at 0 - 5 + 1000 = 995 instead of 990.
        g.DrawText(u"x").Scale(2.0f)->SetAnchor(1, 1);
        g.mTransform = nullptr;
    });
    // (0, 0) anchored to (-5, -5), scaled to (-10, -10), then moved by the world.
    EXPECT_EQ(font.moved.x, 990.0f);
    // The result is a whole number because the half-pixel shift is not part of TransformVertices.
    EXPECT_EQ(font.moved.y, -10.0f);
}

TEST_F(DrawParamTest, AnImageDrawWithoutAnImageDrawsNothing) {
    FrameResult f = Frame([&](Graphics& g) {
        // A missing image must survive both the conversion of the parameter and the rectangle
        // form, and neither may reach the device.
        g.DrawImage(nullptr).Translate({1, 1});
        g.DrawImageToRect(nullptr, math::Rect(0, 0, 4, 4));
    });
    EXPECT_TRUE(f.Draws().empty());
}

TEST_F(DrawParamTest, TextOutputsAndBoxAfterTheTransform) {
    BoxFont font;
    float w = 0, h = 0;
    math::BoundingBox box;
    Frame([&](Graphics& g) {
        g.mFont = &font;
        // Width and height are the font's size before the transform, the box comes after it.
        // Anchor 1 puts x at -5 to 0 and anchor 0 puts y at 0 to 5, and doubling gives -10 to 0
        // and 0 to 10.
        g.DrawText(u"x").Scale(2.0f)->SetAnchor(1, 0).SetOutput(&w, &h, &box);
    });
    EXPECT_EQ(w, 5.0f);
    EXPECT_EQ(h, 5.0f);
    EXPECT_EQ(box.min.x, -10.0f);
    EXPECT_EQ(box.max.x, 0.0f);
    EXPECT_EQ(box.max.y, 10.0f);
    // Measuring alone: the outputs, no context.
    float mw = 0;
    // SetOutput still comes in time, because the measurement runs when the temporary is destroyed.
    // The height is not wanted, and a null pointer skips it.
    render::MeasureText(&font, u"x")->SetOutput(&mw, nullptr);
    EXPECT_EQ(mw, 5.0f);
    EXPECT_EQ(font.calls, 2);
}

class FakeEmitter : public render::ParticleDrawSource {
public:
    ZMResultEnum Draw(Graphics* g, render::DrawParam* transform, render::ParticleDrawOutput* out) override {
        ++draws;
        graphics = g;
        if (transform) {
            render::SVertexGeom v{1, 1, 0, 0};
            transform->TransformVertices(&v, render::SVertexGeom::GetFormat(), 1);
            moved = {v.x, v.y};
        }
        // The count is filled in even when the call goes on to fail, so the test can tell whether
        // the caller checks the result before passing it on.
        out->count = 7;
        hadBox = out->boxAfter != nullptr;
        return fail ? RESULT_FAIL : RESULT_OK;
    }
    int draws = 0;
    Graphics* graphics = nullptr;
    bool fail = false;
    bool hadBox = false;
    XY moved{0, 0};
};

TEST_F(DrawParamTest, ParticleCountIsWrittenOnlyWhenTheDrawSucceeds) {
    FakeEmitter emitter;
    // The value -1 cannot come from the emitter, which reports 7, so it shows whether the output
    // was written.
    std::int32_t count = -1;
    math::BoundingBox after;
    Frame([&](Graphics& g) {
        math::Transform2D t;
        t.Translate(3, 4);
        g.DrawParticles(&emitter).Transform(t)->SetOutput(&count, nullptr, &after);
    });
    EXPECT_EQ(emitter.draws, 1);
    EXPECT_EQ(count, 7);
    EXPECT_TRUE(emitter.hadBox);
    // The vertex started at x = 1 and the transform adds 3.
    EXPECT_EQ(emitter.moved.x, 4.0f);
    emitter.fail = true;
    count = -1;
    Frame([&](Graphics& g) { g.DrawParticles(&emitter)->SetOutput(&count, nullptr, nullptr); });
    EXPECT_EQ(emitter.draws, 2);
    // The emitter did run and did report 7, but its failure kept the caller's variable unchanged.
    EXPECT_EQ(count, -1);
}

TEST(DrawQuad, WriteQuadAndHalfPixel) {
    render::SVertex2D v[4] = {};
    std::uint16_t idx[6] = {};
    // The two position arguments are opposite corners, and 8 is the number of the first vertex.
    // The two triangles 8, 9, 10 and 8, 10, 11 share the diagonal from vertex 0 to vertex 2.
    render::WriteQuad(v, idx, 8, {1, 2, 3, 4}, {5, 6, 7, 8}, {0.1f, 0.2f}, {0.3f, 0.4f});
    EXPECT_THAT(idx, ElementsAre(8, 9, 10, 8, 10, 11));
    EXPECT_EQ(v[1].x, 5.0f);
    EXPECT_EQ(v[1].y, 2.0f);
    // Vertex 1 lies on the first corner's row and takes z from it. Vertex 3 is on the second
    // corner's row and takes w from that one, 8 instead of 4.
    EXPECT_EQ(v[1].z, 3.0f);
    EXPECT_EQ(v[3].x, 1.0f);
    EXPECT_EQ(v[3].y, 6.0f);
    EXPECT_EQ(v[3].w, 8.0f);
    EXPECT_EQ(v[3].u, 0.1f);
    EXPECT_EQ(v[3].v, 0.4f);
    EXPECT_EQ(render::OffsetHalfPixel(v, render::SVertex2D::GetFormat(), 4), RESULT_OK);
    EXPECT_EQ(v[2].x, 4.5f);
    EXPECT_EQ(v[2].y, 5.5f);
    // Vertex 2 had z = 7. The half-pixel step resets z to 0 and leaves w as it was.
    EXPECT_EQ(v[2].z, 0.0f);
    EXPECT_EQ(v[2].w, 8.0f);
}

}  // namespace
