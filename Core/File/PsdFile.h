#pragma once
// A Photoshop file seen as a layered image. The file is read whole through
// the container it was opened from (so a file inside a mounted pack works as
// well as a loose one) and parsed once; layer pixels stay decoded in memory
// for the container's life.
//
// Layers are named after their groups ("menu/buttons/play") and listed from
// the top-most record down. The bottom-most record never becomes a layer, so
// a file with a single record has none. A repeated name keeps its first layer
// for lookups and appears in the list once per record.
#include <map>
#include <vector>

#include "Core/File/ImageContainer.h"
#include "Core/File/PsdDocument.h"
#include "Core/File/PsdFileLayer.h"

namespace file {

class FileContainer;

class PsdFile : public ImageContainer {
public:
    PsdFile(const base::WString& path, Container* owner);
    ~PsdFile() override;

    // A new container for the file at path inside owner, or null when the file
    // cannot be read or is not a Photoshop file we read (logged).
    static ImageContainer* Open(const base::WString& path, FileContainer* owner);

    bool IsOpen() const { return mDocument != nullptr; }

    // A memory stream holding a copy of the layer's pixels: the record's
    // width x height 32-bit words, rows from the top.
    base::Stream* OpenStream(const base::WString& name) override;
    base::StreamCreator* CreateStreamCreator(const base::WString& name) override;

    // Path = the layer name, flags 1; the index of the empty extension (the
    // last one when several) is stored when the list has one.
    ImageFileInfo* GetImageFileInfo(const base::WString& name, const char16_t* const* extensions,
                                    std::uint32_t count, std::uint32_t* outIndex) override;
    const base::ImageInfo* FindLayer(const base::WString& name) override;
    base::ImageInfo* GetLayer(std::int32_t index) override;
    std::int32_t GetLayerCount() override;
    ZMResultEnum ListFiles(const base::WString& prefix, bool recursive, std::vector<base::WString>* out,
                           bool relative) override;
    ZMResultEnum ListFolders(const base::WString& prefix, std::vector<base::WString>* out,
                             bool relative) override;
    bool HasLayer(const base::WString& name) override;
    bool HasFile(const base::WString& name) override;
    bool HasFolder(const base::WString& prefix) override;

private:
    void BuildLayers();

    PsdDocument* mDocument = nullptr;
    std::map<base::WString, PsdFileLayer> mLayers;
    std::vector<PsdFileLayer*> mList;
};

}  // namespace file
