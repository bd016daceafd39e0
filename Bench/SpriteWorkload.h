#pragma once
// The sprite workload of the renderer comparison, shared by the engine's run and
// the references drawn in the same process: N soft-circle sprites of 32x32 (one
// 64x64 texture, linear filtering), each with its own tint and alpha, moving at
// constant velocity and bouncing at the edges of a 1024x768 screen, alpha
// blended, whole-pixel positions. Every run starts from the same sprites.
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

constexpr int kWidth = 1024, kHeight = 768, kSize = 32, kTexture = 64;

struct Sprite {
    float x, y, vx, vy;
    float r, g, b, a;
};

std::vector<Sprite> MakeSprites(int count);
// One frame's step; returns the whole-pixel position to draw at.
void Move(Sprite& s, float* x, float* y);
// The circle's 64x64 pixels, 0xAARRGGBB, white with a soft alpha edge.
std::vector<std::uint32_t> CirclePixels();

double NowMs();
// CPU time of the calling thread, and of every thread of the process
// (llvmpipe rasterises on threads of its own).
double ThreadCpuMs();
double ProcessCpuMs();
// Minor page faults of the calling thread so far.
long ThreadFaults();

// What one renderer's run measured, frame by frame.
class FrameLog {
public:
    explicit FrameLog(std::vector<std::string> phaseNames) : mPhaseNames(std::move(phaseNames)) {}
    // Takes the clocks at the start of a frame (on the main thread).
    void StartFrame();
    double FrameStartMs() const { return mStartMs; }
    // Logs the frame since StartFrame with its phases, unless it is a warm-up frame.
    void EndFrame(const std::vector<double>& phasesMs, bool timed);

    // Medians over the frames.
    double Wall() const { return Median(mWall); }
    double MainCpu() const { return Median(mMainCpu); }
    // CPU of the threads other than the main one: the rasteriser's.
    double OtherCpu() const { return Median(mOtherCpu); }
    double Faults() const { return Median(mFaults); }
    double Phase(std::size_t i) const { return Median(mPhases[i]); }
    const std::vector<std::string>& PhaseNames() const { return mPhaseNames; }

    static double Median(std::vector<double> values);

private:
    std::vector<std::string> mPhaseNames;
    std::vector<double> mWall, mMainCpu, mOtherCpu, mFaults;
    double mStartMs = 0, mStartMainCpu = 0, mStartProcessCpu = 0;
    long mStartFaults = 0;
    std::vector<std::vector<double>> mPhases;
};

// A run of one renderer: the medians of its frames and what it says of itself.
struct RunResult {
    bool ok = false;
    double wallMs = 0, mainCpuMs = 0, otherCpuMs = 0;
    double mainFaults = 0;  // minor page faults of the main thread per frame
    std::vector<std::string> phaseNames;
    std::vector<double> phasesMs;
    double drawsPerFrame = 0;
    std::string depth;  // what the frames were drawn with, as found, not as asked
};

RunResult Summarise(const FrameLog& log, double drawsPerFrame, std::string depth);

struct RunOptions {
    int sprites = 1000;
    int warmUp = 20;
    int frames = 100;
};

// The references, each in a 1024x768 window of its own with vsync off, drawing
// the same sprites: SDL2's batched OpenGL renderer as it runs by itself, and the
// floor: plain OpenGL 3.3 core with the vertices written straight into a ring of
// mapped buffers, one draw a frame and no heap trimming, the least a program can
// ask of the driver's main thread.
RunResult RunSdl2(const RunOptions& options);
RunResult RunGlFloor(const RunOptions& options);

}  // namespace bench
