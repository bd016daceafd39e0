// The sprite workload of the renderer comparison (Bench/SpriteWorkload.h) drawn
// through the 2D draw context.
//
//   bench_graphics_sprites [options]           headless: a backend whose device
//       operations do nothing; times the engine's own work (record, merge, fill
//       the caches, replay) per sprite
//   bench_graphics_sprites --window [options]  the Direct3D 9 renderer in a
//       1024x768 window, vsync off, from event polling through present, and in
//       the same run, round by round, SDL2's batched OpenGL renderer and the plain
//       OpenGL floor (run under xvfb-run -a -s "-screen 0 1280x1024x24"); each
//       run is a child process of its own
//
//   --rounds R (5)  --frames F (100 timed, after 20 warm-up)  --sprites 1000,10000,50000
//   --run 0|1|2     (internal) one windowed run of the engine, SDL2 or the floor
//
// Every figure is a median: over the frames of a run, then over the rounds. The
// machine is shared: the load average is printed before and after.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Bench/SpriteWorkload.h"
#include "Core/App/Application.h"
#include "Core/App/Win32/Window.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/GraphicsShaders.h"
#include "Core/Render/HitMask.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ImageHandle.h"
#include "Platform/D3D9/D3D9TestHooks.h"
#include "Tests/Core/Render/RecordingRender.h"

extern char** environ;

namespace {

using bench::FrameLog;
using bench::RunOptions;
using bench::RunResult;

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
    // Stays 0, but RunFrames reads and resets this field on whichever renderer it is given.
    double presentMs = 0;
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
        // Compares root textures rather than image handles, so two images from one texture do not
        // count as a change.
        if (image->GetRootTexture() != mTexture) {
            mTexture = image->GetRootTexture();
            mImpl.SetChanged();
        }
        return RESULT_OK;
    }
    void SetProjection(render::Shader*, const math::Matrix4* projection) override {
        // Compares addresses, not matrix elements.
        if (projection != mProjection) {
            mProjection = projection;
            mImpl.SetChanged();
        }
    }

private:
    // An identity token only: it points at a ShaderImpl, not a render::Shader, and must not be
    // used as one. GetImpl ignores the key and returns mImpl.
    render::Shader* Key() { return reinterpret_cast<render::Shader*>(&mImpl); }
    rendertest::FakeShaderImpl mImpl;
    const render::Texture* mTexture = nullptr;
    const math::Matrix4* mProjection = nullptr;
};

class CircleTexture : public rendertest::FakeTexture {
public:
    explicit CircleTexture(render::Render* render) : FakeTexture(render) {
        mWidth = mHeight = bench::kTexture;
    }
};

// The circle as decoded image data for a device texture.
class CircleImage : public render::ImageData {
public:
    CircleImage() : mPixels(bench::CirclePixels()) {
        mWidth = mHeight = bench::kTexture;
        mBytesPerPixel = 4;
    }
    ZMResultEnum Open(base::Stream*, const base::WString&) override { return RESULT_OK; }
    ZMResultEnum Decode(std::int32_t pitch, void* bits, HitMask*) override {
        // Copies row by row because the destination pitch may be larger than kTexture * 4 bytes.
        // The source offset counts 32-bit texels, the destination offset bytes.
        for (int y = 0; y < bench::kTexture; ++y) {
            std::memcpy(static_cast<std::uint8_t*>(bits) + y * pitch, mPixels.data() + y * bench::kTexture,
                        bench::kTexture * 4);
        }
        return RESULT_OK;
    }

private:
    std::vector<std::uint32_t> mPixels;
};

// Counts the device draws of the replay, times the present, and finds whether the
// back buffer is drawn with a depth buffer.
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
    ZMResultEnum DoPresent() override {
        // Asked before the timer starts, so the query does not count as present time. The value
        // left after a run is that of its last frame.
        depth = D3D9TestBackBufferHasDepth(GetDevice());
        const double start = bench::NowMs();
        const ZMResultEnum result = RenderDX9::DoPresent();
        // Adds up until RunFrames sets it back to zero at the start of a frame.
        presentMs += bench::NowMs() - start;
        return result;
    }
    long draws = 0;
    double presentMs = 0;
    bool depth = false;
};

class BenchApplication : public app::Application {};

// Draws the frames of one run through the draw context and logs each.
template <class R>
RunResult RunFrames(const RunOptions& options, R& render, render::ImageHandle& circle, app::Window* window) {
    // Works with either renderer, as long as it has the draws and presentMs members. window is
    // null for headless runs, which then poll no events.
    std::vector<bench::Sprite> sprites = bench::MakeSprites(options.sprites);
    // The names must stay in the order of the values passed to EndFrame.
    FrameLog log({"record", "replay", "present"});
    long draws = 0;
    for (int frame = 0; frame < options.warmUp + options.frames; ++frame) {
        log.StartFrame();
        const double start = log.FrameStartMs();
        // draws is never reset, so a frame's share is the difference from this reading.
        const long drawsBefore = render.draws;
        render.presentMs = 0;
        if (window) {
            window->OnUpdate(0.0f);
        }
        render.BeginScene();
        {
            // The block ends the draw context's life before EndScene, so whatever its destructor
            // still does falls inside the scene.
            render::Graphics g(&render);
            g.Clear(render::Color(0, 0, 0, 1), 1.0f);
            for (bench::Sprite& s : sprites) {
                float x = 0, y = 0;
                bench::Move(s, &x, &y);
                g.mColor = render::Color(s.r, s.g, s.b, s.a);
                g.DrawImageToRect(&circle, math::Rect(x, y, bench::kSize, bench::kSize));
            }
        }
        render.EndScene();
        render.Present();
        const double recorded = bench::NowMs();
        render.FlushCommands();
        const double end = bench::NowMs();
        // The present runs inside FlushCommands and is taken out of the replay. With recording
        // done at 3 ms, the flush at 8 ms and a present of 1 ms, the phases are 3, 4 and 1.
        // Warm-up frames are passed on as not counted.
        log.EndFrame({recorded - start, end - recorded - render.presentMs, render.presentMs},
                     frame >= options.warmUp);
        if (frame >= options.warmUp) {
            draws += render.draws - drawsBefore;
        }
    }
    // The average covers only timed frames. ParseSettings refuses a frame count of zero, which
    // would divide by zero here.
    return bench::Summarise(log, static_cast<double>(draws) / options.frames, "");
}

RunResult RunHeadless(const RunOptions& options) {
    NullRender render;
    OneShader shaders(&render);
    // The global pointer now refers to a local object, so it has to be cleared again before this
    // function returns.
    render::GraphicsShaders::Set(&shaders);
    render::RenderInitParam param;
    param.width = bench::kWidth;
    param.height = bench::kHeight;
    render.InitRender(nullptr, param);
    render::ImageHandle circle;
    circle.BindOwnedTexture(new CircleTexture(&render));
    RunResult result = RunFrames(options, render, circle, nullptr);
    // The texture was made with a pointer to render, so it is let go while render and the shaders
    // still exist.
    circle.Reset();
    render::GraphicsShaders::Set(nullptr);
    return result;
}

// The renderer is made before the window (it sets up the windows made after it)
// and must go first (its device lives in the window).
RunResult RunWithWindow(const RunOptions& options, CountingRenderDX9& render, app::Window& window) {
    if (window.Create({0, 0}, {bench::kWidth, bench::kHeight}, {bench::kWidth, bench::kHeight}, true,
                      u"bench graphics sprites") != RESULT_OK) {
        std::printf("no window (run under an X server)\n");
        return {};
    }
    render::RenderInitParam param;
    param.width = bench::kWidth;
    param.height = bench::kHeight;
    if (render.InitRender(&window, param) != RESULT_OK) {
        std::printf("no device\n");
        return {};
    }
    render::ImageHandle circle;
    CircleImage image;
    render::Texture* texture = nullptr;
    // The texture belongs to this function until BindOwnedTexture. On failure it is deleted here,
    // which does nothing if CreateTexture left it null.
    if (render.CreateTexture(&texture) != RESULT_OK || texture->Create(&image) != RESULT_OK) {
        std::printf("cannot make the texture\n");
        delete texture;
        return {};
    }
    circle.BindOwnedTexture(texture);
    // circle and image are locals of this function, so they are gone before RunWindowed destroys
    // the renderer.
    RunResult result = RunFrames(options, render, circle, &window);
    result.depth = render.depth ? "yes" : "none";
    return result;
}

RunResult RunWindowed(const RunOptions& options) {
    auto render = std::make_unique<CountingRenderDX9>();
    app::Window window(nullptr);
    RunResult result = RunWithWindow(options, *render, window);
    // Locals are destroyed in reverse order, which would take the window first. The explicit reset
    // makes the renderer go before it.
    render.reset();
    return result;
}

// Takes the first two fields of the file. If it cannot be read, the figures are blank and the run
// goes on.
std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five;
    in >> one >> five;
    return one + " (1 min), " + five + " (5 min)";
}

// Reads a comma-separated list and returns an empty one on the first bad entry, which
// ParseSettings then rejects. "10x" fails at the x, while a trailing comma is accepted.
std::vector<int> ParseCounts(const char* text) {
    std::vector<int> counts;
    for (const char* p = text; *p;) {
        char* end = nullptr;
        const long n = std::strtol(p, &end, 10);
        // The limits also protect Headless, which divides 1000000 by the count: the result is at
        // least 1 and never a division by zero.
        if (end == p || n <= 0 || n > 1000000) {
            return {};
        }
        counts.push_back(static_cast<int>(n));
        p = *end == ',' ? end + 1 : end;
    }
    return counts;
}

struct Settings {
    bool windowed = false;
    int rounds = 5;
    int frames = 100;
    std::vector<int> counts = {1000, 10000, 50000};
    // -1 marks the parent process, which runs the whole comparison.
    int runOnly = -1;  // a child's one run: 0 engine, 1 SDL2, 2 floor
};

// Returns false on an unknown option or one whose value is missing, and main then prints the
// usage.
bool ParseSettings(int argc, char** argv, Settings* s) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--window") {
            s->windowed = true;
        } else if (a == "--rounds" && hasValue) {
            s->rounds = std::atoi(argv[++i]);
        } else if (a == "--frames" && hasValue) {
            s->frames = std::atoi(argv[++i]);
        } else if (a == "--sprites" && hasValue) {
            s->counts = ParseCounts(argv[++i]);
        } else if (a == "--run" && hasValue) {
            s->runOnly = std::atoi(argv[++i]);
        } else {
            return false;
        }
    }
    // atoi gives 0 for text that is not a number, so this check also catches a malformed round or
    // frame count.
    return s->rounds > 0 && s->frames > 0 && !s->counts.empty();
}

// Takes the median of each figure on its own and skips failed runs. Wall times 5, 6, 7 with CPU
// times 4, 3, 5 give 6 and 4, a pair no single run had, so the phases need not add up to the frame
// time.
RunResult MedianOf(const std::vector<RunResult>& runs) {
    RunResult m;
    std::vector<double> wall, main, other, faults, draws;
    std::vector<std::vector<double>> phases;
    for (const RunResult& r : runs) {
        if (!r.ok) {
            continue;
        }
        m.ok = true;
        m.phaseNames = r.phaseNames;
        m.depth = r.depth;
        wall.push_back(r.wallMs);
        main.push_back(r.mainCpuMs);
        other.push_back(r.otherCpuMs);
        faults.push_back(r.mainFaults);
        draws.push_back(r.drawsPerFrame);
        // Phases are matched by position, so the runs passed in must come from one renderer with a
        // fixed list of phases.
        phases.resize(r.phasesMs.size());
        for (std::size_t i = 0; i < r.phasesMs.size(); ++i) {
            phases[i].push_back(r.phasesMs[i]);
        }
    }
    m.wallMs = FrameLog::Median(wall);
    m.mainCpuMs = FrameLog::Median(main);
    m.otherCpuMs = FrameLog::Median(other);
    m.mainFaults = FrameLog::Median(faults);
    m.drawsPerFrame = FrameLog::Median(draws);
    for (const auto& p : phases) {
        m.phasesMs.push_back(FrameLog::Median(p));
    }
    return m;
}

// Draw counts of zero and an empty depth text are left out of the row.
void PrintRun(const char* name, const RunResult& r) {
    if (!r.ok) {
        std::printf("  %-16s failed\n", name);
        return;
    }
    std::printf(
        "  %-16s frame %8.3f ms  main thread cpu %8.3f ms (%5.0f faults)  other threads cpu %8.3f ms  ", name,
        r.wallMs, r.mainCpuMs, r.mainFaults, r.otherCpuMs);
    for (std::size_t i = 0; i < r.phaseNames.size(); ++i) {
        std::printf(" %s %.3f", r.phaseNames[i].c_str(), r.phasesMs[i]);
    }
    if (r.drawsPerFrame > 0) {
        std::printf("  draws/frame %.1f", r.drawsPerFrame);
    }
    if (!r.depth.empty()) {
        std::printf("  depth buffer: %s", r.depth.c_str());
    }
    std::printf("\n");
}

int Headless(const Settings& s) {
    std::printf("Headless: the engine's record, merge, cache fill and replay, device work excluded.\n");
    std::printf("%d rounds of %d frames; load average %s\n", s.rounds, s.frames, LoadAverage().c_str());
    for (int n : s.counts) {
        std::vector<RunResult> runs;
        // The frame count grows for small sprite counts: N = 1000 is timed over 1000 frames, while
        // N = 50000 needs only 20 and keeps the default of 100. The 20 is the warm-up.
        for (int round = 0; round < s.rounds; ++round) {
            // At least a million sprites a round, so short frames are not timed in a blink.
            runs.push_back(RunHeadless({n, 20, std::max(s.frames, 1000000 / n)}));
        }
        // Milliseconds per frame over n, times 1e6, is nanoseconds per sprite: 0.5 ms for 10000
        // sprites is 50 ns.
        const RunResult m = MedianOf(runs);
        // Thread CPU time: what the engine costs, whatever else runs on the machine.
        std::printf("N=%6d  frame %8.3f ms (cpu %8.3f ms)  %6.1f ns/sprite  draws/frame %5.1f\n", n, m.wallMs,
                    m.mainCpuMs, m.mainCpuMs / n * 1e6, m.drawsPerFrame);
    }
    std::printf("load average after: %s\n", LoadAverage().c_str());
    return 0;
}

// One windowed run in this process, its result as one line on standard output.
int RunOnly(const Settings& s) {
    // Registers how the application singleton is made before any engine code of this run can ask
    // for it.
    base::Singletone<app::Application>::SetFactory(
        []() -> app::Application* { return new BenchApplication; });
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::printf("no video: %s\n", SDL_GetError());
        return 1;
    }
    // Only the first count is used; RunInChild passes exactly one. The warm-up is fixed here and
    // not taken from the parent's options.
    const RunOptions options{s.counts.front(), 20, s.frames};
    const RunResult r = s.runOnly == 0   ? RunWindowed(options)
                        : s.runOnly == 1 ? bench::RunSdl2(options)
                                         : bench::RunGlFloor(options);
    // RunInChild reads these fields back by position, so both sides must change together. Phase
    // names may not contain spaces, as the reader splits on them.
    std::printf("RESULT %d %.6f %.6f %.6f %.3f %.3f %zu", r.ok ? 1 : 0, r.wallMs, r.mainCpuMs, r.otherCpuMs,
                r.mainFaults, r.drawsPerFrame, r.phaseNames.size());
    for (std::size_t i = 0; i < r.phaseNames.size(); ++i) {
        std::printf(" %s %.6f", r.phaseNames[i].c_str(), r.phasesMs[i]);
    }
    std::printf(" %s\n", r.depth.c_str());
    // Sends the line into the pipe before the video subsystem is shut down, so trouble during
    // shutdown cannot lose it.
    std::fflush(stdout);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Returns 0 even when the run failed; the parent goes by the first number of the RESULT line
    // and ignores the exit status.
    return 0;
}

// Each run is a process of its own, as each renderer would be a program of its
// own: nothing one leaves behind (the allocator's settings, GL objects, the heap)
// changes the next.
RunResult RunInChild(int which, const RunOptions& options) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    // These strings must outlive posix_spawn, since argv only points into them.
    const std::string whichText = std::to_string(which), sprites = std::to_string(options.sprites),
                      frames = std::to_string(options.frames);
    const char* argv[] = {"/proc/self/exe", "--run",    whichText.c_str(), "--sprites",
                          sprites.c_str(),  "--frames", frames.c_str(),    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe, and it closes the read end,
    // which only the parent uses.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = -1;
    // Starts this same program again. Passing environ on gives the child the parent's display
    // settings.
    const int spawned =
        posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write end, or read would never see the end of the stream and
    // would block after the child exits.
    close(fds[1]);
    std::string out;
    char buffer[4096];
    // Reads to the end before waiting: a child blocked on a full pipe could never exit, and
    // waitpid would hang.
    for (ssize_t n; spawned == 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (spawned != 0) {
        return {};
    }
    waitpid(pid, nullptr, 0);
    // Other output may come before the result, so the marker is searched for. Without one, the
    // child's text is printed, which shows messages such as "no device".
    const std::size_t at = out.find("RESULT ");
    if (at == std::string::npos) {
        std::printf("%s", out.c_str());
        return {};
    }
    std::istringstream line(out.substr(at + 7));
    RunResult r;
    int ok = 0;
    std::size_t phases = 0;
    line >> ok >> r.wallMs >> r.mainCpuMs >> r.otherCpuMs >> r.mainFaults >> r.drawsPerFrame >> phases;
    // The limit of 8 keeps a garbled count from filling the vectors. A renderer with more phases
    // needs a higher limit.
    for (std::size_t i = 0; i < phases && i < 8; ++i) {
        std::string name;
        double value = 0;
        line >> name >> value;
        r.phaseNames.push_back(name);
        r.phasesMs.push_back(value);
    }
    std::getline(line >> std::ws, r.depth);
    // A missing or unreadable field leaves the stream in a failed state, so a cut-off line counts
    // as a failed run even if it starts with 1.
    r.ok = ok == 1 && static_cast<bool>(line);
    return r;
}

// Runs each renderer once per round and sprite count, prints each result as it arrives, then the
// medians.
int Windowed(const Settings& s) {
    std::printf(
        "Windowed, 1024x768, vsync off; %d rounds of %d frames, renderers interleaved; load average %s\n",
        s.rounds, s.frames, LoadAverage().c_str());
    const char* names[] = {"engine", "SDL2 batched GL", "GL floor"};
    // Indexed by renderer, in the order of names, then by sprite count. A count given twice pools
    // its runs under one key.
    std::map<int, std::vector<RunResult>> results[3];
    for (int round = 0; round < s.rounds; ++round) {
        for (int n : s.counts) {
            std::printf("round %d, N=%d\n", round + 1, n);
            const RunOptions options{n, 20, s.frames};
            // Alternating the order keeps a slow drift of the machine's load off one renderer.
            for (int k = 0; k < 3; ++k) {
                // Even rounds run 0, 1, 2 and odd rounds 2, 1, 0.
                const int which = round % 2 ? 2 - k : k;
                RunResult r = RunInChild(which, options);
                PrintRun(names[which], r);
                results[which][n].push_back(std::move(r));
            }
        }
    }
    std::printf("\nMedians over the rounds (load average now %s):\n", LoadAverage().c_str());
    for (int n : s.counts) {
        std::printf("N=%d\n", n);
        RunResult m[3];
        for (int which = 0; which < 3; ++which) {
            m[which] = MedianOf(results[which][n]);
            PrintRun(names[which], m[which]);
        }
        // Ratios are printed only when all three medians hold data, since both divide by another
        // renderer's time.
        if (m[0].ok && m[1].ok && m[2].ok) {
            std::printf("  engine frame / SDL2 frame %.2f; engine main thread / floor main thread %.2f\n",
                        m[0].wallMs / m[1].wallMs, m[0].mainCpuMs / m[2].mainCpuMs);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!ParseSettings(argc, argv, &settings)) {
        std::printf("usage: %s [--window] [--rounds R] [--frames F] [--sprites N,N,...]\n", argv[0]);
        return 2;
    }
    // Checked before windowed, because a child is started with --run but without --window.
    if (settings.runOnly >= 0) {
        return RunOnly(settings);
    }
    return settings.windowed ? Windowed(settings) : Headless(settings);
}
