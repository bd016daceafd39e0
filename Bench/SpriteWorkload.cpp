/*
 * Gives each renderer run the same repeatable sprites, motion and texture, and reduces its
 * per-frame measurements to medians. A run calls MakeSprites once, then Move for each sprite in
 * each frame, between StartFrame and EndFrame. StartFrame stores clock and fault readings that
 * EndFrame subtracts from fresh ones, so the two must be paired on the same thread. Summarise
 * comes last and copies the medians into the result.
 */
#include "Bench/SpriteWorkload.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace bench {

namespace {

// Zero would stay zero through every shift and xor, so MakeSprites sets a non-zero seed before the
// first draw.
std::uint32_t gState = 0;
std::uint32_t XorShift() {
    gState ^= gState << 13;
    gState ^= gState >> 17;
    gState ^= gState << 5;
    return gState;
}
// Keeps 24 bits and divides by 2^24, which a float holds exactly, so the result reaches 0 but
// never 1.
float Unit() { return static_cast<float>(XorShift() & 0xFFFFFF) / 16777216.0f; }

double Ms(const timespec& t) { return t.tv_sec * 1e3 + t.tv_nsec / 1e6; }

}  // namespace

// Each sprite takes eight draws in a fixed order, so a smaller count yields the first sprites of a
// larger one. Speeds lie within 4 pixels a frame either way, and alpha starts at 0.25.
std::vector<Sprite> MakeSprites(int count) {
    gState = 2463534242u;
    std::vector<Sprite> sprites(static_cast<std::size_t>(count));
    for (Sprite& s : sprites) {
        s.x = Unit() * (kWidth - kSize);
        s.y = Unit() * (kHeight - kSize);
        s.vx = (Unit() - 0.5f) * 8.0f;
        s.vy = (Unit() - 0.5f) * 8.0f;
        s.r = Unit();
        s.g = Unit();
        s.b = Unit();
        s.a = 0.25f + 0.75f * Unit();
    }
    return sprites;
}

void Move(Sprite& s, float* x, float* y) {
    s.x += s.vx;
    s.y += s.vy;
    // Besides turning round, the sprite is put back on the edge: at 991 with speed 3 it reaches
    // 994, is set to 992 and leaves at -3. Left outside, it could turn again on the next step.
    if (s.x < 0 || s.x > kWidth - kSize) {
        s.vx = -s.vx;
        s.x = std::clamp(s.x, 0.0f, static_cast<float>(kWidth - kSize));
    }
    if (s.y < 0 || s.y > kHeight - kSize) {
        s.vy = -s.vy;
        s.y = std::clamp(s.y, 0.0f, static_cast<float>(kHeight - kSize));
    }
    *x = static_cast<float>(static_cast<int>(s.x));
    *y = static_cast<float>(static_cast<int>(s.y));
}

std::vector<std::uint32_t> CirclePixels() {
    std::vector<std::uint32_t> pixels(kTexture * kTexture);
    for (int y = 0; y < kTexture; ++y) {
        for (int x = 0; x < kTexture; ++x) {
            // The centre lies between texels 31 and 32. Texel (31, 31) gets alpha 254, while at
            // the corners the squared distance is about 1.94 and the alpha is held at 0.
            const float dx = (x - 31.5f) / 32.0f, dy = (y - 31.5f) / 32.0f;
            const float a = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
            pixels[y * kTexture + x] = static_cast<std::uint32_t>(a * 255.0f) << 24 | 0xFFFFFF;
        }
    }
    return pixels;
}

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return Ms(t);
}

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return Ms(t);
}

long ThreadFaults() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt;
}

void FrameLog::StartFrame() {
    mStartMs = NowMs();
    mStartMainCpu = ThreadCpuMs();
    mStartProcessCpu = ProcessCpuMs();
    mStartFaults = ThreadFaults();
}

void FrameLog::EndFrame(const std::vector<double>& phasesMs, bool timed) {
    if (!timed) {
        return;
    }
    const double mainCpuMs = ThreadCpuMs() - mStartMainCpu;
    mWall.push_back(NowMs() - mStartMs);
    mMainCpu.push_back(mainCpuMs);
    // The process and thread clocks are read at slightly different moments, so the difference
    // could dip below zero.
    mOtherCpu.push_back(std::max(0.0, ProcessCpuMs() - mStartProcessCpu - mainCpuMs));
    mFaults.push_back(static_cast<double>(ThreadFaults() - mStartFaults));
    mPhases.resize(mPhaseNames.size());
    for (std::size_t i = 0; i < mPhases.size() && i < phasesMs.size(); ++i) {
        mPhases[i].push_back(phasesMs[i]);
    }
}

// Sorts its own copy, leaving the log in frame order. An even count averages the middle two: 1, 2,
// 3, 10 gives 2.5.
double FrameLog::Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

RunResult Summarise(const FrameLog& log, double drawsPerFrame, std::string depth) {
    RunResult r;
    r.ok = true;
    r.wallMs = log.Wall();
    r.mainCpuMs = log.MainCpu();
    r.otherCpuMs = log.OtherCpu();
    r.mainFaults = log.Faults();
    r.phaseNames = log.PhaseNames();
    for (std::size_t i = 0; i < r.phaseNames.size(); ++i) {
        r.phasesMs.push_back(log.Phase(i));
    }
    r.drawsPerFrame = drawsPerFrame;
    r.depth = std::move(depth);
    return r;
}

}  // namespace bench
