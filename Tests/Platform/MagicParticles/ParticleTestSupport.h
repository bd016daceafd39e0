#pragma once
// Opening particle texts for the tests, and what the library logged.
#include <string>
#include <string_view>
#include <vector>

#include "Platform/MagicParticles/Library.h"
#include "Platform/MagicParticles/MagicLog.h"
#include "Platform/MagicParticles/MagicParticles.h"

namespace magic_test {

inline std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

// Opens texts, keeps the log, closes what it opened at the end of the test.
class Files {
public:
    Files() {
        LogLines().clear();
        magic::SetLogSink([](const char* line) { LogLines().emplace_back(line); });
    }
    ~Files() {
        for (HM_FILE f : mOpen) magic::Library::Get().Close(f);
        for (HM_EMITTER e : mEmitters) Magic_UnloadEmitter(e);
        magic::SetLogSink(nullptr);
    }
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    HM_FILE Open(std::string_view text) {
        const HM_FILE f = Magic_OpenFileInMemory(text.data(), static_cast<std::uint32_t>(text.size()));
        if (f > 0) mOpen.push_back(f);
        return f;
    }
    // Loads `name` (a path from the root) from a new file of `text`.
    HM_EMITTER Load(std::string_view text, const char* name) {
        const HM_FILE f = Open(text);
        if (f <= 0) return 0;
        Magic_SetCurrentFolder(f, "");
        return Keep(Magic_LoadEmitter(f, name));
    }
    HM_EMITTER Keep(HM_EMITTER e) {
        if (e > 0) mEmitters.push_back(e);
        return e;
    }

private:
    std::vector<HM_FILE> mOpen;
    std::vector<HM_EMITTER> mEmitters;
};

struct List {
    int count;
    int texture;
    bool intense;
    std::vector<MAGIC_PARTICLE_VERTEXES> quads;
};

// Every rendered list of the emitter, as the engine walks them.
inline std::vector<List> Render(HM_EMITTER e) {
    std::vector<List> out;
    MAGIC_RENDERING r{};
    Magic_CreateFirstRenderedParticlesList(e, &r);
    while (r.count > 0) {
        List l{r.count, r.texture_id, r.intense, {}};
        for (int i = 0; i < r.count; ++i) {
            MAGIC_PARTICLE_VERTEXES v{};
            Magic_GetNextParticleVertexes(&v);
            l.quads.push_back(v);
        }
        out.push_back(std::move(l));
        Magic_CreateNextRenderedParticlesList(&r);
    }
    return out;
}

inline int Live(HM_EMITTER e) {
    int n = 0;
    for (const List& l : Render(e)) n += l.count;
    return n;
}

// Centre of a quad.
inline float CentreX(const MAGIC_PARTICLE_VERTEXES& v) { return (v.x1 + v.x2 + v.x3 + v.x4) / 4.0f; }
inline float CentreY(const MAGIC_PARTICLE_VERTEXES& v) { return (v.y1 + v.y2 + v.y3 + v.y4) / 4.0f; }

}  // namespace magic_test
