// The layouts of the game's dialogs ("td/data/mm" and "td/options" layer
// lists; the input's two parts split at 0x01), built into a message box with
// one button, one with two, and the options dialog. Without a renderer the
// layers carry no pictures: controls stand at their layers' places, and a
// slider, whose bar and knob need pictures, ends the options' build there.
// fuzz-deps: td
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Core/Base/ImageInfo.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Gui/GameControlHelper.h"
#include "Core/Layer/ImageLayer.h"
#include "Source/TD/OptionsDialog.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TMessageBox.h"

namespace {

ZMResultEnum placedLayer(const base::WString& name, file::ImageContainer* container, layer::ImageLayer** out,
                         base::ImageInfo* info) {
    const base::ImageInfo* layer = container != nullptr ? container->FindLayer(name) : nullptr;
    if (layer == nullptr) return RESULT_FAIL;
    auto* image = new layer::ImageLayer();
    image->SetPosition(math::Point3{layer->x, layer->y, 0.0f});
    *out = image;
    if (info != nullptr) *info = *layer;
    return RESULT_OK;
}

struct Folder {
    Folder() {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        dir = base / ("fuzz-dialogs-" + std::to_string(getpid()));
        for (const char* folder : {"td/data/mm", "td/options", "user"})
            std::filesystem::create_directories(dir / folder);
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        file::UserDataFileContainer::GetInstance()->SetRoot(
            base::ToWide(base::ENCODING_UTF8, (dir / "user/").string()));
        file::Profiles::GetInstance()->Load();
        map = std::make_unique<TDMap>();
        std::filesystem::current_path(before);
        gui::GameControlHelper::SetImageLayerMaker(&placedLayer);
    }
    ~Folder() {
        map.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    void put(const std::string& folder, const std::string& text) {
        std::ofstream(dir / folder / "layers.xml", std::ios::binary | std::ios::trunc) << text;
    }

    std::filesystem::path dir;
    std::unique_ptr<TDMap> map;
};

Folder& TheFolder() {
    static Folder folder;
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Folder& folder = TheFolder();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = std::min(input.find('\x01'), input.size());
    folder.put("td/data/mm", input.substr(0, split));
    folder.put("td/options", split < input.size() ? input.substr(split + 1) : std::string());
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.dir);
    for (const char16_t* action : {u"", u"restart"}) {
        TMessageBox box(u"message", action, folder.map.get());
        box.Init();
    }
    {
        OptionsDialog options(*folder.map);
        options.Init();
    }
    std::filesystem::current_path(before);
    return 0;
}
