#pragma once
// A Direct3D 9 renderer over an application window under X, with helpers to
// draw frames through the draw context and read the back buffer or a target.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/App/Win32/Window.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/ImageData.h"

namespace rendergl {

// The window's flags as the window procedure would leave them.
class TestWindow : public app::Window {
public:
    using app::Window::Window;
    void SetFlags(bool windowed, bool minimized, bool active) {
        mWindowed = windowed;
        mMinimized = minimized ? 1 : 0;
        mActive = active;
    }
};

// Decoded pixels from memory: 0xAARRGGBB words, or DXT blocks, per level.
class MemoryImage : public render::ImageData {
public:
    MemoryImage(std::int32_t kind, std::int32_t width, std::int32_t height,
                std::vector<std::vector<std::uint8_t>> levels);
    ZMResultEnum Open(base::Stream*, const base::WString&) override { return RESULT_OK; }
    ZMResultEnum Decode(std::int32_t pitch, void* bits, HitMask* mask) override;
    ZMResultEnum DecodeLevel(std::int32_t level, std::int32_t pitch, void* bits) override;
    // Bits set where alpha is at least 128 (ARGB only).
    static std::vector<std::uint8_t> Argb(const std::vector<std::uint32_t>& pixels);

private:
    ZMResultEnum Copy(std::int32_t level, std::int32_t pitch, void* bits) const;
    std::vector<std::vector<std::uint8_t>> mLevels;
};

// Everything the engine's log wrote since the last Take.
std::string TakeLog();

class RenderGlTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kWidth = 64;
    static constexpr std::uint32_t kHeight = 48;

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A renderer and its window, not yet initialised.
    void MakeRenderer();
    ZMResultEnum Init();

    // One frame without presenting: scene, clear to `clear`, `draw`, end, replay.
    template <class F>
    ZMResultEnum Frame(std::uint32_t clear, F draw);
    // Pixels as 0xAARRGGBB, top row first (the back buffer's alpha forced to 255).
    std::vector<std::uint32_t> ReadBackBuffer();
    std::vector<std::uint32_t> ReadTexture(render::Texture* texture);
    std::uint32_t DefaultPoolCount();

    std::unique_ptr<render::RenderDX9> mRender;
    std::unique_ptr<TestWindow> mWindow;
    render::RenderInitParam mParam;
};

::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tolerance = 2);
// Every pixel of the rectangle near the colour.
::testing::AssertionResult RectIs(const std::vector<std::uint32_t>& pixels, std::uint32_t width, int x0,
                                  int y0, int x1, int y1, std::uint32_t expected, int tolerance = 2);

}  // namespace rendergl

#include "Core/Render/Color.h"
#include "Core/Render/Graphics.h"

template <class F>
ZMResultEnum rendergl::RenderGlTest::Frame(std::uint32_t clear, F draw) {
    render::Render& r = *mRender;
    if (r.BeginScene() != RESULT_OK) {
        return RESULT_FAIL;
    }
    {
        render::Graphics g(&r);
        g.Clear(render::Color::FromARGB(clear), 1.0f);
        draw(g);
    }
    r.EndScene();
    return r.FlushCommands();
}
