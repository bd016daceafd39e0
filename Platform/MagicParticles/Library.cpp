/*
 * Keeps opened particle files and emitters in maps under integer handles and runs one render walk
 * at a time. Beginning a render copies an emitter's quads into one shared vertex array cut into
 * lists, and a list cursor and a vertex cursor then walk that snapshot. As there is a single
 * snapshot, beginning another render discards the one being walked.
 */
#include "Platform/MagicParticles/Library.h"

#include <climits>

#include "Platform/MagicParticles/MagicLog.h"
#include "Platform/MagicParticles/ParticleFileReader.h"

namespace magic {
namespace {

// Handles count up and skip those in use when they wrap, so a stale handle
// of an unloaded emitter does not name a new one for a long time.
template <typename Map>
int NewHandle(int& next, const Map& map) {
    for (;;) {
        const int h = next;
        next = (next == INT_MAX) ? 1 : next + 1;
        if (map.find(h) == map.end()) return h;
    }
}

}  // namespace

Library& Library::Get() {
    static Library* instance = new Library;
    return *instance;
}

HM_FILE Library::Open(std::string_view text) {
    auto file = std::make_unique<OpenFile>();
    ParticleFileReader reader;
    // The text is read before a handle is taken, so a bad file leaves the map and the counter
    // unchanged.
    if (!reader.Read(text, file->data)) {
        Log("bad particle file: %s", reader.Error().c_str());
        return MAGIC_ERROR;
    }
    const int h = NewHandle(mNextFile, mFiles);
    mFiles[h] = std::move(file);
    return h;
}

void Library::Close(HM_FILE file) { mFiles.erase(file); }

Library::OpenFile* Library::File(HM_FILE file) {
    auto it = mFiles.find(file);
    return it == mFiles.end() ? nullptr : it->second.get();
}

HM_EMITTER Library::Add(std::unique_ptr<Emitter> emitter) {
    const int h = NewHandle(mNextEmitter, mEmitters);
    mEmitters[h] = std::move(emitter);
    return h;
}

Emitter* Library::Find(HM_EMITTER emitter) {
    auto it = mEmitters.find(emitter);
    return it == mEmitters.end() ? nullptr : it->second.get();
}

bool Library::Remove(HM_EMITTER emitter) { return mEmitters.erase(emitter) != 0; }

bool Library::BeginRender(HM_EMITTER handle, MAGIC_RENDERING* rendering) {
    mLists.clear();
    mVertexes.clear();
    mList = 0;
    mVertex = 0;
    // The previous snapshot is already cleared here, so an unknown handle reports count 0 instead
    // of stale lists.
    Emitter* e = Find(handle);
    if (e) {
        const EmitterDesc& d = e->Desc();
        for (std::size_t k = 0; k < d.kinds.size(); ++k) {
            const std::size_t first = mVertexes.size();
            e->Render(static_cast<int>(k), mVertexes);
            // A kind without quads gets no list, because count 0 marks the end of the lists. Kinds
            // with 3, 0 and 2 quads give two lists: first 0 with count 3, then first 3 with count
            // 2.
            if (mVertexes.size() > first)
                mLists.push_back({d.kinds[k].atlas, d.kinds[k].additive, first, mVertexes.size() - first});
        }
    }
    FillList(rendering);
    return !mLists.empty();
}

bool Library::NextList(MAGIC_RENDERING* rendering) {
    // The cursor stops at mLists.size(), so calls past the end keep reporting count 0.
    if (mList < mLists.size()) ++mList;
    FillList(rendering);
    return mList < mLists.size();
}

void Library::FillList(MAGIC_RENDERING* rendering) {
    // The vertex cursor rewinds even for a null record, so the vertexes of the list can be walked
    // without one.
    mVertex = 0;
    if (!rendering) return;
    if (mList < mLists.size()) {
        rendering->count = static_cast<int>(mLists[mList].count);
        rendering->texture_id = mLists[mList].texture;
        rendering->intense = mLists[mList].intense;
    } else {
        rendering->count = 0;
        rendering->texture_id = 0;
        rendering->intense = false;
    }
}

bool Library::NextVertexes(MAGIC_PARTICLE_VERTEXES* vertexes) {
    if (!vertexes || mList >= mLists.size() || mVertex >= mLists[mList].count) return false;
    *vertexes = mVertexes[mLists[mList].first + mVertex];
    ++mVertex;
    return true;
}

}  // namespace magic
