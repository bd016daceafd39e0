/*
 * Implements the flat Magic_* calls as a thin layer over the library's handle tables. Each call
 * that takes a handle looks it up afresh, checks its arguments and then forwards to the file or
 * emitter, turning the outcome into a result code, a bool, a handle or a pointer. Folder paths and
 * searches are worked out here: a file remembers its current folder, while a search keeps its
 * place in the caller's record. Rendering goes through the library's one snapshot, so a list must
 * be begun before vertexes are fetched.
 */
#include "Platform/MagicParticles/MagicParticles.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "Platform/MagicParticles/Library.h"
#include "Platform/MagicParticles/MagicLog.h"

using magic::Emitter;
using magic::Library;
using magic::ParticleFile;

namespace {

// Both codes are nonzero (-1 and -2), so callers must compare the result and not test it as a
// truth value. Several calls pass an Emitter pointer, which converts to true when the handle was
// found.
int Result(bool ok) { return ok ? MAGIC_SUCCESS : MAGIC_ERROR; }

Emitter* Find(HM_EMITTER emitter) { return Library::Get().Find(emitter); }

// The folder `path` names from `start`, or -1.
int ResolveFolder(const ParticleFile& f, int start, std::string_view path) {
    // An empty path means the root, whatever the start folder is.
    if (path.empty()) return 0;
    int at = start;
    if (path.front() == '/') at = 0;
    std::size_t pos = 0;
    // The bound includes path.size() so that a trailing slash ends in one empty part, which is
    // skipped. For "a/../b" the parts start at 0, 2 and 5: down into a, back to its parent, then
    // into b; pos becomes 7, past the size of 6, and the loop ends. A leading slash also gives an
    // empty part, after at was set to the root.
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string_view::npos) slash = path.size();
        const std::string_view part = path.substr(pos, slash - pos);
        if (part == "..") {
            // Going above a folder that has no parent fails the whole path instead of staying
            // there.
            if (f.folders[at].parent < 0) return -1;
            at = f.folders[at].parent;
        } else if (!part.empty() && part != ".") {
            at = f.FindFolder(at, std::string(part));
            if (at < 0) return -1;
        }
        pos = slash + 1;
    }
    return at;
}

// The entry of the search at or after data->next that its mode takes.
const char* FindFrom(const ParticleFile& f, MAGIC_FIND_DATA* data) {
    const auto& entries = f.folders[data->folder].entries;
    while (data->next >= 0 && data->next < static_cast<int>(entries.size())) {
        // The position moves on before the mode is tested, so skipped entries are not seen again
        // and the next call resumes behind the one returned. The mode is a bit mask: 3 takes
        // folders and emitters alike.
        const ParticleFile::Entry& e = entries[data->next++];
        const int type = e.folder ? MAGIC_FOLDER : MAGIC_EMITTER;
        if (!(data->mode & type)) continue;
        data->type = type;
        data->animate = e.folder ? 0 : 1;
        data->name = e.folder ? f.folders[e.index].name.c_str() : f.emitters[e.index]->name.c_str();
        return data->name;
    }
    // The position stays at the end, so asking again gives null again.
    data->name = nullptr;
    return nullptr;
}

}  // namespace

HM_FILE Magic_OpenFileInMemory(const char* data, std::uint32_t size) {
    if (!data) {
        magic::Log("no particle data");
        return MAGIC_ERROR;
    }
    return Library::Get().Open(std::string_view(data, size));
}

int Magic_SetCurrentFolder(HM_FILE file, const char* path) {
    Library::OpenFile* f = Library::Get().File(file);
    if (!f || !path) return MAGIC_ERROR;
    // The path is resolved completely before the current folder is assigned, so a path that fails
    // halfway changes nothing.
    const int folder = ResolveFolder(f->data, f->current, path);
    if (folder < 0) return MAGIC_ERROR;
    f->current = folder;
    return MAGIC_SUCCESS;
}

const char* Magic_FindFirst(HM_FILE file, MAGIC_FIND_DATA* data, int mode) {
    Library::OpenFile* f = Library::Get().File(file);
    if (!data) return nullptr;
    // Cleared before the file is checked, so a caller that reads the record instead of the return
    // value also sees the failure.
    data->name = nullptr;
    if (!f) return nullptr;
    data->file = file;
    data->folder = f->current;
    data->next = 0;
    data->mode = mode;
    return FindFrom(f->data, data);
}

const char* Magic_FindNext(HM_FILE file, MAGIC_FIND_DATA* data) {
    Library::OpenFile* f = Library::Get().File(file);
    if (!data) return nullptr;
    // The record lies in the caller's memory and FindFrom indexes folders with it unchecked, so
    // the folder must be in range here, and the record must belong to this same file.
    if (!f || data->file != file || data->folder < 0 ||
        data->folder >= static_cast<int>(f->data.folders.size())) {
        data->name = nullptr;
        return nullptr;
    }
    return FindFrom(f->data, data);
}

HM_EMITTER Magic_LoadEmitter(HM_FILE file, const char* name) {
    Library::OpenFile* f = Library::Get().File(file);
    if (!f || !name) return 0;
    const std::string_view path(name);
    int folder = f->current;
    std::string_view leaf = path;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string_view::npos) {
        // The last slash separates the folder from the emitter name: "fx/spark" looks for spark in
        // fx below the current folder, while "/spark" looks in the root. Without a slash the
        // current folder is used. The file's current folder is not changed.
        folder = slash == 0 ? 0 : ResolveFolder(f->data, f->current, path.substr(0, slash));
        leaf = path.substr(slash + 1);
        if (folder < 0) return 0;
    }
    const int index = f->data.FindEmitter(folder, std::string(leaf));
    if (index < 0) return 0;
    // The emitter shares ownership of its description, so it does not depend on the file staying
    // open.
    return Library::Get().Add(std::make_unique<Emitter>(f->data.emitters[index]));
}

const char* Magic_GetFileName(HM_FILE) { return nullptr; }

bool Magic_HasTextures(HM_FILE file) {
    Library::OpenFile* f = Library::Get().File(file);
    return f && !f->data.atlases.empty();
}

int Magic_GetStaticAtlasCount(HM_FILE file) {
    Library::OpenFile* f = Library::Get().File(file);
    return f ? static_cast<int>(f->data.atlases.size()) : 0;
}

int Magic_GetStaticAtlas(HM_FILE file, int index, MAGIC_STATIC_ATLAS* atlas) {
    Library::OpenFile* f = Library::Get().File(file);
    if (!f || !atlas || index < 0 || index >= static_cast<int>(f->data.atlases.size())) return MAGIC_ERROR;
    const ParticleFile::Atlas& a = f->data.atlases[index];
    // Points into the open file's own string, so it must not be used after the file is closed.
    atlas->file = a.file.c_str();
    atlas->width = a.width;
    atlas->height = a.height;
    return MAGIC_SUCCESS;
}

HM_EMITTER Magic_DuplicateEmitter(HM_EMITTER emitter) {
    Emitter* e = Find(emitter);
    if (!e) return 0;
    return Library::Get().Add(e->Duplicate());
}

int Magic_UnloadEmitter(HM_EMITTER emitter) { return Result(Library::Get().Remove(emitter)); }

int Magic_SetInterpolationMode(HM_EMITTER emitter, bool on) {
    Emitter* e = Find(emitter);
    if (e) e->SetInterpolation(on);
    return Result(e);
}

bool Magic_IsInterpolationMode(HM_EMITTER emitter) {
    Emitter* e = Find(emitter);
    return e && e->Interpolation();
}

int Magic_SetLoopMode(HM_EMITTER emitter, int mode) {
    Emitter* e = Find(emitter);
    if (!e) return MAGIC_ERROR;
    if (!e->SetLoopMode(mode)) {
        magic::Log("loop mode %d is not 0, 1 or 2", mode);
        return MAGIC_ERROR;
    }
    return MAGIC_SUCCESS;
}

bool Magic_IsInterrupt(HM_EMITTER emitter) {
    Emitter* e = Find(emitter);
    return e && e->Interrupt();
}

int Magic_SetInterrupt(HM_EMITTER emitter, bool interrupt) {
    Emitter* e = Find(emitter);
    if (e) e->SetInterrupt(interrupt);
    return Result(e);
}

bool Magic_InInterval(HM_EMITTER emitter) {
    Emitter* e = Find(emitter);
    return e && e->InInterval();
}

bool Magic_IsInterval1(HM_EMITTER emitter) {
    Emitter* e = Find(emitter);
    return e && e->HasWarmUp();
}

int Magic_EmitterToInterval1(HM_EMITTER emitter, float speed_factor, const char* file) {
    Emitter* e = Find(emitter);
    if (!e) return MAGIC_ERROR;
    // Both arguments are checked before the emitter is touched, so a refused call leaves its
    // particles and timeline as they were.
    if (file) {
        magic::Log("saved emitter states are not supported");
        return MAGIC_ERROR;
    }
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too; isfinite then catches infinity.
    if (!(speed_factor > 0.0f) || !std::isfinite(speed_factor)) {
        magic::Log("the warm-up speed factor must be positive");
        return MAGIC_ERROR;
    }
    e->ToInterval1();
    return MAGIC_SUCCESS;
}

int Magic_Restart(HM_EMITTER emitter) {
    Emitter* e = Find(emitter);
    if (e) e->Restart();
    return Result(e);
}

double Magic_GetUpdateTime(HM_EMITTER emitter) {
    Emitter* e = Find(emitter);
    return e ? e->Desc().step : 0.0;
}

bool Magic_Update(HM_EMITTER emitter, double time) {
    Emitter* e = Find(emitter);
    // An unknown handle gives the same false as an ended effect, so a loop that runs while this
    // returns true stops in both cases.
    return e && e->Update(time);
}

int Magic_Stop(HM_EMITTER emitter) {
    Emitter* e = Find(emitter);
    if (e) e->Stop();
    return Result(e);
}

int Magic_SetEmitterPositionMode(HM_EMITTER emitter, int mode) {
    Emitter* e = Find(emitter);
    if (!e) return MAGIC_ERROR;
    if (!e->SetPositionMode(mode)) {
        magic::Log("position mode %d is not 0 or 1", mode);
        return MAGIC_ERROR;
    }
    return MAGIC_SUCCESS;
}

int Magic_SetEmitterPosition(HM_EMITTER emitter, const MAGIC_POSITION* position) {
    Emitter* e = Find(emitter);
    // NaN and infinity are refused before they reach the emitter, which keeps its previous
    // position.
    if (!e || !position || !std::isfinite(position->x) || !std::isfinite(position->y)) return MAGIC_ERROR;
    e->SetPosition(position->x, position->y);
    return MAGIC_SUCCESS;
}

int Magic_GetEmitterPosition(HM_EMITTER emitter, MAGIC_POSITION* position) {
    Emitter* e = Find(emitter);
    if (!e || !position) return MAGIC_ERROR;
    position->x = e->X();
    position->y = e->Y();
    return MAGIC_SUCCESS;
}

int Magic_SetEmitterDirection(HM_EMITTER emitter, float angle) {
    Emitter* e = Find(emitter);
    if (!e || !std::isfinite(angle)) return MAGIC_ERROR;
    e->SetDirection(angle);
    return MAGIC_SUCCESS;
}

int Magic_CreateFirstRenderedParticlesList(HM_EMITTER emitter, MAGIC_RENDERING* rendering) {
    // MAGIC_ERROR here also covers a valid emitter that has nothing to draw, so it need not mean a
    // bad handle. The snapshot holds copies of the quads, so updating or unloading the emitter
    // during the walk does not change them.
    return Result(Library::Get().BeginRender(emitter, rendering));
}

int Magic_CreateNextRenderedParticlesList(MAGIC_RENDERING* rendering) {
    // Moves on even if vertexes of the current list are left unread; MAGIC_ERROR means that no
    // list remains.
    return Result(Library::Get().NextList(rendering));
}

int Magic_GetNextParticleVertexes(MAGIC_PARTICLE_VERTEXES* vertexes) {
    // MAGIC_ERROR marks the end of the current list only. The next list has to be selected before
    // more vertexes come.
    return Result(Library::Get().NextVertexes(vertexes));
}
