// Particle files from outside: opening, scanning, loading, playing and
// rendering whatever the reader accepts must stay in bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/MagicParticles/Library.h"
#include "Platform/MagicParticles/MagicLog.h"
#include "Platform/MagicParticles/MagicParticles.h"

namespace {

// Opens the input as an in-memory particle file, checks each static atlas entry, then walks the
// folder tree with Scan, which loads emitters and hands them to Play for updating and rendering.
// This counter is shared over the whole walk and reset for each input: it limits playing to the
// first 32 emitters and varies the settings from one emitter to the next. Close comes last, once
// Scan has unloaded what it loaded.
int gEmitters = 0;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// Works on a duplicate, which it unloads itself; the caller still owns proto. The knob picks the
// modes: 13 gives loop mode 1 (13 % 3), a nonzero interpolation argument (13 & 4) and position
// mode 1.
void Play(HM_FILE file, HM_EMITTER proto, std::uint8_t knob) {
    const HM_EMITTER e = Magic_DuplicateEmitter(proto);
    Check(e > 0);
    const int atlases = Magic_GetStaticAtlasCount(file);
    Magic_SetLoopMode(e, knob % 3);
    Magic_SetInterpolationMode(e, knob & 4);
    Magic_SetEmitterPositionMode(e, (knob >> 3) & 1);
    Magic_EmitterToInterval1(e, 1.0f, nullptr);
    const double steps[] = {16.0, 1000.0, 0.5, 333.0, Magic_GetUpdateTime(e)};
    for (int round = 0; round < 5; ++round) {
        Magic_Update(e, steps[round]);
        const MAGIC_POSITION p{static_cast<float>(round * 10), 5.0f};
        Magic_SetEmitterPosition(e, &p);
        MAGIC_RENDERING r{};
        Magic_CreateFirstRenderedParticlesList(e, &r);
        while (r.count > 0) {
            Check(r.texture_id >= 0 && r.texture_id < atlases);
            MAGIC_PARTICLE_VERTEXES v;
            for (int i = 0; i < r.count; ++i) Check(Magic_GetNextParticleVertexes(&v) == MAGIC_SUCCESS);
            // After exactly r.count vertexes, one more request must fail, so a count that is too
            // low is caught as well as one too high.
            Check(Magic_GetNextParticleVertexes(&v) == MAGIC_ERROR);
            Magic_CreateNextRenderedParticlesList(&r);
        }
        // Rounds 3 and 4 therefore update and render an interrupted emitter.
        if (round == 2) Magic_SetInterrupt(e, true);
    }
    Magic_Restart(e);
    Magic_Update(e, 20.0);
    Magic_Stop(e);
    Check(!Magic_Update(e, 20.0));
    Magic_UnloadEmitter(e);
}

void Scan(HM_FILE file, const char* path, int depth, std::uint8_t knob) {
    Check(Magic_SetCurrentFolder(file, path) == MAGIC_SUCCESS);
    MAGIC_FIND_DATA find{};
    for (const char* name = Magic_FindFirst(file, &find, MAGIC_FOLDER | MAGIC_EMITTER); name;
         name = Magic_FindNext(file, &find)) {
        if (find.animate == 0) {
            Check(depth < 64);
            Scan(file, name, depth + 1, knob);
        } else if (gEmitters++ < 32) {
            const HM_EMITTER proto = Magic_LoadEmitter(file, name);
            Check(proto > 0);
            Play(file, proto, static_cast<std::uint8_t>(knob + gEmitters));
            Magic_UnloadEmitter(proto);
        }
    }
    // Going back up lets the calling Scan continue its search in its own folder. At depth 0 there
    // is no parent, so ".." must fail.
    Check(Magic_SetCurrentFolder(file, "..") == (depth == 0 ? MAGIC_ERROR : MAGIC_SUCCESS));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    magic::SetLogSink(nullptr);
    const HM_FILE file =
        Magic_OpenFileInMemory(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size));
    if (file <= 0) return 0;
    for (int i = 0; i < Magic_GetStaticAtlasCount(file); ++i) {
        MAGIC_STATIC_ATLAS a{};
        Check(Magic_GetStaticAtlas(file, i, &a) == MAGIC_SUCCESS && a.file && a.file[0]);
    }
    gEmitters = 0;
    Scan(file, "", 0, size ? data[size - 1] : 0);
    magic::Library::Get().Close(file);
    return 0;
}
