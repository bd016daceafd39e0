/*
 * Builds the text form of a ParticleFile in one string: the header, the atlases, then the folder
 * tree walked depth first from the root, so entries keep their order. A block opens with its
 * keyword, has its content indented one level and closes with "end". A frame or size that was not
 * set explicitly is left out, for the reader to derive again. Nothing is validated here.
 */
#include "Platform/MagicParticles/ParticleFileWriter.h"

#include <cstdio>

namespace magic {
namespace {

// Escapes just the two characters that the reader accepts after a backslash; before any other it
// would refuse the name.
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Enough digits that reading gives the same value back.
std::string Num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}
std::string Num(float v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

class Writer {
public:
    explicit Writer(const ParticleFile& f) : mFile(f) {}

    std::string Run() {
        Line("ptc 1");
        for (const ParticleFile::Atlas& a : mFile.atlases)
            Line("atlas " + Quote(a.file) + " " + std::to_string(a.width) + " " + std::to_string(a.height));
        Entries(0);
        return mOut;
    }

private:
    // Indents by two spaces a level, for people only: the reader skips leading blanks.
    void Line(const std::string& s) { mOut += std::string(mDepth * 2, ' ') + s + "\n"; }

    // `mDepth` rises before the recursion and falls after it, so each "end" lines up with its
    // "folder".
    void Entries(int folder) {
        for (const ParticleFile::Entry& e : mFile.folders[folder].entries) {
            if (e.folder) {
                Line("folder " + Quote(mFile.folders[e.index].name));
                ++mDepth;
                Entries(e.index);
                --mDepth;
                Line("end");
            } else {
                WriteEmitter(*mFile.emitters[e.index]);
            }
        }
    }

    void Spread(const char* key, float v, float s) { Line(std::string(key) + " " + Num(v) + " " + Num(s)); }

    // A key is its time followed by one value per channel, the grouping ReadCurve relies on.
    void WriteCurve(const char* key, const Curve& c) {
        std::string s = key;
        for (const Curve::Key& k : c.Keys()) {
            s += " " + Num(k.t);
            for (int i = 0; i < c.Channels(); ++i) s += " " + Num(k.v[i]);
        }
        Line(s);
    }

    void WriteEmitter(const EmitterDesc& e) {
        Line("emitter " + Quote(e.name));
        ++mDepth;
        // Written even when it came from the name, so renaming the emitter in the text keeps its
        // random sequence.
        Line("seed " + std::to_string(e.seed));
        Line("interval1 " + Num(e.interval1));
        Line("interval2 " + Num(e.interval2));
        Line("loop " + std::to_string(e.loop));
        Line("step " + Num(e.step));
        Line(std::string("interpolation ") + (e.interpolation ? "1" : "0"));
        Spread("direction", e.direction, e.directionSpread);
        Line("radius " + Num(e.radius));
        for (const EmitterDesc::Kind& k : e.kinds) {
            Line("particles");
            ++mDepth;
            Line("atlas " + std::to_string(k.atlas));
            // Without `frameSet` the numbers came from the atlas size; writing them would pin the
            // frame even if the atlas changed.
            if (k.frameSet)
                Line("frame " + std::to_string(k.frameX) + " " + std::to_string(k.frameY) + " " +
                     std::to_string(k.frameW) + " " + std::to_string(k.frameH));
            Line(k.additive ? "blend additive" : "blend normal");
            Line("rate " + Num(k.rate));
            for (const EmitterDesc::Burst& b : k.bursts)
                Line("burst " + Num(b.time) + " " + std::to_string(b.count));
            Line("max " + std::to_string(k.max));
            Spread("life", k.life, k.lifeSpread);
            Spread("speed", k.speed, k.speedSpread);
            Line("gravity " + Num(k.gravityX) + " " + Num(k.gravityY));
            Spread("rotation", k.rotation, k.rotationSpread);
            Spread("spin", k.spin, k.spinSpread);
            // When this is left out, reading takes the frame width again.
            if (k.sizeSet) Spread("size", k.size, k.sizeSpread);
            WriteCurve("size_curve", k.sizeCurve);
            WriteCurve("color", k.color);
            WriteCurve("alpha", k.alpha);
            --mDepth;
            Line("end");
        }
        --mDepth;
        Line("end");
    }

    const ParticleFile& mFile;
    std::string mOut;
    int mDepth = 0;
};

}  // namespace

std::string ParticleFileWriter::Write(const ParticleFile& file) { return Writer(file).Run(); }

}  // namespace magic
