#pragma once
// A folder seen as a layered image: "layers.xml" lists the layers, their
// images are files in the folder (any of the image extensions) or
// sub-rectangles of atlas images. Everything is read through the container
// the folder was opened from, so a folder inside a mounted pack works too.
//
// The list is read once, at construction: the "Layer" children of "Layers" in
// document order, up to the first one without a name. A missing, unreadable or
// malformed list gives a folder without layers, and a layer of negative width
// or height is left out; each is logged. A repeated name keeps its first
// description for lookups and appears in the list once per element.
//
// ListFiles, ListFolders, HasLayer and HasFolder lower-case what they are
// given (A-Z only), so they find only names written in lower case.
#include <map>
#include <vector>

#include "Core/File/ImageContainer.h"

namespace file {

class FileContainer;

class PsdFolder : public ImageContainer {
public:
    PsdFolder(const base::WString& folder, FileContainer* owner);
    ~PsdFolder() override = default;

    // A new container for the folder (never null unless memory runs out).
    static ImageContainer* Open(const base::WString& folder, FileContainer* owner);

    // The owner's stream / stream creator of folder + "/" + name.
    base::Stream* OpenStream(const base::WString& name) override;
    base::StreamCreator* CreateStreamCreator(const base::WString& name) override;

    // For a layer with its own image and an extension list, the image file must
    // exist under one of the extensions; the path is then name + extension.
    // Atlas layers (and calls without a list) get the name alone.
    ImageFileInfo* GetImageFileInfo(const base::WString& name, const char16_t* const* extensions,
                                    std::uint32_t count, std::uint32_t* outIndex) override;
    const base::ImageInfo* FindLayer(const base::WString& name) override;
    base::ImageInfo* GetLayer(std::int32_t index) override;
    std::int32_t GetLayerCount() override;
    // Entries below the prefix in list order; not recursive skips deeper ones.
    ZMResultEnum ListFiles(const base::WString& prefix, bool recursive, std::vector<base::WString>* out,
                           bool relative) override;
    // The distinct first sub-folders below the prefix, in name order, as bare
    // names (also with relative set).
    ZMResultEnum ListFolders(const base::WString& prefix, std::vector<base::WString>* out,
                             bool relative) override;
    bool HasLayer(const base::WString& name) override;
    // An image file of that name exists in the folder under one of the extensions.
    bool HasFile(const base::WString& name) override;
    bool HasFolder(const base::WString& prefix) override;

    // Reads the layers from the text of a layer list; what the constructor does
    // with the file's contents (the fuzz target drives it directly). path: the
    // list's name in the log.
    void ReadLayers(const char* text, std::size_t size, const base::WString& path = u"layers.xml");

private:
    FileContainer* mFolderOwner;
    std::map<base::WString, base::ImageInfo> mLayers;
    std::vector<base::ImageInfo*> mList;
};

}  // namespace file
