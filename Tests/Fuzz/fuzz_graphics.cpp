// Atlases read into graphics: a layer list, then every sub-folder and the root
// turned into a graphic's animations, with the lookups the game makes. No
// renderer, so no texture is loaded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/File/PsdFolder.h"
#include "Source/TD/TDGraphic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    file::PsdFolder folder(u"td/units/fuzz", nullptr);
    folder.ReadLayers(reinterpret_cast<const char*>(data), size);
    std::vector<base::WString> folders;
    folder.ListFolders(u"", &folders, false);
    folders.push_back(base::WString());
    for (const base::WString& name : folders) {
        TDGraphic graphic(&folder, name);
        graphic.getSize();
        for (const auto& [animation, frames] : graphic.getAnimations()) {
            for (const auto& frame : frames) {
                if (graphic.findFrame(frame->mName, animation) == nullptr) __builtin_trap();
            }
        }
    }
    return 0;
}
