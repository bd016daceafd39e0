// Layer lists ("layers.xml" of a layered-image folder): parsing, then every
// lookup and listing over what was read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/File/PsdFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    file::PsdFolder folder(u"ui/fuzz", nullptr);
    folder.ReadLayers(reinterpret_cast<const char*>(data), size);
    std::vector<base::WString> out;
    folder.ListFiles(u"", true, &out, true);
    folder.ListFiles(u"a", false, &out, false);
    folder.ListFolders(u"", &out, false);
    folder.HasFolder(u"");
    for (std::int32_t i = 0; i < folder.GetLayerCount(); ++i) {
        const base::ImageInfo* layer = folder.GetLayer(i);
        if (layer == nullptr || folder.FindLayer(layer->name) == nullptr) __builtin_trap();
        folder.HasLayer(layer->name);
        folder.ListFolders(layer->name, &out, false);
    }
    return 0;
}
