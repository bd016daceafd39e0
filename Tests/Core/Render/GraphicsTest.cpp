/*
 * Checks what a draw context turns calls into: its own fields after construction and mode changes,
 * the vertices and indices it writes, and the commands that reach the replay. Most tests go
 * through the fixture's Frame, which supplies the scene and collects the results. Others build a
 * context by hand to look at scene ownership, at drawing without a scene, or at clearing. Exact
 * log comparisons cover the order of the commands, while superset checks leave other lines open.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Core/Render/DrawTarget.h"
#include "Core/Render/Transform3D.h"
#include "Tests/Core/Render/GraphicsFixture.h"

namespace {

using render::Graphics;
using rendertest::FrameResult;
using ::testing::ElementsAre;

class GraphicsTest : public rendertest::GraphicsTestBase {};

TEST_F(GraphicsTest, ANewContextTakesTheRenderersViewportAndAlphaBlending) {
    render::RenderInitParam param;
    param.width = 800;
    param.height = 600;
    // Two viewport values away from neutral, so the checks below can tell copying from the
    // renderer apart from a default.
    param.viewportScaleX = 0.5f;
    param.viewportOffsetY = 12.0f;
    ASSERT_EQ(render.InitRender(nullptr, param), RESULT_OK);
    Graphics g(&render);
    EXPECT_EQ(g.mState.blendMode, render::BLEND_ALPHA);
    EXPECT_EQ(g.mState.viewportScaleX, 0.5f);
    EXPECT_EQ(g.mState.viewportOffsetY, 12.0f);
    EXPECT_EQ(g.mState.target, nullptr);
    EXPECT_EQ(g.mShaderMode, Graphics::SHADER_MULTIPLY);
    EXPECT_EQ(g.mShader, shaders.mult);
    EXPECT_EQ(g.mShaderGeom, shaders.geom);
    EXPECT_EQ(g.mStateDirty, 1);
    EXPECT_EQ(g.mTint, 0.0f);
    EXPECT_EQ(g.mColor.a, 1.0f);
    EXPECT_EQ(g.mOwnsScene, 0);
}

TEST_F(GraphicsTest, ShaderModes) {
    Graphics g(&render);
    struct Step {
        int mode;
        ZMResultEnum result;
        int modeAfter;
        render::Shader* shaderAfter;
    };
    // The modes 0 and 3 are answered with RESULT_OK and leave mode 1 in place. Mode 2 comes twice
    // in a row to show that asking again for the current mode changes nothing.
    const Step steps[] = {
        {0, RESULT_OK, 1, shaders.mult}, {3, RESULT_OK, 1, shaders.mult}, {1, RESULT_OK, 1, shaders.mult},
        {2, RESULT_OK, 2, shaders.tint}, {2, RESULT_OK, 2, shaders.tint}, {1, RESULT_OK, 1, shaders.mult},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(g.SetShaderMode(s.mode), s.result) << s.mode;
        EXPECT_EQ(g.mShaderMode, s.modeAfter) << s.mode;
        EXPECT_EQ(g.mShader, s.shaderAfter) << s.mode;
    }
    // A failing getter: the mode number has changed, the shader has not.
    shaders.failTint = true;
    // The last step above left mode 1, so both the changed number and the kept shader come from
    // this one call.
    EXPECT_EQ(g.SetShaderMode(2), RESULT_FAIL);
    EXPECT_EQ(g.mShaderMode, 2);
    EXPECT_EQ(g.mShader, shaders.mult);
}

TEST_F(GraphicsTest, FilledRectanglesAndLines) {
    FrameResult f = Frame([&](Graphics& g) {
        // An alpha of 0.5 is 127.5 of 255 and is cut down, not rounded, which gives the 0x7F
        // expected in the packed colour.
        g.mColor = render::Color(1, 0, 0, 0.5f);
        g.FillRect(math::Rect(10, 20, 30, 40));
        g.FillRect(math::Rect(5, 5, 0, 8));  // degenerate, still two triangles
        g.DrawLine({1, 2}, {3, 4});
    });
    // Four vertices for each rectangle, the empty one included, and two for the line.
    ASSERT_EQ(f.geometry.size(), 10u);
    struct XY {
        float x, y;
    };
    // Positions are moved by half a pixel to the left and up: the rectangle from 10 to 10 + 30
    // runs from 9.5 to 39.5, and from 20 to 20 + 40 from 19.5 to 59.5. The line's ends are moved
    // in the same way.
    const XY expected[] = {{9.5f, 19.5f}, {39.5f, 19.5f}, {39.5f, 59.5f}, {9.5f, 59.5f}, {4.5f, 4.5f},
                           {4.5f, 4.5f},  {4.5f, 12.5f},  {4.5f, 12.5f},  {0.5f, 1.5f},  {2.5f, 3.5f}};
    for (std::size_t k = 0; k < 10; ++k) {
        EXPECT_EQ(f.geometry[k].x, expected[k].x) << k;
        EXPECT_EQ(f.geometry[k].y, expected[k].y) << k;
        EXPECT_EQ(f.geometry[k].diffuse, 0x7FFF0000u) << k;
    }
    // Two triangles per rectangle that share the diagonal from the first to the third corner. The
    // second rectangle repeats the pattern with 4 added, and the line adds no indices.
    EXPECT_THAT(f.indices, ElementsAre(0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7));
    // The two rectangles merge; the line list needs a draw of its own without indices.
    EXPECT_THAT(f.Draws(), ElementsAre("DrawIndexed 3 2 0 4 0 8", "Draw 1 8 1"));
    // The value 1 stands for the renderer's own projection, so these shapes were not drawn with a
    // target's matrix.
    EXPECT_THAT(f.log, testing::IsSupersetOf({"Shader Geom", "Upload Geom.Proj=1"}));
}

TEST_F(GraphicsTest, ShapesUnderTheWorldTransform) {
    math::Transform3D world;
    world.Translate(math::Point3{100, 200, 0});
    FrameResult f = Frame([&](Graphics& g) {
        // The context takes a pointer, so the transform has to live until the draws are done.
        g.mTransform = &world;
        g.DrawLine({0, 0}, {10, 0});
    });
    ASSERT_EQ(f.geometry.size(), 2u);
    // 10 from the line, 100 from the translation, less the half pixel: 109.5. For y it is 0 + 200
    // - 0.5 = 199.5.
    EXPECT_EQ(f.geometry[1].x, 109.5f);
    EXPECT_EQ(f.geometry[1].y, 199.5f);
}

TEST_F(GraphicsTest, ShapesWithoutCacheSpaceDrawNothing) {
    // Outside a scene the caches hand out nothing.
    {
        Graphics g(&render);
        g.DrawLine({0, 0}, {1, 1});
        g.FillRect(math::Rect(0, 0, 1, 1));
    }
    // The calls have to give up before recording anything: a state change or a draw without
    // vertices would already move this position.
    EXPECT_EQ(render.mCommands.GetPosition(), 0u);
}

TEST_F(GraphicsTest, TexturedAndGeometryDrawsAlternateShaders) {
    auto image = MakeImage("Img", 8, 8);
    FrameResult f = Frame([&](Graphics& g) {
        g.DrawImage(image.get());
        // The rectangle needs the other shader and vertex buffer, so the two images cannot merge
        // into one draw although they share a texture.
        g.FillRect(math::Rect(0, 0, 2, 2));
        g.DrawImage(image.get()).Translate({8, 0});
    });
    // The last four numbers fit first index, triangle count, first vertex and vertex count. The
    // third draw starts at index 12 but at vertex 4, because all draws share the index buffer
    // while the rectangle's vertices went into the geometry buffer.
    EXPECT_THAT(f.Draws(), ElementsAre("DrawIndexed 3 2 0 2 0 4", "DrawIndexed 3 2 6 2 0 4",
                                       "DrawIndexed 3 2 12 2 4 4"));
}

class FakeTarget : public render::DrawTarget {
public:
    FakeTarget(render::Render* render, render::Texture* texture) : mRender(render), mTexture(texture) {}
    render::Render* GetRender() const override { return mRender; }
    render::Texture* GetTexture() const override { return mTexture; }
    const math::Matrix4& GetProjection() const override { return mProjection; }
    // The four viewport values differ from each other and from neutral ones, so a mixed-up pair
    // would be noticed.
    float GetViewportScaleX() const override { return 2.0f; }
    float GetViewportScaleY() const override { return 3.0f; }
    float GetViewportOffsetX() const override { return 4.0f; }
    float GetViewportOffsetY() const override { return 5.0f; }

private:
    render::Render* mRender;
    render::Texture* mTexture;
    // Its contents do not matter here. The fake shaders compare addresses, and one that is not the
    // renderer's own shows up as 2 in the log.
    math::Matrix4 mProjection = math::Matrix4::Identity();
};

TEST_F(GraphicsTest, AContextOverATargetOpensAndFlushesItsOwnSceneOnly) {
    FakeTarget target(&render, MakeTexture("RT", 64, 64));
    auto image = MakeImage("Img", 8, 8);
    // Drops what setting up has logged, so the lines checked below come from the context.
    render.log.clear();
    {
        // No scene is open, so the context opens one itself and has to end it. The block brings
        // that about before the checks.
        Graphics g(&target);
        EXPECT_EQ(g.mOwnsScene, 1);
        EXPECT_EQ(g.mState.target, target.GetTexture());
        EXPECT_EQ(g.mState.viewportScaleY, 3.0f);
        EXPECT_EQ(g.mState.viewportOffsetX, 4.0f);
        EXPECT_EQ(g.mState.blendMode, render::BLEND_ALPHA);
        g.DrawImage(image.get());
    }
    // Replayed at once when the context died.
    EXPECT_EQ(render.mCommands.GetPosition(), 0u);
    EXPECT_THAT(render.log,
                testing::IsSupersetOf({"BeginScene", "Target RT", "Upload Mult.Proj=2", "EndScene"}));

    // Now a scene is open already. The context joins it, and destroying the context must leave it
    // open for the caller to end.
    ASSERT_EQ(render.BeginScene(), RESULT_OK);
    {
        Graphics g(&target);
        EXPECT_EQ(g.mOwnsScene, 0);
    }
    EXPECT_EQ(render.mSceneOpen, 1);
    EXPECT_EQ(render.EndScene(), RESULT_OK);
    const auto lines = render.Replay();
    // No "Target RT" line appears: creating a context over a target records nothing until
    // something is drawn or cleared.
    EXPECT_THAT(lines, ElementsAre("BeginScene", "EndScene"));
}

TEST_F(GraphicsTest, ClearMovesTheRendererToTheContextsTarget) {
    FakeTarget target(&render, MakeTexture("RT", 64, 64));
    ASSERT_EQ(render.BeginScene(), RESULT_OK);
    {
        Graphics onTarget(&target);
        // A clear acts on whatever target is current, so the context has to move the renderer to
        // its own target first. The pending state shows the move before any replay.
        EXPECT_EQ(onTarget.Clear(render::Color(0, 0, 0, 1), 1.0f), RESULT_OK);
        EXPECT_EQ(render.GetPendingState().target, target.GetTexture());
        EXPECT_EQ(render.GetPendingState().viewportScaleX, 2.0f);
        // Both contexts are alive in one scene, and the renderer follows whichever makes the call,
        // not the one created last.
        Graphics onScreen(&render);
        EXPECT_EQ(onScreen.Clear(render::Color(1, 1, 1, 1), 1.0f), RESULT_OK);
        EXPECT_EQ(render.GetPendingState().target, nullptr);
    }
    ASSERT_EQ(render.EndScene(), RESULT_OK);
    // The exact order matters: each target change has to stand before its clear, or the colour
    // would land on the other surface.
    EXPECT_THAT(render.Replay(), ElementsAre("BeginScene", "Target RT", "Clear 1 0,0,0,1 1 0", "Target null",
                                             "Clear 1 1,1,1,1 1 0", "EndScene"));
}

}  // namespace
