/*
 * Routes each path either to a mounted pack or to this container's own Do operations. The public
 * operations start with FindArchive and, when a pack applies, hand it the path with the mount
 * prefix cut off. Listings call the pack's Do operations directly, while the other calls enter its
 * public methods and so repeat the mount search there. Opened packs are kept in mArchives under
 * their pack path until the container is destroyed.
 */
#include "Core/File/FileContainer.h"

#include "Core/File/Archiver.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/File/Path.h"
#include "Core/File/PsdFile.h"
#include "Core/File/PsdFolder.h"

namespace file {

namespace {

// Shared by all containers. Neither is ever null, because the setter replaces null with the
// default, so they are called unchecked.
FileContainer::ImageContainerMaker gFolderMaker = &PsdFolder::Open;
FileContainer::ImageContainerMaker gFileMaker = &PsdFile::Open;

}  // namespace

void FileContainer::SetImageContainerMakers(ImageContainerMaker folderMaker, ImageContainerMaker fileMaker) {
    gFolderMaker = folderMaker != nullptr ? folderMaker : &PsdFolder::Open;
    gFileMaker = fileMaker != nullptr ? fileMaker : &PsdFile::Open;
}

FileContainer::~FileContainer() {
    for (auto& [path, archiver] : mArchives) delete archiver;
}

// The first mount in the manager's order that passes both tests wins, so that order matters when
// prefixes overlap. With prefix "ui/", the path "ui/a.png" leaves rest as "a.png".
Archiver* FileContainer::FindArchive(const base::WString& path, base::WString* rest) {
    if (rest != nullptr) rest->clear();
    FileManager* manager = FileManager::GetInstance();
    if (manager == nullptr) return nullptr;
    for (const auto& [prefix, packPath] : manager->GetMounts()) {
        if (path.compare(0, prefix.size(), prefix) != 0) continue;
        // Has to be DoExists: Exists would come back here, and a pack file lying under its own
        // prefix would then recurse without end.
        if (!DoExists(packPath, nullptr, 0, nullptr)) continue;
        Archiver*& archiver = mArchives[packPath];
        // A refused pack is kept too, with an empty directory. It is therefore not read and logged
        // again on each lookup, and its prefix goes on hiding loose files.
        if (archiver == nullptr) archiver = new Archiver(prefix, packPath, this);
        if (rest != nullptr) *rest = path.substr(prefix.size());
        return archiver;
    }
    return nullptr;
}

FileInfo* FileContainer::GetFileInfo(const base::WString& path, const char16_t* const* extensions,
                                     std::uint32_t extensionCount, std::uint32_t* outExtensionIndex) {
    base::WString rest;
    if (Archiver* archiver = FindArchive(path, &rest)) {
        return archiver->GetFileInfo(rest, extensions, extensionCount, outExtensionIndex);
    }
    std::uint32_t index = 0;
    if (!DoExists(path, extensions, extensionCount, &index)) return nullptr;
    if (outExtensionIndex != nullptr) *outExtensionIndex = index;
    // With extensions ".png" and ".dds" and index 1, "a" becomes "a.dds". The name given to the
    // FileInfo still comes from the path without the added extension.
    const base::WString found = extensions != nullptr && extensionCount > 0 ? path + extensions[index] : path;
    return new FileInfo(GetFileName(path), found, this, mFlags);
}

ZMResultEnum FileContainer::ListFiles(const base::WString& folder, bool recursive,
                                      std::vector<base::WString>* out, bool namesOnly) {
    const base::WString normal = NormalizeFolder(folder);
    base::WString rest;
    if (Archiver* archiver = FindArchive(normal, &rest)) {
        // The pack searches by rest, but results begin with normal, so callers get paths they can
        // pass back in: under mount "ui/", listing "ui/icons/" finds "icons/a.png" and returns
        // "ui/icons/a.png".
        return archiver->DoListFiles(normal, rest, base::WString(), recursive, out, namesOnly);
    }
    return DoListFiles(normal, normal, base::WString(), recursive, out, namesOnly);
}

ZMResultEnum FileContainer::ListFolders(const base::WString& folder, std::vector<base::WString>* out,
                                        bool namesOnly) {
    const base::WString normal = NormalizeFolder(folder);
    base::WString rest;
    if (Archiver* archiver = FindArchive(normal, &rest)) {
        return archiver->DoListFolders(normal, rest, base::WString(), out, namesOnly);
    }
    return DoListFolders(normal, normal, base::WString(), out, namesOnly);
}

bool FileContainer::Exists(const base::WString& path, const char16_t* const* extensions,
                           std::uint32_t extensionCount, std::uint32_t* outExtensionIndex) {
    base::WString rest;
    if (Archiver* archiver = FindArchive(path, &rest)) {
        return archiver->Exists(rest, extensions, extensionCount, outExtensionIndex);
    }
    return DoExists(path, extensions, extensionCount, outExtensionIndex);
}

bool FileContainer::FolderExists(const base::WString& path) {
    base::WString rest;
    if (Archiver* archiver = FindArchive(path, &rest)) return archiver->FolderExists(rest);
    return DoFolderExists(path);
}

ImageContainer* FileContainer::OpenImageContainer(const base::WString& path) {
    base::WString rest;
    if (Archiver* archiver = FindArchive(path, &rest)) return archiver->OpenImageContainer(rest);
    if (DoFolderExists(path)) return gFolderMaker(path, this);
    // The empty last entry tries the path exactly as given, after the ".psd" form.
    static const char16_t* const kExtensions[] = {u".psd", u""};
    std::uint32_t index = 0;
    if (DoExists(path, kExtensions, 2, &index)) {
        return gFileMaker(path + kExtensions[index], this);
    }
    return nullptr;
}

}  // namespace file
