#pragma once
// The graphics cache: every graphic of the game, loaded once and kept in
// creation order until the level controller's teardown empties the cache or
// the cache is destroyed. Lookups by path are exact; the first graphic of a
// path wins (two preloaded atlases with a sub-folder of the same name give two
// graphics, and only the first is found).
//
// Layer names are exact and lower case in the data, so the show-invisible icon
// of the user-interface parts is "ui/showinvisible_01".
//
// The graphics hold texture references: the cache must go before the resource
// manager and before the renderer. At exit it is destroyed before both (its
// dependencies); a game that releases its renderer earlier deletes the cache
// first.
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Singletone.h"
#include "Core/Base/String.h"
#include "Source/TD/TDGraphic.h"

namespace render {
class Render;
}
namespace tinyxml2 {
class XMLElement;
}

class TDResources : public base::Singletone<TDResources> {
public:
    using GraphicList = std::vector<std::unique_ptr<TDGraphic>>;

    TDResources() = default;
    ~TDResources() override;

    // The resource manager, the file manager and the application (which owns the renderer).
    std::vector<base::SingletoneBase*> GetDependencies() override;

    // The renderer that graphics and frames load their textures through: the
    // one set here, else the application's (null without either).
    static void setRender(render::Render* render);
    static render::Render* getRender();

    // The cached graphic of the path, made from the path when there is none.
    TDGraphic* getGraphic(const base::WString& path);
    // The graphic of a data-sheet row: a missing attribute counts as empty.
    TDGraphic* getGraphic(const tinyxml2::XMLElement* element);
    // The graphic of a row's "psd" and "img" texts: null (and nothing made) when
    // both are empty; else the first cached graphic whose psd path is "td/" + psd
    // (psd not empty) or whose image path is "td/" + img (img not empty); else a
    // new graphic of the row.
    TDGraphic* getGraphic(const std::string& psd, const std::string& img);
    // The cached graphic of the path, or null; never makes one.
    TDGraphic* findGraphic(const base::WString& path) const;
    // The frame of a cached graphic (TDGraphic::findFrame); null when the graphic is not cached.
    TDFrameEntry* getFrame(const base::WString& path, const base::WString& layerName,
                           const std::string& animation) const;

    // One graphic per top-level sub-folder of the atlas at the path, appended in
    // listing order without looking for graphics of the same path. A path that
    // opens nothing adds nothing.
    void preloadFolder(const base::WString& path);
    // The atlases of units, towers and user-interface parts, in the game's order.
    void preloadAtlases();

    void addGraphic(std::unique_ptr<TDGraphic> graphic);
    // Deletes every graphic, first to last; the cache is empty after.
    void deleteGraphics();
    const GraphicList& getGraphics() const { return mGraphics; }

private:
    GraphicList mGraphics;
};
