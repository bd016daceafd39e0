// The sprite workload of the renderer comparison: N soft-circle sprites of 32x32
// (one 64x64 texture, linear filtering), each with its own tint and alpha, moving at
// constant velocity and bouncing at the edges of a 1024x768 screen, alpha blended,
// drawn through the 2D draw context. 30 warm-up frames, then 300 timed frames, for
// N = 1000, 10000, 50000.
//
//   bench_graphics_sprites            headless: a backend whose device operations do
//                                     nothing; times the engine's own work (record,
//                                     merge, fill the caches, replay)
//   bench_graphics_sprites --window   the Direct3D 9 renderer in a 1024x768 window,
//                                     vsync off, from event polling through present
//                                     (run under xvfb-run -a -s "-screen 0 1280x1024x24")
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <cstring>
#include <memory>

#include "Core/App/Application.h"
#include "Core/App/Win32/Window.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/GraphicsShaders.h"
#include "Core/Render/HitMask.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ImageHandle.h"
#include "Tests/Core/Render/RecordingRender.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768, kSize = 32, kWarmUp = 30, kFrames = 300;

double ProcessCpuMs() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Device operations cost nothing; draws are counted.
class NullRender : public rendertest::RecordingRender {
public:
    ZMResultEnum DoClear(std::uint32_t, const render::Color&, float, std::uint32_t) override {
        return RESULT_OK;
    }
    ZMResultEnum DoBeginScene() override { return RESULT_OK; }
    ZMResultEnum DoEndScene() override { return RESULT_OK; }
    ZMResultEnum DoPresent() override { return RESULT_OK; }
    ZMResultEnum DoSetRenderTarget(render::Texture*) override { return RESULT_OK; }
    ZMResultEnum DoSetShader(render::ShaderImpl*) override { return RESULT_OK; }
    ZMResultEnum DoSetVertexFormat(std::int32_t) override { return RESULT_OK; }
    ZMResultEnum DoSetVertexBuffer(render::VertexBufferImpl*) override { return RESULT_OK; }
    ZMResultEnum DoSetIndexBuffer(render::IndexBufferImpl*) override { return RESULT_OK; }
    ZMResultEnum DoSetBlendMode(std::int32_t) override { return RESULT_OK; }
    ZMResultEnum DoEnableScissor(bool) override { return RESULT_OK; }
    ZMResultEnum DoSetScissorRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
        return RESULT_OK;
    }
    ZMResultEnum DoSetDepth(bool, bool) override { return RESULT_OK; }
    ZMResultEnum DoDrawPrimitive(render::PrimitiveType, std::uint32_t, std::uint32_t) override {
        ++draws;
        return RESULT_OK;
    }
    ZMResultEnum DoDrawIndexedPrimitive(render::PrimitiveType, std::uint32_t, std::uint32_t, std::uint32_t,
                                        std::uint32_t, std::uint32_t) override {
        ++draws;
        return RESULT_OK;
    }
    long draws = 0;
};

// One textured shader whose texture and projection are set as the device's would be.
class OneShader : public render::GraphicsShaders {
public:
    explicit OneShader(render::Render* render) : mImpl(render) {}
    ZMResultEnum GetShaderTexturedMult(render::Render*, render::Shader** out) override {
        *out = Key();
        return RESULT_OK;
    }
    ZMResultEnum GetShaderTexturedTint(render::Render*, render::Shader** out) override {
        *out = Key();
        return RESULT_OK;
    }
    render::ShaderImpl* GetImpl(render::Shader*) override { return &mImpl; }
    ZMResultEnum SetTexture(render::Shader*, const render::ImageHandle* image) override {
        if (image->GetRootTexture() != mTexture) {
            mTexture = image->GetRootTexture();
            mImpl.SetChanged();
        }
        return RESULT_OK;
    }
    void SetProjection(render::Shader*, const math::Matrix4* projection) override {
        if (projection != mProjection) {
            mProjection = projection;
            mImpl.SetChanged();
        }
    }

private:
    render::Shader* Key() { return reinterpret_cast<render::Shader*>(&mImpl); }
    rendertest::FakeShaderImpl mImpl;
    const render::Texture* mTexture = nullptr;
    const math::Matrix4* mProjection = nullptr;
};

class CircleTexture : public rendertest::FakeTexture {
public:
    explicit CircleTexture(render::Render* render) : FakeTexture(render) {
        mWidth = mHeight = 64;
        // The soft circle's pixels, as the windowed run uploads them.
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const float dx = (x - 31.5f) / 32.0f, dy = (y - 31.5f) / 32.0f;
                const float a = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
                pixels[y * 64 + x] = static_cast<std::uint32_t>(a * 255.0f) << 24 | 0xFFFFFF;
            }
        }
    }
    std::uint32_t pixels[64 * 64];
};

// The same circle as decoded image data for a device texture.
class CircleImage : public render::ImageData {
public:
    explicit CircleImage(const std::uint32_t* pixels) : mPixels(pixels) {
        mWidth = mHeight = 64;
        mBytesPerPixel = 4;
    }
    ZMResultEnum Open(base::Stream*, const base::WString&) override { return RESULT_OK; }
    ZMResultEnum Decode(std::int32_t pitch, void* bits, HitMask*) override {
        for (int y = 0; y < 64; ++y) {
            std::memcpy(static_cast<std::uint8_t*>(bits) + y * pitch, mPixels + y * 64, 64 * 4);
        }
        return RESULT_OK;
    }

private:
    const std::uint32_t* mPixels;
};

// Counts the device draws of the replay.
class CountingRenderDX9 : public render::RenderDX9 {
public:
    ZMResultEnum DoDrawIndexedPrimitive(render::PrimitiveType type, std::uint32_t size, std::uint32_t start,
                                        std::uint32_t count, std::uint32_t minVertex,
                                        std::uint32_t vertexCount) override {
        ++draws;
        return RenderDX9::DoDrawIndexedPrimitive(type, size, start, count, minVertex, vertexCount);
    }
    ZMResultEnum DoDrawPrimitive(render::PrimitiveType type, std::uint32_t start,
                                 std::uint32_t count) override {
        ++draws;
        return RenderDX9::DoDrawPrimitive(type, start, count);
    }
    long draws = 0;
};

class BenchApplication : public app::Application {};

struct Sprite {
    float x, y, vx, vy;
    render::Color tint;
};

std::uint32_t gState = 2463534242u;
std::uint32_t XorShift() {
    gState ^= gState << 13;
    gState ^= gState >> 17;
    gState ^= gState << 5;
    return gState;
}
float Unit() { return static_cast<float>(XorShift() & 0xFFFFFF) / 16777216.0f; }

template <class R>
void Run(int count, R& render, long& renderDraws, app::Window* window, const char* depth) {
    render::ImageHandle circle;
    if (window) {
        CircleTexture source(&render);  // only for its pixels
        CircleImage image(source.pixels);
        render::Texture* texture = nullptr;
        if (render.CreateTexture(&texture) != RESULT_OK || texture->Create(&image) != RESULT_OK) {
            std::printf("cannot make the texture\n");
            return;
        }
        circle.BindOwnedTexture(texture);
    } else {
        circle.BindOwnedTexture(new CircleTexture(&render));
    }

    gState = 2463534242u;
    std::vector<Sprite> sprites(static_cast<std::size_t>(count));
    for (Sprite& s : sprites) {
        s.x = Unit() * (kWidth - kSize);
        s.y = Unit() * (kHeight - kSize);
        s.vx = (Unit() - 0.5f) * 8.0f;
        s.vy = (Unit() - 0.5f) * 8.0f;
        s.tint = render::Color(Unit(), Unit(), Unit(), 0.25f + 0.75f * Unit());
    }

    std::vector<double> frameMs;
    double cpuMs = 0.0;
    long draws = 0;
    for (int frame = 0; frame < kWarmUp + kFrames; ++frame) {
        const bool timed = frame >= kWarmUp;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuMs();
        const long drawsBefore = renderDraws;
        if (window) {
            window->OnUpdate(0.0f);
        }
        render.BeginScene();
        {
            render::Graphics g(&render);
            g.Clear(render::Color(0, 0, 0, 1), 1.0f);
            for (Sprite& s : sprites) {
                s.x += s.vx;
                s.y += s.vy;
                if (s.x < 0 || s.x > kWidth - kSize) {
                    s.vx = -s.vx;
                    s.x = std::clamp(s.x, 0.0f, static_cast<float>(kWidth - kSize));
                }
                if (s.y < 0 || s.y > kHeight - kSize) {
                    s.vy = -s.vy;
                    s.y = std::clamp(s.y, 0.0f, static_cast<float>(kHeight - kSize));
                }
                g.mColor = s.tint;
                // Whole-pixel positions.
                g.DrawImageToRect(&circle,
                                  math::Rect(static_cast<float>(static_cast<int>(s.x)),
                                             static_cast<float>(static_cast<int>(s.y)), kSize, kSize));
            }
        }
        render.EndScene();
        render.Present();
        render.FlushCommands();
        if (timed) {
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            cpuMs += ProcessCpuMs() - cpuStart;
            draws += renderDraws - drawsBefore;
        }
    }
    circle.Reset();
    std::sort(frameMs.begin(), frameMs.end());
    const double median = frameMs[frameMs.size() / 2];
    std::printf(
        "N=%6d  median frame %7.3f ms  cpu/frame %7.3f ms  draw calls/frame %5.1f  depth buffer: %s  "
        "cpu/sprite %6.1f ns\n",
        count, median, cpuMs / kFrames, static_cast<double>(draws) / kFrames, depth,
        cpuMs / kFrames / count * 1e6);
    std::fflush(stdout);
}

void RunHeadless(int count) {
    NullRender render;
    OneShader shaders(&render);
    render::GraphicsShaders::Set(&shaders);
    render::RenderInitParam param;
    param.width = kWidth;
    param.height = kHeight;
    render.InitRender(nullptr, param);
    Run(count, render, render.draws, nullptr, "none");
    render::GraphicsShaders::Set(nullptr);
}

bool RunWindowed(int count) {
    // The renderer first (it sets up the windows made after it) and gone first (its
    // device lives in the window).
    auto owned = std::make_unique<CountingRenderDX9>();
    CountingRenderDX9& render = *owned;
    app::Window window(nullptr);
    if (window.Create({0, 0}, {kWidth, kHeight}, {kWidth, kHeight}, true, u"bench graphics sprites") !=
        RESULT_OK) {
        std::printf("no window (run under an X server)\n");
        owned.reset();
        return false;
    }
    render::RenderInitParam param;
    param.width = kWidth;
    param.height = kHeight;
    if (render.InitRender(&window, param) != RESULT_OK) {
        std::printf("no device\n");
        owned.reset();
        return false;
    }
    Run(count, render, render.draws, &window,
        render.GetPresentParams().EnableAutoDepthStencil ? "yes" : "no");
    owned.reset();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool windowed = argc > 1 && std::strcmp(argv[1], "--window") == 0;
    if (!windowed) {
        std::printf("Headless: the engine's record, merge, cache fill and replay, device work excluded.\n");
        for (int n : {1000, 10000, 50000}) {
            RunHeadless(n);
        }
        return 0;
    }
    base::Singletone<app::Application>::SetFactory(
        []() -> app::Application* { return new BenchApplication; });
    std::printf(
        "Direct3D 9 renderer, 1024x768 window, vsync off (peers, median ms at 1000 / 10000 / 50000: SDL2 "
        "batched GL 2.9 / 20.9 / 99.2; SFML vertex array 2.3 / 14.6 / 69.8).\n");
    for (int n : {1000, 10000, 50000}) {
        if (!RunWindowed(n)) {
            return 1;
        }
    }
    return 0;
}
