/*
 * Gives each test a fresh renderer and a 64 x 48 window, and turns what was drawn into pixel
 * arrays that can be compared. Process-wide parts (data folder, application factory, log recorder)
 * are set up once; SetUp then builds the renderer and window, and the test calls Init itself so it
 * can change conditions first. Surfaces are read through a system memory copy, and Near and RectIs
 * compare the result channel by channel. TearDown checks the GL error count while the device still
 * lives, then frees the renderer before the window.
 */
#include "Tests/Core/Render/Gl/RenderGlFixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Core/App/Application.h"
#include "Core/Base/LogOutput.h"
#include "Core/Base/LogTextWriter.h"
#include "Core/Base/MainLog.h"
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/HitMask.h"
#include "Platform/D3D9/D3D9TestHooks.h"
#include "Tests/Support/ComRef.h"
#include "Tests/Support/TempFolder.h"

namespace rendergl {

namespace {

class QuietApplication : public app::Application {};

// Shared by the whole process: LogRecorder appends to it, TakeLog empties it, and SetUp discards
// what an earlier test left.
std::string gLog;

class LogRecorder : public base::LogOutput {
public:
    void Write(const base::WString& text) override { gLog += base::ToNarrow(base::ENCODING_UTF8, text); }
};

// Numbers the window captions, so no two windows of a run share one.
int gWindowCounter = 0;

}  // namespace

std::string TakeLog() { return std::exchange(gLog, {}); }

MemoryImage::MemoryImage(std::int32_t kind, std::int32_t width, std::int32_t height,
                         std::vector<std::vector<std::uint8_t>> levels)
    : mLevels(std::move(levels)) {
    mKind = kind;
    mWidth = width;
    mHeight = height;
    // DXT stores 4 x 4 blocks, so there is no byte count per pixel to give.
    mBytesPerPixel = kind == KIND_ARGB ? 4 : 0;
    // Counted from the member, since the parameter has been moved from by now.
    mLevelCount = static_cast<std::int32_t>(mLevels.size());
}

// The words are copied as they lie in memory. On a little-endian machine 0xAARRGGBB becomes the
// bytes B, G, R, A, which is why Decode finds alpha at offset 3.
std::vector<std::uint8_t> MemoryImage::Argb(const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint8_t> bytes(pixels.size() * 4);
    std::memcpy(bytes.data(), pixels.data(), bytes.size());
    return bytes;
}

// Writes one level row by row, where a DXT row is a row of blocks. A 10 x 6 DXT1 image at level 1
// is 5 x 3 pixels: (3 + 3) / 4 = 1 row of (5 + 3) / 4 = 2 blocks, 16 bytes. The callers keep the
// level in range.
ZMResultEnum MemoryImage::Copy(std::int32_t level, std::int32_t pitch, void* bits) const {
    // A side never shrinks below one pixel: at level 2 a width of 2 would shift to 0.
    const std::int32_t w = std::max(1, mWidth >> level);
    const std::int32_t h = std::max(1, mHeight >> level);
    const bool dxt = mKind != KIND_ARGB;
    const std::int32_t rows = dxt ? (h + 3) / 4 : h;
    const std::size_t rowBytes = dxt ? static_cast<std::size_t>((w + 3) / 4) * (mKind == KIND_DXT1 ? 8 : 16)
                                     : static_cast<std::size_t>(w) * 4;
    const std::vector<std::uint8_t>& data = mLevels[static_cast<std::size_t>(level)];
    // A level with too few bytes is refused before anything is written to the target.
    if (data.size() < rowBytes * static_cast<std::size_t>(rows)) {
        return RESULT_FAIL;
    }
    // Source rows are packed tightly, target rows start a pitch apart; the padding between them is
    // left untouched.
    for (std::int32_t y = 0; y < rows; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(bits) + static_cast<std::ptrdiff_t>(y) * pitch,
                    data.data() + rowBytes * static_cast<std::size_t>(y), rowBytes);
    }
    return RESULT_OK;
}

ZMResultEnum MemoryImage::Decode(std::int32_t pitch, void* bits, HitMask* mask) {
    if (mask && mKind == KIND_ARGB) {
        const std::vector<std::uint8_t>& data = mLevels[0];
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(mWidth * mHeight); ++i) {
            // Alpha 127 leaves the bit clear, 128 sets it. DXT images leave the mask alone.
            mask->Set(data[i * 4 + 3] >= 128, i);
        }
    }
    return Copy(0, pitch, bits);
}

ZMResultEnum MemoryImage::DecodeLevel(std::int32_t level, std::int32_t pitch, void* bits) {
    // Level 0 belongs to Decode, so only the smaller levels are accepted here.
    if (level <= 0 || level >= mLevelCount) {
        return RESULT_FAIL;
    }
    return Copy(level, pitch, bits);
}

void RenderGlTest::SetUpTestSuite() {
    // The test framework calls this for every suite built on the fixture; the static initialiser
    // makes the body run once per process. The folder is static too, so it lasts until exit.
    static bool once = [] {
        static const testsupport::TempFolder home("render-gl");
        setenv("XDG_DATA_HOME", home.String().c_str(), 1);
        base::Singletone<app::Application>::SetFactory(
            []() -> app::Application* { return new QuietApplication; });
        base::MainLog::GetInstance()->AddTextWriter(new base::LogTextWriter(new LogRecorder));
        return true;
    }();
    (void)once;
}

void RenderGlTest::MakeRenderer() {
    // The renderer is made before the window because the window's GL attributes depend on it; the
    // Init test checks this through the depth size.
    mRender = std::make_unique<render::RenderDX9>();
    mWindow = std::make_unique<TestWindow>(nullptr);
    const std::u16string caption =
        u"render gl " + base::ToWide(base::ENCODING_UTF8, std::to_string(gWindowCounter++));
    ASSERT_EQ(mWindow->Create({0, 0}, {static_cast<int>(kWidth), static_cast<int>(kHeight)},
                              {static_cast<int>(kWidth), static_cast<int>(kHeight)}, true, caption),
              RESULT_OK);
    ASSERT_NE(mWindow->GetHandle(), nullptr);
    // Starts from cleared parameters, as a test may call this more than once.
    mParam = {};
    mParam.width = kWidth;
    mParam.height = kHeight;
    mParam.windowed = 1;
    mParam.ortho = 1;
}

ZMResultEnum RenderGlTest::Init() { return mRender->InitRender(mWindow.get(), mParam); }

void RenderGlTest::SetUp() {
    D3D9TestSetCapsFilter(nullptr);
    TakeLog();
    MakeRenderer();
}

void RenderGlTest::TearDown() {
    // A test that never got a device has no error count to ask for.
    if (mRender && mRender->GetDevice()) {
        EXPECT_EQ(D3D9TestGlErrorCount(mRender->GetDevice()), 0u) << "GL misused";
    }
    // Done by hand because members are destroyed in reverse order of declaration, which would take
    // the window away before the renderer.
    mRender.reset();
    mWindow.reset();
    D3D9TestSetCapsFilter(nullptr);
}

std::uint32_t RenderGlTest::DefaultPoolCount() {
    return D3D9TestDefaultPoolResourceCount(mRender->GetDevice());
}

namespace {

std::vector<std::uint32_t> ReadSurface(IDirect3DDevice9* device, IDirect3DSurface9* surface) {
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    testsupport::ComRef<IDirect3DSurface9> copy;
    // Sized up front, so a failed copy still returns a full array of zeros.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(desc.Width) * desc.Height);
    // GetRenderTargetData needs a system memory target of the same size and format as the source,
    // so the source has to be A8R8G8B8.
    if (FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8,
                                                   D3DPOOL_SYSTEMMEM, copy.Out(), nullptr))) {
        ADD_FAILURE() << "no copy surface";
        return pixels;
    }
    EXPECT_EQ(device->GetRenderTargetData(surface, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    // The locked pitch may exceed Width * 4, so rows are copied one at a time into a packed array.
    for (UINT y = 0; y < desc.Height; ++y) {
        std::memcpy(&pixels[y * desc.Width], static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                    desc.Width * 4);
    }
    copy->UnlockRect();
    return pixels;
}

}  // namespace

std::vector<std::uint32_t> RenderGlTest::ReadBackBuffer() {
    auto pixels = ReadSurface(mRender->GetDevice(), mRender->GetBackBuffer());
    // Lets expected colours be written as opaque. ReadTexture keeps the alpha, so that is the one
    // to use for checking it.
    for (auto& p : pixels) p |= 0xFF000000u;
    return pixels;
}

std::vector<std::uint32_t> RenderGlTest::ReadTexture(render::Texture* texture) {
    // The cast is unchecked: the texture must be a TextureDX9.
    IDirect3DSurface9* surface = static_cast<render::TextureDX9*>(texture)->GetSurface();
    if (!surface) {
        ADD_FAILURE() << "no surface";
        return {};
    }
    return ReadSurface(mRender->GetDevice(), surface);
}

::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tolerance) {
    // Channels are compared one by one. As whole numbers 0x00FF and 0x0100 differ by 1, yet their
    // low channels are 255 apart.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "%08X, expected %08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RectIs(const std::vector<std::uint32_t>& pixels, std::uint32_t width, int x0,
                                  int y0, int x1, int y1, std::uint32_t expected, int tolerance) {
    // The far edges are excluded and an empty rectangle succeeds. The bounds check looks at the
    // linear index only, so x1 must stay within the width.
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
            if (i >= pixels.size()) {
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") outside";
            }
            auto near = Near(pixels[i], expected, tolerance);
            if (!near) {
                return ::testing::AssertionFailure() << "at (" << x << ", " << y << "): " << near.message();
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace rendergl

// The GL driver, X and D-Bus keep allocations until exit; they are not ours.
extern "C" const char* __lsan_default_suppressions() {
    // One pattern per line, each matched against the modules and functions in a leak's stack.
    return "leak:libdbus-1.so\nleak:swrast_dri.so\nleak:libgallium\nleak:libGLX_mesa.so\nleak:libX11.so\n"
           "leak:libLLVM\n";
}
