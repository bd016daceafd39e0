#pragma once
// A layered image seen as a folder of named layers: a Photoshop file (PsdFile)
// or a folder with a layer list (PsdFolder). Layouts and textures use this
// interface and need not know which one they face. Lookups by name are exact
// and case-sensitive unless an operation says otherwise; descriptions that
// FindLayer and GetLayer return belong to the container.
#include <cstdint>
#include <vector>

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Result.h"
#include "Core/File/Container.h"
#include "Core/File/FileInfo.h"

namespace file {

// The file information of a layer together with a copy of its description.
class ImageFileInfo : public FileInfo, public base::ImageInfo {
public:
    ImageFileInfo(const base::WString& name, const base::WString& path, Container* owner, int flags,
                  const base::ImageInfo& info)
        : FileInfo(name, path, owner, flags), base::ImageInfo(info) {}
};

class ImageContainer : public Container {
public:
    // name: the folder path, or the file path with its extension; owner: the
    // container it was opened from (not owned).
    ImageContainer(const base::WString& name, Container* owner) : mName(name), mOwner(owner) {}
    ~ImageContainer() override = default;

    // Forwards to GetImageFileInfo.
    FileInfo* GetFileInfo(const base::WString& name, const char16_t* const* extensions, std::uint32_t count,
                          std::uint32_t* outIndex) override;
    // The owner's real path, then this container's name and "/".
    base::WString GetRealPath() override;

    // A new description of the layer with its file information, owned by the
    // caller; null for a name the container does not hold.
    virtual ImageFileInfo* GetImageFileInfo(const base::WString& name, const char16_t* const* extensions,
                                            std::uint32_t count, std::uint32_t* outIndex) = 0;
    virtual const base::ImageInfo* FindLayer(const base::WString& name) = 0;
    // The index-th entry of the layer list (a repeated name appears once per
    // entry, always with its first description); null outside 0..count-1.
    // GetLayerCount is the list's length, so a loop over the count sees every entry.
    virtual base::ImageInfo* GetLayer(std::int32_t index) = 0;
    virtual std::int32_t GetLayerCount() = 0;
    virtual ZMResultEnum ListFiles(const base::WString& prefix, bool recursive,
                                   std::vector<base::WString>* out, bool relative) = 0;
    virtual ZMResultEnum ListFolders(const base::WString& prefix, std::vector<base::WString>* out,
                                     bool relative) = 0;
    virtual bool HasLayer(const base::WString& name) = 0;
    virtual bool HasFile(const base::WString& name) = 0;
    virtual bool HasFolder(const base::WString& prefix) = 0;

    const base::WString& GetName() const { return mName; }
    Container* GetOwner() const { return mOwner; }

    // The application's layout scale (1.0, or 0.5 for the HD edition) that
    // layer rectangles are multiplied with. The application lives in a library
    // above this one, so it installs where the value comes from; without a
    // source the scale is 1.0.
    using LayoutScaleSource = float (*)();
    static void SetLayoutScaleSource(LayoutScaleSource source);
    static float GetLayoutScale();

protected:
    base::WString mName;
    Container* mOwner;
};

// The extensions an image file may have, in the order they are tried: the
// name unchanged, ".dds", ".jpg", ".gif", ".png", ".tga".
extern const char16_t* const kImageExtensions[6];

}  // namespace file
