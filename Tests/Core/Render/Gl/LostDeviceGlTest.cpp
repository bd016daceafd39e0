// The lost/reset cycle: whichever way the device goes away, every default-pool
// resource is released before the reset and made again after it, and the next
// frame draws textures, targets and buffers as before.
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/DX9/VertexBufferImplDX9.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/RenderTarget.h"
#include "Core/Render/SVertex2D.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/ShaderTextured.h"
#include "Platform/D3D9/D3D9TestHooks.h"
#include "Tests/Core/Render/Gl/RenderGlFixture.h"

namespace rendergl {
namespace {

// SetUp creates a static texture, a render target and a dynamic texture, draws once and notes how
// many default-pool resources exist. The tests then take the device away in different ways and
// compare against that state, mostly through ExpectReleased and ExpectRestored.
class LostDeviceGlTest : public RenderGlTest {
protected:
    void SetUp() override {
        RenderGlTest::SetUp();
        ASSERT_EQ(Init(), RESULT_OK);
        const std::vector<std::uint32_t> green(4, 0xFF00FF00u);
        MemoryImage image(render::ImageData::KIND_ARGB, 2, 2, {MemoryImage::Argb(green)});
        render::Texture* texture = nullptr;
        ASSERT_EQ(mRender->CreateTexture(&texture), RESULT_OK);
        ASSERT_EQ(texture->Create(&image), RESULT_OK);
        mImage.BindOwnedTexture(texture);
        render::RenderTarget* target = nullptr;
        ASSERT_EQ(mRender->CreateRenderTarget(8, 8, &target, true), RESULT_OK);
        mTarget.reset(target);
        ASSERT_EQ(mRender->CreateTexture(&mDynamic), RESULT_OK);
        ASSERT_EQ(mDynamic->CreateDynamic(4, 4), RESULT_OK);
        // A frame first, so every cache buffer has been locked and used.
        ASSERT_TRUE(DrawsEverything());
        // The baseline for later comparisons: a resource that is not made again, or is made twice,
        // changes the count.
        mPool = DefaultPoolCount();
        // The target and the dynamic texture alone make two, so more than two proves that cache
        // buffers are counted as well.
        ASSERT_GT(mPool, 2u) << "target, dynamic texture and the dynamic cache buffers";
        // Discards what setup logged, so that a test's searches see only its own messages.
        TakeLog();
    }
    void TearDown() override {
        // Deleting null is harmless if SetUp stopped early. The resources go before the base
        // TearDown, as they were made by the renderer.
        delete mDynamic;
        mTarget.reset();
        mImage.Reset();
        RenderGlTest::TearDown();
    }

    // Into the target: red; into the back buffer: geometry, the static texture and the target.
    ::testing::AssertionResult DrawsEverything() {
        {
            // The inner block ends this Graphics before Frame begins drawing to the back buffer.
            render::Graphics g(static_cast<render::DrawTarget*>(mTarget.get()));
            g.Clear(render::Color::FromARGB(0xFFFF0000u), 1.0f);
        }
        const ZMResultEnum result = Frame(0xFF000000u, [&](render::Graphics& g) {
            // White leaves the colours of the image and the target as they are, since the draw
            // colour multiplies them.
            g.mColor = render::Color::FromARGB(0xFFFFFFFFu);
            g.FillRect(math::Rect(0.0f, 0.0f, 4.0f, 4.0f));
            g.DrawImage(&mImage).Translate({8.0f, 0.0f});
            g.DrawImage(mTarget.get()).Translate({16.0f, 0.0f});
        });
        if (result != RESULT_OK) {
            return ::testing::AssertionFailure() << "replay failed";
        }
        const auto back = ReadBackBuffer();
        // The later checks run only while the earlier ones pass, so the returned message belongs
        // to the first rectangle that is wrong.
        auto all = RectIs(back, kWidth, 0, 0, 4, 4, 0xFFFFFFFFu);
        if (all) all = RectIs(back, kWidth, 8, 0, 10, 2, 0xFF00FF00u);
        if (all) all = RectIs(back, kWidth, 16, 0, 24, 8, 0xFFFF0000u);
        return all;
    }

    // The device is back: the resources are all there, states are the defaults
    // again and the next frame draws.
    void ExpectRestored() {
        // These state checks have to come before DrawsEverything at the end, because drawing
        // applies a shader and sends its variables, which would hide whether the reset had cleared
        // them.
        EXPECT_FALSE(mRender->IsDeviceLost());
        EXPECT_EQ(DefaultPoolCount(), mPool);
        EXPECT_NE(static_cast<render::TextureDX9*>(mTarget->GetTexture())->GetDeviceTexture(), nullptr);
        EXPECT_EQ(mTarget->GetTexture()->GetWidth(), 8u);
        EXPECT_NE(static_cast<render::TextureDX9*>(mDynamic)->GetDeviceTexture(), nullptr);
        DWORD value = 0;
        // Direct3D 9 itself starts with this state off, so reading TRUE shows that the renderer's
        // own defaults were applied after the reset.
        mRender->GetDevice()->GetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, &value);
        EXPECT_EQ(value, static_cast<DWORD>(TRUE)) << "default states set again";
        mRender->GetDevice()->GetRenderState(D3DRS_CULLMODE, &value);
        EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CCW));
        EXPECT_EQ(mRender->GetAppliedState().shader, nullptr);
        EXPECT_EQ(mRender->GetPendingState().blendMode, 0);
        EXPECT_TRUE(mRender->GetShaderTexturedMult()->GetImpl()->HasChangedVariables())
            << "values are sent again";
        // Searched as one unbroken string: the reset must succeed and InitDeviceState must follow
        // it directly. A test must not take the log between the reset and this call, or the text
        // is gone.
        const std::string log = TakeLog();
        EXPECT_NE(log.find("RenderDX9::ResetDevice()\n\tD3D_OK\nRenderDX9::InitDeviceState()\n"),
                  std::string::npos)
            << log;
        EXPECT_TRUE(mRender->CanRender());
        EXPECT_TRUE(DrawsEverything());
    }

    // The Texture object outlives the loss; only the device texture behind it is released, which
    // is why mDynamic can still be asked here.
    void ExpectReleased() {
        EXPECT_TRUE(mRender->IsDeviceLost());
        EXPECT_EQ(DefaultPoolCount(), 0u);
        EXPECT_EQ(mRender->GetBackBuffer(), nullptr);
        EXPECT_EQ(static_cast<render::TextureDX9*>(mDynamic)->GetDeviceTexture(), nullptr);
    }

    // ExpectReleased does not look at this static texture; that it still works after a reset is
    // shown by drawing it.
    render::ImageHandle mImage;
    std::unique_ptr<render::RenderTarget> mTarget;
    // Owned by the fixture as a raw pointer and deleted in TearDown.
    render::Texture* mDynamic = nullptr;
    std::uint32_t mPool = 0;
};

TEST_F(LostDeviceGlTest, LostDeviceReleasesEverythingAndTheResetBringsItBack) {
    D3D9TestSimulateDeviceLost(mRender->GetDevice());
    // Puts something into the command buffer, so that the check for position 0 below really shows
    // commands being dropped.
    ASSERT_EQ(mRender->Clear(render::Color::FromARGB(0xFFFFFFFFu), 1.0f),
              RESULT_OK);  // recorded, never replayed
    // This call is where the renderer notices the loss and releases its resources.
    EXPECT_FALSE(mRender->CanRender());
    ExpectReleased();
    EXPECT_EQ(mRender->mCommands.GetPosition(), 0u) << "the frame's commands are dropped";
    EXPECT_NE(TakeLog().find("RenderDX9::LostDevice()\n"), std::string::npos);
    EXPECT_EQ(mRender->DoPresent(), RESULT_FAIL);
    EXPECT_NE(TakeLog().find("mDevice->Present failed\n\tD3DERR_DEVICELOST\n"), std::string::npos);
    // The device now reports that it can be reset. The call does the reset but still answers
    // false; the next one, in ExpectRestored, answers true.
    EXPECT_FALSE(mRender->CanRender()) << "the frame of the reset is skipped";
    ExpectRestored();
}

TEST_F(LostDeviceGlTest, FullScreenDeactivationReleasesAndReactivationRestores) {
    // Only the third flag differs between this call and the one that reactivates the window.
    mWindow->SetFlags(false, false, false);
    EXPECT_FALSE(mRender->CanRender());
    ExpectReleased();
    EXPECT_FALSE(mRender->CanRender());  // later inactive frames sleep and keep waiting
    EXPECT_TRUE(mRender->IsDeviceLost());
    // No reset may be tried while the window is inactive. Taking the log here also means that the
    // reset found by ExpectRestored comes from the reactivation.
    EXPECT_EQ(TakeLog().find("ResetDevice"), std::string::npos);
    mWindow->SetFlags(false, false, true);
    // The device itself was never lost, so it reports itself usable at once.
    EXPECT_EQ(mRender->GetDevice()->TestCooperativeLevel(), D3D_OK);
    // With the device reporting D3D_OK, the reset can only come from the renderer's own record
    // that it gave up its resources.
    EXPECT_FALSE(mRender->CanRender()) << "the frame of the reset is skipped";
    ExpectRestored();
}

TEST_F(LostDeviceGlTest, NotResetReportWithoutAPriorLossReleasesBeforeTheReset) {
    D3D9TestSimulateDeviceLost(mRender->GetDevice());
    // Someone else saw the loss: the renderer first hears of it as "not reset",
    // with all its default-pool resources still alive.
    ASSERT_EQ(mRender->GetDevice()->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(DefaultPoolCount(), mPool);
    // One call has to do both halves: Direct3D 9 refuses a reset while default-pool resources are
    // alive, so they must be released first.
    EXPECT_FALSE(mRender->CanRender());
    ExpectRestored();
}

TEST_F(LostDeviceGlTest, ScreenModeSwitchResetsWithTheNewSizeAndRestores) {
    // The switch takes two steps: this one releases the resources and leaves the renderer marked
    // as lost, and SwitchScreenMode resets the device with the new parameters.
    ASSERT_EQ(mRender->PrepareSwitchScreenMode(), RESULT_OK);
    ExpectReleased();
    render::RenderInitParam param = mParam;
    param.width = kWidth / 2;
    param.height = kHeight / 2;
    ASSERT_EQ(mRender->SwitchScreenMode(param), RESULT_OK);
    EXPECT_EQ(mRender->GetPresentParams().BackBufferWidth, kWidth / 2);
    // The projection maps the width in pixels onto a clip range 2 units wide, so its x scale must
    // follow the new width.
    EXPECT_FLOAT_EQ(mRender->mProjection.m[0][0], 2.0f / static_cast<float>(kWidth / 2));
    D3DSURFACE_DESC desc{};
    // Asks the surface itself, since the present parameters checked above only tell what was
    // requested.
    mRender->GetBackBuffer()->GetDesc(&desc);
    EXPECT_EQ(desc.Width, kWidth / 2);
    EXPECT_FALSE(mRender->IsDeviceLost());
    EXPECT_EQ(DefaultPoolCount(), mPool);
}

TEST_F(LostDeviceGlTest, BufferLockedWhenTheDeviceIsLostHandsOutNothingUntilRelocked) {
    render::VertexBufferImpl* buffer = nullptr;
    ASSERT_EQ(mRender->CreateVertexBuffer(&render::SVertex2D::GetFormat(), 64, true, &buffer), RESULT_OK);
    std::unique_ptr<render::VertexBufferImpl> owned(buffer);
    ASSERT_EQ(buffer->Lock(), RESULT_OK);
    // Called directly while the buffer is still locked, the case in which a stale pointer could be
    // handed out.
    ASSERT_EQ(mRender->LostDevice(), RESULT_OK);
    // Its memory went with the device buffer: no allocation may point into it.
    EXPECT_FALSE(buffer->IsLocked());
    EXPECT_EQ(buffer->GetLockedData(), nullptr);
    void* data = nullptr;
    std::uint32_t granted = 0;
    EXPECT_EQ(buffer->Allocate(4, &data, &granted), RESULT_FAIL);
    ASSERT_EQ(mRender->ResetDevice(), RESULT_OK);
    EXPECT_NE(static_cast<render::VertexBufferImplDX9*>(buffer)->GetDeviceBuffer(), nullptr);
    // The reset brings back the device buffer but not the lock, so a new Lock is needed before
    // Allocate can grant the 4 vertices out of 64.
    ASSERT_EQ(buffer->Lock(), RESULT_OK);
    EXPECT_EQ(buffer->Allocate(4, &data, &granted), RESULT_OK);
    EXPECT_EQ(granted, 4u);
    EXPECT_EQ(buffer->Unlock(), RESULT_OK);
}

}  // namespace
}  // namespace rendergl
