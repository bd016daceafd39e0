#pragma once
// The state behind the Magic_* calls: open files, emitters by handle and the
// current render. One instance, created on first use and never destroyed, so
// that emitters unloaded from other objects' destructors at exit find it.
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/MagicParticles/Emitter.h"
#include "Platform/MagicParticles/MagicParticles.h"
#include "Platform/MagicParticles/ParticleFile.h"

namespace magic {

class Library {
public:
    struct OpenFile {
        ParticleFile data;
        int current = 0;  // current folder
    };

    static Library& Get();

    HM_FILE Open(std::string_view text);
    // Not a call the engine makes (it keeps its file until exit); for tools and tests.
    void Close(HM_FILE file);
    OpenFile* File(HM_FILE file);

    HM_EMITTER Add(std::unique_ptr<Emitter> emitter);
    Emitter* Find(HM_EMITTER emitter);
    bool Remove(HM_EMITTER emitter);

    // The current render.
    bool BeginRender(HM_EMITTER emitter, MAGIC_RENDERING* rendering);
    bool NextList(MAGIC_RENDERING* rendering);
    bool NextVertexes(MAGIC_PARTICLE_VERTEXES* vertexes);

private:
    struct List {
        int texture;
        bool intense;
        std::size_t first, count;
    };
    void FillList(MAGIC_RENDERING* rendering);

    std::unordered_map<int, std::unique_ptr<OpenFile>> mFiles;
    std::unordered_map<int, std::unique_ptr<Emitter>> mEmitters;
    int mNextFile = 1;
    int mNextEmitter = 1;
    std::vector<List> mLists;
    std::vector<MAGIC_PARTICLE_VERTEXES> mVertexes;
    std::size_t mList = 0;
    std::size_t mVertex = 0;
};

}  // namespace magic
