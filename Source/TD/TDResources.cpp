/*
 * Keeps one list of owned graphics and hands out plain pointers into it. The getGraphic()
 * overloads search the list first and append a new graphic on a miss, while findGraphic() and
 * getFrame() only search. Preloading appends every folder of an atlas without searching. Because
 * searches run front to back, the order of creation decides which of several matches is returned.
 * Pointers handed out end with deleteGraphics(), which the destructor also calls.
 */
#include "Source/TD/TDResources.h"

#include <tinyxml2.h>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Resource/ResourceManager.h"
#include "Framework/GameApplication.h"

namespace {

// Not owned: setRender only stores the pointer, so whoever sets it must set null or another
// renderer before the old one goes.
render::Render* gRender = nullptr;

// clang-format off
const char16_t* const kAtlases[] = {
    u"td/units/t1units", u"td/units/t2units", u"td/units/t3units",
    u"td/towers/artillery", u"td/towers/dart", u"td/towers/cannon", u"td/towers/support",
    u"td/data/ui_parts",
};
// clang-format on

std::string AttributeText(const tinyxml2::XMLElement* element, const char* name) {
    const char* text = element != nullptr ? element->Attribute(name) : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

TDResources::~TDResources() { deleteGraphics(); }

std::vector<base::SingletoneBase*> TDResources::GetDependencies() {
    // Instances that do not exist are left out, so the list holds no null.
    std::vector<base::SingletoneBase*> out;
    if (resource::ResourceManager* manager = resource::ResourceManager::PeekInstance())
        out.push_back(manager);
    if (file::FileManager* files = file::FileManager::PeekInstance()) out.push_back(files);
    if (app::Application* application = app::Application::PeekInstance()) out.push_back(application);
    return out;
}

void TDResources::setRender(render::Render* render) { gRender = render; }

render::Render* TDResources::getRender() {
    if (gRender != nullptr) return gRender;
    framework::GameApplication* application = framework::GameApplication::GetInstance();
    return application != nullptr ? application->GetRender() : nullptr;
}

TDGraphic* TDResources::getGraphic(const base::WString& path) {
    if (TDGraphic* found = findGraphic(path)) return found;
    addGraphic(std::make_unique<TDGraphic>(path));
    // The graphic just added is the last one, since addGraphic appends whatever is not null.
    return mGraphics.back().get();
}

TDGraphic* TDResources::getGraphic(const tinyxml2::XMLElement* element) {
    return getGraphic(AttributeText(element, "psd"), AttributeText(element, "img"));
}

TDGraphic* TDResources::getGraphic(const std::string& psd, const std::string& img) {
    if (psd.empty() && img.empty()) return nullptr;
    const base::WString psdPath = TDGraphic::dataPath(psd);
    const base::WString imagePath = TDGraphic::dataPath(img);
    // Both paths are tried on each graphic in turn, so an earlier graphic that matches by image is
    // returned before a later one that matches by psd. The empty tests keep a blank cell from
    // matching on the path made out of empty text.
    for (const auto& cached : mGraphics) {
        if (!psd.empty() && cached->getPsdPath() == psdPath) return cached.get();
        if (!img.empty() && cached->getImagePath() == imagePath) return cached.get();
    }
    addGraphic(std::make_unique<TDGraphic>(psd, img));
    return mGraphics.back().get();
}

TDGraphic* TDResources::findGraphic(const base::WString& path) const {
    for (const auto& graphic : mGraphics) {
        if (graphic->getPsdPath() == path) return graphic.get();
    }
    return nullptr;
}

TDFrameEntry* TDResources::getFrame(const base::WString& path, const base::WString& layerName,
                                    const std::string& animation) const {
    const TDGraphic* graphic = findGraphic(path);
    return graphic != nullptr ? graphic->findFrame(layerName, animation) : nullptr;
}

void TDResources::preloadFolder(const base::WString& path) {
    file::FileManager* manager = file::FileManager::GetInstance();
    if (manager == nullptr) return;
    // The container is owned here and closed on return; the graphics below are built while it is
    // still open.
    std::unique_ptr<file::ImageContainer> atlas(manager->OpenImageContainer(path));
    if (atlas == nullptr) return;
    std::vector<base::WString> folders;
    atlas->ListFolders(base::WString(), &folders, false);
    for (const base::WString& folder : folders) addGraphic(std::make_unique<TDGraphic>(atlas.get(), folder));
}

void TDResources::preloadAtlases() {
    for (const char16_t* path : kAtlases) preloadFolder(path);
}

void TDResources::addGraphic(std::unique_ptr<TDGraphic> graphic) {
    if (graphic != nullptr) mGraphics.push_back(std::move(graphic));
}

void TDResources::deleteGraphics() {
    // Reset one by one because clear() alone does not promise an order of destruction.
    for (auto& graphic : mGraphics) graphic.reset();
    mGraphics.clear();
}
