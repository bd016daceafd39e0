/*
 * Maps paths of the per-user folder to real ones by putting mRoot in front, then opens a file
 * stream or asks the FileManager singleton to list or test. Nothing is cached, so each call sees
 * the root and the disk as they are at that moment. Without a FileManager, listing succeeds with
 * nothing added while the existence tests answer false.
 */
#include "Core/File/UserDataFileContainerWin32.h"

#include "Core/Base/FileStream.h"
#include "Core/Base/FileStreamCreator.h"
#include "Core/File/FileManager.h"

namespace file {

// The caller owns the stream. A failed Open deletes it and gives null.
base::Stream* UserDataFileContainerWin32::OpenStream(const base::WString& path) {
    auto* stream = new base::FileStream;
    if (stream->Open(mRoot + path, 0, 2) != RESULT_OK) {
        delete stream;
        return nullptr;
    }
    return stream;
}

// The creator keeps no tie to this object's later root, as the full path is formed here; whether
// the file exists is not checked.
base::StreamCreator* UserDataFileContainerWin32::CreateStreamCreator(const base::WString& path) {
    return new base::FileStreamCreator(mRoot + path);
}

ZMResultEnum UserDataFileContainerWin32::DoListFiles(const base::WString& base,
                                                     const base::WString& /*folder*/,
                                                     const base::WString& /*subPath*/, bool recursive,
                                                     std::vector<base::WString>* out, bool namesOnly) {
    FileManager* manager = FileManager::GetInstance();
    // Only base selects the folder; the other two path arguments are ignored.
    return manager != nullptr ? manager->ListFiles(mRoot + base, recursive, out, namesOnly) : RESULT_OK;
}

ZMResultEnum UserDataFileContainerWin32::DoListFolders(const base::WString& base,
                                                       const base::WString& /*folder*/,
                                                       const base::WString& /*subPath*/,
                                                       std::vector<base::WString>* out, bool namesOnly) {
    FileManager* manager = FileManager::GetInstance();
    return manager != nullptr ? manager->ListFolders(mRoot + base, out, namesOnly) : RESULT_OK;
}

bool UserDataFileContainerWin32::DoExists(const base::WString& path, const char16_t* const* extensions,
                                          std::uint32_t extensionCount, std::uint32_t* outExtensionIndex) {
    FileManager* manager = FileManager::GetInstance();
    // Without a manager outExtensionIndex is left unwritten, so read it only after true.
    return manager != nullptr && manager->Exists(mRoot + path, extensions, extensionCount, outExtensionIndex);
}

bool UserDataFileContainerWin32::DoFolderExists(const base::WString& path) {
    FileManager* manager = FileManager::GetInstance();
    return manager != nullptr && manager->FolderExists(mRoot + path);
}

}  // namespace file
