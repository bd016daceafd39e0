/*
 * Rebuilds each mounted pack from the loose files below its prefix. BuildPack first collects
 * sizes, then fixes offsets, then writes the directory and the file bodies to a temporary file,
 * which replaces the pack only after it is complete and closed. Sizes and offsets are 32-bit, so
 * anything larger is refused before the temporary file is created. The first failure ends the
 * whole run, and packs finished before it stay replaced.
 */
#include "Core/Gui/PackScreen.h"

#include <vector>

#include "Core/Base/FileHandleWin32.h"
#include "Core/Base/FileStream.h"
#include "Core/Base/Log.h"
#include "Core/File/Archiver.h"
#include "Core/File/FileManager.h"
#include "Core/File/Path.h"

namespace gui {

namespace {

// Optional; called after each copied body with the pack path and the number of files written so
// far.
PackScreen::BodyHook sBodyHook = nullptr;

// The size of a loose file, refused when a pack cannot hold it.
bool LooseFileSize(const base::WString& path, std::uint32_t* size) {
    base::FileStream file;
    if (file.Open(path, file::FileHandleWin32::ACCESS_READ, file::FileHandleWin32::OPEN_EXISTING_CODE) !=
        RESULT_OK) {
        ZM_LOG(u"Pack: cannot open '%s' for reading\n", path);
        return false;
    }
    std::uint64_t full = 0;
    // The size field has 32 bits, and its highest value, 0xFFFFFFFF, is refused as well.
    if (!file.GetHandle().GetSize(&full) || full >= 0xFFFFFFFFull) {
        ZM_LOG(u"Pack: '%s' is too large for a pack\n", path);
        return false;
    }
    *size = static_cast<std::uint32_t>(full);
    return true;
}

// Appends exactly the size the directory promises; 1 when the file cannot
// be read or is no longer that size.
ZMResultEnum CopyBody(base::Stream* pack, const base::WString& path, std::uint32_t size) {
    // Opened afresh, because the sizes were taken in an earlier pass. By now the directory is
    // written, and a file of another length would shift the bodies behind it away from their
    // offsets.
    base::FileStream file;
    if (file.Open(path, file::FileHandleWin32::ACCESS_READ, file::FileHandleWin32::OPEN_EXISTING_CODE) !=
        RESULT_OK) {
        ZM_LOG(u"Pack: cannot open '%s' for reading\n", path);
        return RESULT_FAIL;
    }
    std::uint64_t full = 0;
    if (!file.GetHandle().GetSize(&full) || full != size) {
        ZM_LOG(u"Pack: '%s' changed while the pack was built\n", path);
        return RESULT_FAIL;
    }
    // An empty file keeps its directory entry but adds no bytes.
    if (size == 0) {
        return RESULT_OK;
    }
    if (pack->CopyFrom(&file, size) != RESULT_OK) {
        ZM_LOG(u"Pack: copying '%s' into the pack failed\n", path);
        return RESULT_FAIL;
    }
    return RESULT_OK;
}

}  // namespace

void PackScreen::SetBodyHook(BodyHook hook) { sBodyHook = hook; }

// Needs at least one mount; each maps a folder prefix to the pack built from it.
ZMResultEnum PackScreen::Init() {
    file::FileManager* files = file::FileManager::GetInstance();
    if (!files || files->GetMounts().empty()) {
        ZM_LOG(u"Pack: no pack is mounted, so there is nothing to build (the pack file must exist)\n");
        return RESULT_FAIL;
    }
    // A copy: a build must not walk a table that could change under it.
    const std::map<base::WString, base::WString> mounts = files->GetMounts();
    for (const auto& [prefix, packPath] : mounts) {
        const ZMResultEnum result = BuildPack(prefix, packPath);
        if (result != RESULT_OK) {
            return result;
        }
    }
    return RESULT_OK;
}

ZMResultEnum PackScreen::BuildPack(const base::WString& prefix, const base::WString& packPath) {
    file::FileManager* files = file::FileManager::GetInstance();
    if (!files) {
        return RESULT_FAIL;
    }
    // The loose folder itself, never the mounted pack that answers for it.
    const base::WString folder = file::NormalizeFolder(prefix);
    if (!files->DoFolderExists(file::TrimTrailingSlashes(folder))) {
        ZM_LOG(u"Pack: the folder '%s' does not exist; '%s' is left as it is\n", folder, packPath);
        return RESULT_FAIL;
    }
    const base::WString tempPath = packPath + u".tmp";
    std::vector<base::WString> names;
    // The names are relative to the folder; they serve as directory keys and get the prefix back
    // when a file is opened.
    files->DoListFiles(folder, folder, base::WString(), /*recursive=*/true, &names, /*namesOnly=*/true);

    file::PackDirectory directory;
    // 64 bits wide, so the sum cannot wrap before it is compared with the 32-bit limit.
    std::uint64_t total = 0;
    for (const base::WString& name : names) {
        const base::WString path = prefix + name;
        // A pack or its temporary file inside its own folder is not packed.
        if (path == packPath || path == tempPath) {
            continue;
        }
        std::uint32_t size = 0;
        if (!LooseFileSize(path, &size)) {
            return RESULT_FAIL;
        }
        directory[name].size = size;
        total += size;
    }
    // Asked only now that the entries are complete, since the first body starts right behind the
    // directory.
    std::uint32_t offset = file::Archiver::GetDirectorySize(directory);
    if (total + offset > 0xFFFFFFFFull) {
        ZM_LOG(u"Pack: the files below '%s' do not fit one pack\n", folder);
        return RESULT_FAIL;
    }
    // With a directory of 100 bytes and files of 10, 0 and 5, the offsets are 100, 110 and 110,
    // and offset ends at 115, the expected size of the pack.
    for (auto& [name, entry] : directory) {
        entry.offset = offset;
        offset += entry.size;
    }

    base::FileStream pack;
    if (pack.Open(tempPath, file::FileHandleWin32::ACCESS_WRITE, file::FileHandleWin32::CREATE_ALWAYS_CODE) !=
        RESULT_OK) {
        ZM_LOG(u"Pack: cannot create '%s'\n", tempPath);
        return RESULT_FAIL;
    }
    // From here on a failure does not return at once: it falls through to the close and the
    // removal of the temporary file.
    ZMResultEnum result = file::Archiver::WriteDirectory(&pack, directory);
    if (result != RESULT_OK) {
        ZM_LOG(u"Pack: writing the directory of '%s' failed\n", tempPath);
    }
    std::uint32_t written = 0;
    // Walks the directory in the same order that gave out the offsets, so each body lands where
    // its entry says.
    for (auto it = directory.begin(); result == RESULT_OK && it != directory.end(); ++it) {
        result = CopyBody(&pack, prefix + it->first, it->second.size);
        ++written;
        if (result == RESULT_OK && sBodyHook) {
            sBodyHook(packPath, written);
        }
    }
    if (result == RESULT_OK && pack.GetSize() != offset) {
        ZM_LOG(u"Pack: '%s' came out short\n", tempPath);
        result = RESULT_FAIL;
    }
    if (result == RESULT_OK) {
        // Flushed before the swap, so the old pack is not given up for data still waiting to be
        // written.
        result = pack.GetHandle().Flush();
    }
    // Closed on failure too, since Windows does not normally let a file be replaced or deleted
    // while this handle is open.
    if (pack.GetHandle().Close() != RESULT_OK) {
        result = RESULT_FAIL;
    }
    if (result == RESULT_OK) {
        result = file::ReplaceFileWith(tempPath, packPath);
        if (result != RESULT_OK) {
            ZM_LOG(u"Pack: cannot put '%s' in place of '%s'\n", tempPath, packPath);
        }
    }
    // The old pack has not been written to, so dropping the temporary file is the only cleanup.
    if (result != RESULT_OK) {
        file::DeleteFilePath(tempPath);
    }
    return result;
}

}  // namespace gui
