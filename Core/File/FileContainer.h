#pragma once
// A container with a folder structure. Its public operations are mount-aware
// and the same for every kind: when a mount of the file manager applies to the
// path (its prefix starts the path and its pack file exists in this container),
// the pack answers for the rest of the path; otherwise this container's own
// Do* operations do.
#include <cstdint>
#include <map>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/File/Container.h"

namespace file {

class Archiver;
class ImageContainer;

class FileContainer : public Container {
public:
    enum : std::uint8_t { FLAGS_NONE = 0, FLAGS_PACK = 1 };

    explicit FileContainer(std::uint8_t flags) : mFlags(flags) {}
    // Deletes the packs this container opened.
    ~FileContainer() override;

    using Container::GetFileInfo;
    FileInfo* GetFileInfo(const base::WString& path, const char16_t* const* extensions,
                          std::uint32_t extensionCount, std::uint32_t* outExtensionIndex) override;

    // The folder is normalised first ("\" to "/", one trailing "/"). Results
    // are appended to out; a missing folder appends nothing. Always 0.
    virtual ZMResultEnum ListFiles(const base::WString& folder, bool recursive,
                                   std::vector<base::WString>* out, bool namesOnly);
    virtual ZMResultEnum ListFolders(const base::WString& folder, std::vector<base::WString>* out,
                                     bool namesOnly);
    virtual bool Exists(const base::WString& path, const char16_t* const* extensions,
                        std::uint32_t extensionCount, std::uint32_t* outExtensionIndex);
    virtual bool FolderExists(const base::WString& path);

    virtual ZMResultEnum DoListFiles(const base::WString& base, const base::WString& folder,
                                     const base::WString& subPath, bool recursive,
                                     std::vector<base::WString>* out, bool namesOnly) = 0;
    virtual ZMResultEnum DoListFolders(const base::WString& base, const base::WString& folder,
                                       const base::WString& subPath, std::vector<base::WString>* out,
                                       bool namesOnly) = 0;
    virtual bool DoExists(const base::WString& path, const char16_t* const* extensions,
                          std::uint32_t extensionCount, std::uint32_t* outExtensionIndex) = 0;
    virtual bool DoFolderExists(const base::WString& path) = 0;

    bool Exists(const base::WString& path) { return Exists(path, nullptr, 0, nullptr); }

    // The pack whose mount applies to path (opened and kept on first use), with
    // the rest of the path after the prefix; null (rest empty) when none applies.
    Archiver* FindArchive(const base::WString& path, base::WString* rest);

    // A folder of layers or a Photoshop file at path: the pack answers for a
    // mounted path; else a folder of that name, then path + ".psd", then a file
    // of exactly that name. Null when there is none, or when the Photoshop file
    // cannot be read.
    ImageContainer* OpenImageContainer(const base::WString& path);

    // How layered-image containers are made: PsdFolder::Open and PsdFile::Open
    // unless replaced (tests); null puts those back.
    using ImageContainerMaker = ImageContainer* (*)(const base::WString& path, FileContainer* owner);
    static void SetImageContainerMakers(ImageContainerMaker folderMaker, ImageContainerMaker fileMaker);

    std::uint8_t GetFlags() const { return mFlags; }

protected:
    std::uint8_t mFlags;
    std::map<base::WString, Archiver*> mArchives;
};

}  // namespace file
