#pragma once
// The level file reader. A level is one UTF-8 XML file; the reader checks the
// whole file into a TDLevelData and fails, saying why in the log, before the
// caller has changed anything, so a bad file never ends the level in play.
//
// Elements under <map> are found by name, in any order. Numbers are read as far
// as they go (" 12px" is 12, "3.9" as an integer is 3); a missing one is 0.
//
//   <map>
//     <li>td/data/maps/level3/layers.xml</li>
//         Required. A file inside the level's layered image, often an absolute
//         path: the part after the last "/td/data/" (without one: after the first
//         eight characters) is put after "td/data/"; its folder is the scene.
//         Blanks and line breaks around the text are ignored.
//     <budget>300</budget>        Starting gold; missing or not a number: 0.
//     <points>                    Required. Every child is a point, whatever its name.
//       <point id="1" x="100" y="200">         x, y: map units (times the map scale)
//         <param name="spawn" value="1"/>      units may appear here
//         <param name="goal" value="1"/>       units head for the first goal point;
//                                              a level needs one
//         <param name="upper" value="1"/>      units on links starting here draw
//                                              above the scene's overlay layers
//       </point>
//     </points>
//     <links>                     Required. Every child is a link, whatever its name.
//       <link sid="1" eid="2" anchor_x="150" anchor_y="180"/>
//                                 Both ids must name points; the quadratic curve
//                                 through the anchor must be at least 1 unit long.
//     </links>
//     <spots>                     Optional: the first <spot> and every element after it.
//       <spot x="300" y="400">    centre in map units (not scaled)
//         <param name="cost_gold" value="0"/>    price in gold; both prices 0: open
//         <param name="cost_real" value="0"/>    price in crystals
//         <param name="type" value="0"/>         0 "spots/s", 1 "spots/g", 2 "spots/p"
//         <param name="radius_mult" value="1"/>  range factor: <1, >1 show icons
//         <param name="damage_mult" value="1"/>  added to every hit: <1, >1 show icons
//         <param name="income_mult" value="1"/>  income factor: not 1 shows the icon
//         <param name="tower_id" value="0"/>     a tower standing here from the start
//       </spot>                   A missing factor is 0, which shows an icon: write 1s.
//     </spots>
//     <waves timeout="0">...</waves>   Required (may be empty); the wave manager reads it.
//   </map>
//
// At most 1000 points, 2000 links and 100 spots (the tutorial's spot locks are
// "#0" to "#99"); coordinates within +-100000.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/String.h"
#include "Source/TD/TDBuildSpot.h"
#include "Source/TD/TDMapGraph.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

// A spot with a tower from the start: the index into the spots, the prototype id.
struct TDPrebuiltTower {
    std::size_t mSpot = 0;
    std::int32_t mProtoId = 0;
};

// Everything a level file holds, checked.
struct TDLevelData {
    TDLevelData();
    ~TDLevelData();
    TDLevelData(TDLevelData&&) noexcept;
    TDLevelData& operator=(TDLevelData&&) noexcept;

    TDMapGraph mGraph;
    std::vector<std::unique_ptr<TDBuildSpot>> mSpots;
    std::int32_t mBudget = 0;
    // "td/data/" + the taken part of the "li" text; the scene is its folder.
    std::string mScenePath;
    // The <waves> element as the file has it, for the wave manager; it lives in
    // mDocument, as long as this record.
    const tinyxml2::XMLElement* mWaves = nullptr;
    std::unique_ptr<tinyxml2::XMLDocument> mDocument;
    // In spot order.
    std::vector<TDPrebuiltTower> mTowers;
};

namespace TDLevelFile {

constexpr std::size_t kMaxPoints = 1000;
constexpr std::size_t kMaxLinks = 2000;
constexpr std::size_t kMaxSpots = 100;
constexpr float kMaxCoordinate = 100000.0f;

// Reads the file through the file manager (so packs serve it). On failure the
// reason is logged with the path and `out` is left as it was.
bool read(const base::WString& path, float mapScale, TDLevelData& out);
// The same over the file's text; the reason goes to `error` when given.
bool parse(const std::string& text, float mapScale, TDLevelData& out, std::string* error = nullptr);

// The scene path of an "li" text: "td/data/" + the part after its last
// "/td/data/", or after its first eight characters; empty for a shorter text
// without "/td/data/".
std::string scenePath(const std::string& li);

// Gold at the start: budget + trunc(budget x bonus), the product in single
// precision; kept within the 32-bit range.
std::int32_t startingGold(std::int32_t budget, float bonus);

}  // namespace TDLevelFile
