// 10 000 alpha-blended 32x32 sprites from one atlas per frame, in a 1024x768
// window: through the Direct3D 9 layer as the engine drives it (one discard
// lock of the vertex cache per frame, indexed triangle-list batches of 1024
// sprites, Present), with and without the z test, in a window with and
// without a depth buffer of its own, and through SDL2's own
// batched OpenGL renderer as the reference. Prints the layer's time per frame
// as a ratio of the reference's.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Window.h"
#include "Platform/D3D9/D3DX9Shader.h"

namespace {
// CPU time of every thread of the process (llvmpipe rasterises on its own
// threads), steadier than wall time on a loaded machine.
double ProcessCpuMs() {
    // getrusage adds up user and system time over all threads, in whole seconds plus microseconds:
    // 1 s and 500000 us give 1500 ms. The callers subtract two readings, so work done before the
    // first one is not counted.
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// kBatch is bound by the 16-bit index format: 1024 sprites address vertices 0 to 4095. More than
// 16384 sprites per batch would need indices above 65535.
constexpr int kWidth = 1024, kHeight = 768, kSprites = 10000, kBatch = 1024, kSpriteSize = 32;

// The exact memory layout of the vertex stream, 32 bytes without padding. sizeof(Vertex) serves as
// the stride, and the field order has to agree with the FVF set in Open and the inputs of kVs.
struct Vertex {
    float x, y, z, w;
    D3DCOLOR diffuse, specular;
    float u, v;
};

// Top-left corner in pixels, and the atlas cell from 0 to 63, counted row by row.
struct Sprite {
    float x, y;
    int cell;
};

// The fixed seed gives each benchmark the same positions in the same order, so their times compare
// like work. Subtracting kSpriteSize from the ranges keeps whole sprites inside the window.
std::vector<Sprite> MakeSprites() {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> px(0, kWidth - kSpriteSize), py(0, kHeight - kSpriteSize);
    std::vector<Sprite> s(kSprites);
    for (int i = 0; i < kSprites; ++i) s[i] = {px(rng), py(rng), i % 64};
    return s;
}

// Builds 8x8 cells of 32x32 texels in ARGB order, a disc in each. Red follows x and green follows
// y, so the cells differ in colour.
std::vector<std::uint32_t> MakeAtlas() {
    std::vector<std::uint32_t> atlas(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Distances from the cell's centre, from -16 to 15. Offset (10, 9) gives 181, below
            // 200, and is opaque; (10, 10) gives 200 and gets alpha 0x40, so blending has work
            // both inside and outside the disc.
            const int dx = x % 32 - 16, dy = y % 32 - 16;
            const std::uint32_t a = dx * dx + dy * dy < 200 ? 0xFF : 0x40;
            atlas[y * 256 + x] =
                a << 24 | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8 | 0x80;
        }
    return atlas;
}

// Passes colour and texture coordinates through and ignores the specular colour. Open looks up the
// entry point and Proj by name, so renaming either here means changing it there too.
const char kVs[] =
    "float4x4 Proj;\nstruct VS_INPUT { float4 pos : POSITION; float4 color : COLOR0; float4 colorSpec : "
    "COLOR1;"
    " float2 TuTv : TEXCOORD0; };\nstruct VS_OUTPUT { float4 Pos : POSITION; float4 Color : COLOR0;"
    " float2 TuTv : TEXCOORD0; };\nvoid vertex_shader(VS_INPUT In, out VS_OUTPUT Out)\n{\n"
    "\tOut.Pos = mul(In.pos, Proj);\n\tOut.TuTv = In.TuTv;\n\tOut.Color = In.color;\n}\n";
// Multiplies the vertex colour by the texel. Fill writes opaque white, which leaves the atlas
// colours and alpha as they are.
const char kPs[] =
    "texture g_MeshTexture;\nsampler TextureSampler = sampler_state { Texture = <g_MeshTexture>; };\n"
    "struct PS_INPUT { float4 Pos : POSITION; float4 Color : COLOR0; float2 TuTv : TEXCOORD0; };\n"
    "void pixel_shader(PS_INPUT Input, out float4 vColorOut: COLOR0)\n"
    "{\n\tvColorOut = Input.Color*tex2D(TextureSampler, Input.TuTv);\n}";

// Without the layer's attributes a window gets SDL's default depth buffer.
SDL_Window* MakeWindow(bool withoutDepth) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_InitSubSystem(SDL_INIT_VIDEO);
    // GL attributes are global to SDL and outlast a window. Resetting them first keeps the
    // settings of an earlier benchmark's window out of this one.
    SDL_GL_ResetAttributes();
    if (withoutDepth) D3D9PrepareWindowAttributes();
    return SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
}

// Holds what one benchmark run needs. There is no destructor, so a run that opened the scene must
// end with Close.
struct Scene {
    SDL_Window* window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* ps = nullptr;
    ID3DXConstantTable* vsTable = nullptr;
    IDirect3DTexture9* atlas = nullptr;
    IDirect3DTexture9* atlas2 = nullptr;
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;

    bool Open(bool windowDepth, bool depth);
    void Close();
    // Writes the sprites into the vertex buffer with one discard lock.
    void Fill(const std::vector<Sprite>& sprites);
};

// windowDepth chooses the window's own depth buffer, depth only the z test. The vertex layout,
// shaders, texture and blending set here stay bound, so the frame loops need not set them again.
bool Scene::Open(bool windowDepth, bool depth) {
    window = MakeWindow(!windowDepth);
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = D3D9HandleFromSdlWindow(window);
    pp.Windowed = TRUE;
    // The device gets a depth-stencil surface in each configuration; the z test is switched by
    // render state further down.
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    // Present must not wait for the vertical blank, or the frame time would measure the display's
    // refresh rate.
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (!d3d || d3d->CreateDevice(0, D3DDEVTYPE_HAL, pp.hDeviceWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                  &pp, &dev) != D3D_OK)
        return false;
    // Holds the bytecode of one shader at a time and is released once the shader exists. vsTable
    // is kept, since Proj is set through it.
    ID3DXBuffer* code = nullptr;
    D3DXCompileShader(kVs, sizeof kVs - 1, nullptr, nullptr, "vertex_shader", "vs_1_1", 0, &code, nullptr,
                      &vsTable);
    dev->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &vs);
    code->Release();
    D3DXCompileShader(kPs, sizeof kPs - 1, nullptr, nullptr, "pixel_shader", "ps_2_0", 0, &code, nullptr,
                      nullptr);
    dev->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &ps);
    code->Release();

    auto texels = MakeAtlas();
    // Both textures get the same texels, so BM_D3D9DrawCalls can switch between them without
    // changing what is sampled.
    for (IDirect3DTexture9** t : {&atlas, &atlas2}) {
        dev->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, t, nullptr);
        D3DLOCKED_RECT locked;
        (*t)->LockRect(0, &locked, nullptr, 0);
        std::memcpy(locked.pBits, texels.data(), texels.size() * 4);
        (*t)->UnlockRect(0);
    }

    // Room for 40960 vertices; Fill writes 10000 * 4 = 40000. The dynamic usage is what allows
    // Fill to lock with D3DLOCK_DISCARD.
    dev->CreateVertexBuffer(40960 * sizeof(Vertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0x41C2,
                            D3DPOOL_DEFAULT, &vb, nullptr);
    dev->CreateIndexBuffer(kBatch * 6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr);
    void* data = nullptr;
    ib->Lock(0, 0, &data, 0);
    // Two triangles per quad, sharing the diagonal from corner 0 to corner 2: q = 1 gives 4, 5, 6
    // and 4, 6, 7. The pattern is written once, and draws reach later sprites through the base
    // vertex.
    for (int q = 0; q < kBatch; ++q) {
        const std::uint16_t b = static_cast<std::uint16_t>(q * 4),
                            idx[6] = {
                                b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2),
                                b, static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3)};
        std::memcpy(static_cast<std::uint16_t*>(data) + q * 6, idx, sizeof idx);
    }
    ib->Unlock();

    // Maps pixels to clip space for row vectors, hence the translation in row 3. x = 512 gives 512
    // * 2 / 1024 - 1 = 0, and y = 768 gives -1, the bottom edge, as y points down in pixels.
    D3DXMATRIX proj{};
    proj.m[0][0] = 2.0f / kWidth;
    proj.m[1][1] = -2.0f / kHeight;
    proj.m[2][2] = 1;
    proj.m[3][0] = -1;
    proj.m[3][1] = 1;
    proj.m[3][3] = 1;
    dev->SetVertexShader(vs);
    dev->SetPixelShader(ps);
    vsTable->SetMatrix(dev, vsTable->GetConstantByName(nullptr, "Proj"), &proj);
    dev->SetTexture(0, atlas);
    dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Sprites all lie at z = 0. The default comparison is less-or-equal, so with the test on,
    // later sprites still pass over earlier ones and the picture stays the same.
    dev->SetRenderState(D3DRS_ZENABLE, depth ? D3DZB_TRUE : D3DZB_FALSE);
    dev->SetFVF(0x41C2);
    dev->SetIndices(ib);
    return true;
}

// Writes four corners per sprite, clockwise from the top left, the order the index pattern
// expects. The buffer's size is not checked, so sprites may hold at most 10240 entries.
void Scene::Fill(const std::vector<Sprite>& sprites) {
    void* data = nullptr;
    // Discard lets the driver hand out fresh storage while the GPU may still read the last frame's
    // vertices. The old contents are lost, so the whole sprite list is written again.
    vb->Lock(0, 0, &data, D3DLOCK_DISCARD);
    auto* v = static_cast<Vertex*>(data);
    for (const Sprite& s : sprites) {
        // Cell 10 is column 2, row 1: u0 = 0.25, v0 = 0.125. A cell spans 1/8 of the atlas, the
        // 0.125 added below.
        const float u0 = static_cast<float>(s.cell % 8) / 8, v0 = static_cast<float>(s.cell / 8) / 8;
        // Direct3D 9 puts pixel centres at whole coordinates, so moving the quad by half a pixel
        // lines texels up with pixels.
        const float x0 = s.x - 0.5f, y0 = s.y - 0.5f, x1 = x0 + kSpriteSize, y1 = y0 + kSpriteSize;
        *v++ = {x0, y0, 0, 1, 0xFFFFFFFFu, 0, u0, v0};
        *v++ = {x1, y0, 0, 1, 0xFFFFFFFFu, 0, u0 + 0.125f, v0};
        *v++ = {x1, y1, 0, 1, 0xFFFFFFFFu, 0, u0 + 0.125f, v0 + 0.125f};
        *v++ = {x0, y1, 0, 1, 0xFFFFFFFFu, 0, u0, v0 + 0.125f};
    }
    vb->Unlock();
}

// Unbinds the texture and buffers before releasing them, then lets go of the device, the Direct3D
// object and finally the window the device presents to.
void Scene::Close() {
    if (dev) {
        dev->SetTexture(0, nullptr);
        dev->SetIndices(nullptr);
        dev->SetStreamSource(0, nullptr, 0, 0);
        for (D3D9Unknown* o :
             {static_cast<D3D9Unknown*>(vb), static_cast<D3D9Unknown*>(ib), static_cast<D3D9Unknown*>(atlas),
              static_cast<D3D9Unknown*>(atlas2), static_cast<D3D9Unknown*>(vs), static_cast<D3D9Unknown*>(ps),
              static_cast<D3D9Unknown*>(vsTable)})
            if (o) o->Release();
        dev->Release();
    }
    if (d3d) d3d->Release();
    if (window) SDL_DestroyWindow(window);
}

void BM_D3D9Sprites(benchmark::State& state) {
    const bool depth = state.range(0) != 0;
    Scene scene;
    // The arguments arrive as z, then window_depth, while Open takes the window's depth first.
    if (!scene.Open(state.range(1) != 0, depth)) {
        state.SkipWithError("no device");
        return;
    }
    IDirect3DDevice9* dev = scene.dev;
    const auto sprites = MakeSprites();
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        dev->BeginScene();
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | (depth ? D3DCLEAR_ZBUFFER : 0), 0xFF000000u, 1.0f, 0);
        scene.Fill(sprites);
        // Ten draws: nine of 1024 sprites and a last one of 784. first * 4 is the base vertex, so
        // the last draw starts at vertex 36864 and ends at 40000.
        for (int first = 0; first < kSprites; first += kBatch) {
            const int n = std::min(kBatch, kSprites - first);
            dev->SetStreamSource(0, scene.vb, 0, sizeof(Vertex));
            dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, first * 4, 0, n * 4, 0, n * 2);
        }
        dev->EndScene();
        dev->Present(nullptr, nullptr, nullptr, nullptr);
    }
    // Divided by the iteration count, this is CPU time per frame. Opening the scene falls before
    // cpuStart and is left out.
    state.counters["all_threads_cpu_ms"] =
        (ProcessCpuMs() - cpuStart) / static_cast<double>(state.iterations());
    scene.Close();
}
BENCHMARK(BM_D3D9Sprites)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->ArgNames({"z", "window_depth"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The layer's own cost per draw: the same sprites in draws of 4, each after a
// texture and a blend change, so that nothing merges.
void BM_D3D9DrawCalls(benchmark::State& state) {
    Scene scene;
    if (!scene.Open(false, false)) {
        state.SkipWithError("no device");
        return;
    }
    IDirect3DDevice9* dev = scene.dev;
    const auto sprites = MakeSprites();
    constexpr int kPerDraw = 4;
    for (auto _ : state) {
        dev->BeginScene();
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        scene.Fill(sprites);
        dev->SetStreamSource(0, scene.vb, 0, sizeof(Vertex));
        for (int first = 0, k = 0; first < kSprites; first += kPerDraw, ++k) {
            // Bit 0 of k picks the texture and bit 1 the blend: k = 0 to 3 gives atlas and atlas2
            // with INVSRCALPHA, then both with ONE. Neighbouring draws thus never share a texture.
            dev->SetTexture(0, (k & 1) ? scene.atlas2 : scene.atlas);
            dev->SetRenderState(D3DRS_DESTBLEND, (k & 2) ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
            dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, first * 4, 0, kPerDraw * 4, 0, kPerDraw * 2);
        }
        dev->EndScene();
        dev->Present(nullptr, nullptr, nullptr, nullptr);
    }
    state.counters["draws"] = kSprites / kPerDraw;
    scene.Close();
}
BENCHMARK(BM_D3D9DrawCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sdl2RendererSprites(benchmark::State& state) {
    // The driver and batching hints are read when the renderer is created and the scale quality
    // when a texture is, so all three come first.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // linear, as the engine samples
    SDL_Window* window = MakeWindow(true);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    auto texels = MakeAtlas();
    SDL_Texture* atlas = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 256, 256);
    SDL_UpdateTexture(atlas, nullptr, texels.data(), 256 * 4);
    SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);
    const auto sprites = MakeSprites();
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Sprite& s : sprites) {
            const SDL_Rect src = {(s.cell % 8) * 32, (s.cell / 8) * 32, 32, 32};
            // No half-pixel shift here, unlike in Scene::Fill, since OpenGL's pixel centres
            // already lie at half coordinates.
            const SDL_FRect dst = {s.x, s.y, kSpriteSize, kSpriteSize};
            SDL_RenderCopyF(r, atlas, &src, &dst);
        }
        SDL_RenderPresent(r);
    }
    state.counters["all_threads_cpu_ms"] =
        (ProcessCpuMs() - cpuStart) / static_cast<double>(state.iterations());
    SDL_DestroyTexture(atlas);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
}
BENCHMARK(BM_Sdl2RendererSprites)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the usual table and remembers each run's time by name, so that the ratios can be worked
// out at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred) mTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // The suffix comes from UseRealTime on the registration; without it the lookup fails. If a
        // filter leaves the reference out, no ratios are printed. The times are divided as they
        // stand, so the benchmarks must share one time unit.
        auto ref = mTimes.find("BM_Sdl2RendererSprites/real_time");
        if (ref == mTimes.end()) return;
        for (const auto& [name, time] : mTimes)
            if (name.rfind("BM_D3D9", 0) == 0)
                std::printf("%s: %.2f x SDL2's batched GL renderer\n", name.c_str(), time / ref->second);
    }

private:
    std::map<std::string, double> mTimes;
};
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
