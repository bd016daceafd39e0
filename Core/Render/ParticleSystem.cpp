/*
 * Reads one particle file into a map of emitter prototypes and a list of atlas images. LoadFile
 * puts the whole file in memory, lets the library open it and passes the handle to LoadEmitters,
 * which walks the folders through ScanFolder and then appends the atlases in library order.
 * CreateEmitter and GetAtlas work only on what was loaded. The folder, modes and atlas loader are
 * read while loading, so they must be set before LoadFile.
 */
#include "Core/Render/ParticleSystem.h"

#include <memory>
#include <new>
#include <vector>

#include "Core/Base/Log.h"
#include "Core/Base/String.h"
#include "Core/File/FileFunctions.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/ParticleAtlasLoader.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/Render.h"
#include "Platform/MagicParticles/MagicLog.h"
#include "Platform/MagicParticles/MagicParticles.h"

namespace render {

namespace {

// Used when no atlas loader is set. A null renderer counts as a failed atlas, which the caller
// logs and keeps as an empty slot.
ZMResultEnum LoadAtlasImage(Render* render, const base::WString& path, ImageHandle** out) {
    return render ? render->LoadImage(path, nullptr, out, nullptr) : RESULT_FAIL;
}

// While it lives, what the library says about a file (why it refuses it) is
// kept for the log, and still passed on to where the library writes it.
class LibraryLines {
public:
    // The previous sink is remembered before it is replaced, and sCurrent is set before Collect is
    // installed, so the first line already finds its collector.
    LibraryLines() : mPrevious(magic::GetLogSink()) {
        sCurrent = this;
        magic::SetLogSink(&Collect);
    }
    // sCurrent goes back to null, not to an outer collector, so only one of these may live at a
    // time.
    ~LibraryLines() {
        magic::SetLogSink(mPrevious);
        sCurrent = nullptr;
    }
    // A copy would restore the sink and clear sCurrent while the first object is still collecting.
    LibraryLines(const LibraryLines&) = delete;
    LibraryLines& operator=(const LibraryLines&) = delete;

    void Log(const base::WString& path) const {
        for (const std::string& line : mLines)
            ZM_LOG(u"Particle file '%s': %s\n", path, base::ToWide(base::ENCODING_UTF8, line));
    }

private:
    // The sink receives nothing but the text, so this static function finds its object through
    // sCurrent. The line is copied, so it does not depend on the library's buffer.
    static void Collect(const char* line) {
        if (sCurrent == nullptr || line == nullptr) return;
        sCurrent->mLines.emplace_back(line);
        if (sCurrent->mPrevious != nullptr) sCurrent->mPrevious(line);
    }

    static inline LibraryLines* sCurrent = nullptr;
    magic::LogSink mPrevious;
    std::vector<std::string> mLines;
};

}  // namespace

// Each delete unloads a library emitter, so the library must still be usable here.
ParticleSystem::~ParticleSystem() {
    for (auto& entry : mPrototypes) {
        delete entry.second;
    }
    mPrototypes.clear();
    // Atlases still held here are left alone: at exit the resource manager they
    // refer to may already be gone.
}

ZMResultEnum ParticleSystem::LoadFile(const std::string& name, Render* render) {
    const base::WString path = base::ToWide(base::ENCODING_UTF8, mFolder + name);
    file::OpenResult opened;
    std::unique_ptr<base::Stream> stream = file::OpenFileStream(path, &opened);
    // Only a missing file leads to the second try: "td/fx/fire" becomes "td/fx/fire.ptc". `path`
    // itself stays unchanged, so the log names the file without the added extension.
    if (opened == file::OPEN_NOT_FOUND) {
        stream = file::OpenFileStream(path + u".ptc", &opened);
    }
    if (opened == file::OPEN_NO_MANAGER) {
        return RESULT_FAIL;
    }
    if (opened == file::OPEN_NOT_FOUND) {
        ZM_LOG(u"Particle file '%s' not found\n", path);
        return RESULT_FAIL;
    }
    if (!stream) {
        ZM_LOG(u"Particle file '%s' cannot be opened\n", path);
        return RESULT_FAIL;
    }
    const std::uint32_t size = stream->GetSize();
    // One byte more for a terminating zero.
    std::unique_ptr<char[]> data(new (std::nothrow) char[std::size_t{size} + 1]);
    // The size is widened before the one is added, so with a 64-bit size_t a size of 4294967295
    // does not wrap to 0.
    if (!data) {
        ZM_LOG(u"Particle file '%s' does not fit in memory\n", path);
        return RESULT_FAIL;
    }
    // A short read is a failure, so the library is not given a partly filled buffer.
    if (stream->Read(data.get(), size) != size) {
        ZM_LOG(u"Particle file '%s' cannot be read\n", path);
        return RESULT_FAIL;
    }
    data[size] = 0;
    stream.reset();
    LibraryLines lines;
    const HM_FILE file = Magic_OpenFileInMemory(data.get(), size);
    // Logged on success too, so remarks about an accepted file are kept. Lines written during
    // LoadEmitters are only passed on to the previous sink.
    lines.Log(path);
    if (file <= 0) {
        ZM_LOG(u"Particle file '%s' is not a particle file\n", path);
        return RESULT_FAIL;
    }
    LoadEmitters(file, render);
    return RESULT_OK;
}

void ParticleSystem::LoadEmitters(std::int32_t file, Render* render) {
    if (file <= 0) {
        return;
    }
    ScanFolder(file, std::string());
    const int count = Magic_GetStaticAtlasCount(file);
    for (int i = 0; i < count; ++i) {
        ImageHandle* image = nullptr;
        MAGIC_STATIC_ATLAS atlas{};
        if (Magic_GetStaticAtlas(file, i, &atlas) == MAGIC_SUCCESS && atlas.file) {
            const base::WString path = base::ToWide(base::ENCODING_UTF8, mFolder + atlas.file);
            const ZMResultEnum loaded = mAtlasLoader ? mAtlasLoader->LoadAtlas(render, path, &image)
                                                     : LoadAtlasImage(render, path, &image);
            if (loaded != RESULT_OK) {
                image = nullptr;
                ZM_LOG(u"Particle atlas '%s' cannot be loaded\n", path);
            }
        }
        // A failed atlas keeps its place, so later atlases keep their numbers.
        mAtlases.push_back(image);
    }
}

// The closing ".." returns the library to the parent folder, where the caller's own search loop
// goes on after the recursion. A folder that cannot be entered returns early, without that step.
void ParticleSystem::ScanFolder(std::int32_t file, const std::string& path) {
    if (Magic_SetCurrentFolder(file, path.c_str()) != MAGIC_SUCCESS) {
        return;
    }
    MAGIC_FIND_DATA find{};
    for (const char* entry = Magic_FindFirst(file, &find, MAGIC_FOLDER | MAGIC_EMITTER); entry;
         entry = Magic_FindNext(file, &find)) {
        // Copied before the next library call, since the recursion below runs searches of its own.
        const std::string name(entry);
        if (find.animate == 0) {
            ScanFolder(file, name);
            continue;
        }
        const HM_EMITTER handle = Magic_LoadEmitter(file, name.c_str());
        if (handle <= 0) {
            continue;
        }
        const char* fileName = Magic_GetFileName(file);
        const std::string textureFile =
            fileName && Magic_HasTextures(file) ? std::string(fileName) : std::string();
        auto* prototype =
            new (std::nothrow) ParticleEmitter(handle, textureFile, Magic_GetStaticAtlasCount(file) > 0);
        // Without a prototype no destructor will unload the handle, so it is done here.
        if (!prototype) {
            Magic_UnloadEmitter(handle);
            continue;
        }
        if (mInterpolationMode != 0) {
            Magic_SetInterpolationMode(handle, mInterpolationMode == 1);
        }
        Magic_SetLoopMode(handle, mLoopMode);
        // emplace leaves an existing entry alone: a second "spark" gives inserted == false, and
        // the old prototype is deleted before its slot takes the new one. Copies made earlier stay
        // valid, but a prototype pointer taken from GetPrototypes does not.
        auto [it, inserted] = mPrototypes.emplace(name, prototype);
        if (!inserted) {
            ZM_LOG(u"Particle emitter '%s' is defined again; the later one is used\n",
                   base::ToWide(base::ENCODING_UTF8, name));
            delete it->second;
            it->second = prototype;
        }
    }
    Magic_SetCurrentFolder(file, "..");
}

ParticleEmitter* ParticleSystem::CreateEmitter(const std::string& name) {
    const auto it = mPrototypes.find(name);
    if (it == mPrototypes.end()) {
        return nullptr;
    }
    // Null here means out of memory, so a null result does not prove that the name is unknown.
    return new (std::nothrow) ParticleEmitter(*it->second);
}

// Empty slots need no check, as deleting null does nothing. Pointers obtained from GetAtlas are
// dead afterwards.
void ParticleSystem::ReleaseAtlases() {
    for (ImageHandle* image : mAtlases) {
        delete image;
    }
    mAtlases.clear();
}

const ImageHandle* ParticleSystem::GetAtlas(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= mAtlases.size()) {
        return nullptr;
    }
    return mAtlases[static_cast<std::size_t>(index)];
}

}  // namespace render
