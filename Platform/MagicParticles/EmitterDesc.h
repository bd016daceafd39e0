#pragma once
// One emitter as a particle file describes it. Times are milliseconds, lengths
// pixels (y down), angles degrees counter-clockwise on screen (0 = right,
// 90 = up). A value with a spread varies uniformly in value ± spread.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/MagicParticles/Curve.h"

namespace magic {

struct EmitterDesc {
    struct Burst {
        double time = 0.0;  // timeline time, before interval 2
        int count = 0;
    };

    // One kind of particle: one frame of one atlas, one blending. Each kind
    // with live particles becomes one rendered list.
    struct Kind {
        int atlas = 0;
        bool frameSet = false;  // otherwise the whole atlas
        int frameX = 0, frameY = 0, frameW = 0, frameH = 0;
        // Filled from the frame and the atlas size when the file is read.
        float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
        float aspect = 1.0f;  // frame height / width

        bool additive = false;
        double rate = 0.0;  // particles per second
        std::vector<Burst> bursts;
        int max = 1000;  // live particles at most
        float life = 1000.0f, lifeSpread = 0.0f;
        float speed = 0.0f, speedSpread = 0.0f;  // pixels per second
        float gravityX = 0.0f, gravityY = 0.0f;  // pixels per second², y down
        float rotation = 0.0f, rotationSpread = 0.0f;
        float spin = 0.0f, spinSpread = 0.0f;  // degrees per second
        bool sizeSet = false;                  // otherwise the frame width
        float size = 0.0f, sizeSpread = 0.0f;  // quad width in pixels
        Curve sizeCurve{1, 1.0f};              // factor of the start size
        Curve color{3, 255.0f};                // red, green, blue 0..255
        Curve alpha{1, 1.0f};                  // 0..1
    };

    std::string name;
    std::uint64_t seed = 0;
    double interval1 = 0.0;
    double interval2 = 1000.0;
    int loop = 0;  // MAGIC_NOLOOP, MAGIC_LOOP, MAGIC_FOREVER
    double step = 1000.0 / 60.0;
    bool interpolation = true;
    float direction = 90.0f, directionSpread = 0.0f;
    float radius = 0.0f;  // particles start anywhere in this disc round the emitter
    std::vector<Kind> kinds;
};

}  // namespace magic
