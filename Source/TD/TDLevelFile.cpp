/*
 * Parses level XML into a record and rejects it at the first broken rule. Points are read first,
 * then links, which need the points for their ids and lengths, then spots. Each reader returns
 * false through fail, which carries the reason up to parse and on to the log in read. The record
 * is built in a local and moved to the caller as the last step, which is what leaves the caller's
 * data untouched on failure.
 */
#include "Source/TD/TDLevelFile.h"

#include <cmath>
#include <utility>

#include <tinyxml2.h>

#include "Core/Base/Log.h"
#include "Core/Base/ParseNumber.h"
#include "Core/File/FileFunctions.h"

// These are defined here, where the XML document's type is complete; the header merely declares
// it, and the owning pointer needs the full type to destroy it.
TDLevelData::TDLevelData() = default;
TDLevelData::~TDLevelData() = default;
TDLevelData::TDLevelData(TDLevelData&&) noexcept = default;
TDLevelData& TDLevelData::operator=(TDLevelData&&) noexcept = default;

namespace {

// The bound itself is allowed; NaN and infinities are refused.
bool inRange(float v) { return std::isfinite(v) && std::fabs(v) <= TDLevelFile::kMaxCoordinate; }

// Null, which an element without text gives, and blank text both come back empty.
std::string trimmed(const char* text) {
    std::string s = text != nullptr ? text : "";
    const char* blanks = " \t\r\n";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Returns false in all cases, so a check can report and leave in one statement.
bool fail(std::string* error, std::string why) {
    if (error != nullptr) *error = std::move(why);
    return false;
}

bool readPoints(const tinyxml2::XMLElement& points, float mapScale, TDMapGraph& graph, std::string* error) {
    for (const tinyxml2::XMLElement* e = points.FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        // Checked before adding, so exactly 1000 points pass and the next one fails.
        if (graph.mPoints.size() == TDLevelFile::kMaxPoints) return fail(error, "too many points");
        auto point = std::make_unique<TDMapPoint>(*e, mapScale);
        if (!inRange(point->mX) || !inRange(point->mY)) {
            return fail(error, "point " + std::to_string(point->mId) + " lies outside the map");
        }
        graph.mPoints.push_back(std::move(point));
    }
    // The goal can be any of the points, so it is looked for after the last one is in.
    if (graph.findGoalPoint() == nullptr) return fail(error, "no goal point");
    return true;
}

// Needs the graph's points complete, since both the id lookup and the curve length use them.
bool readLinks(const tinyxml2::XMLElement& links, float mapScale, TDMapGraph& graph, std::string* error) {
    for (const tinyxml2::XMLElement* e = links.FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        if (graph.mLinks.size() == TDLevelFile::kMaxLinks) return fail(error, "too many links");
        auto link = std::make_unique<TDLink>(*e, mapScale);
        const std::string name = "link " + std::to_string(link->mSid) + "-" + std::to_string(link->mEid);
        // Both ends must be known to exist before the length below is measured between them.
        if (graph.findPointById(link->mSid) == nullptr || graph.findPointById(link->mEid) == nullptr) {
            return fail(error, name + " names a missing point");
        }
        if (!inRange(link->mAnchorX) || !inRange(link->mAnchorY))
            return fail(error, name + " lies outside the map");
        // Units could never leave a link without length, and its samples would
        // all be one point.
        if (!(link->length(graph) >= 1.0f)) return fail(error, name + " has no length");
        graph.mLinks.push_back(std::move(link));
    }
    return true;
}

bool readSpots(const tinyxml2::XMLElement* spots, TDLevelData& level, std::string* error) {
    if (spots == nullptr) return true;
    for (const tinyxml2::XMLElement* e = spots->FirstChildElement("spot"); e != nullptr;
         e = e->NextSiblingElement()) {
        if (level.mSpots.size() == TDLevelFile::kMaxSpots) return fail(error, "too many spots");
        auto spot = std::make_unique<TDBuildSpot>(*e);
        // Spots are counted from 0 in messages, the same numbering the scene uses for its "#0"
        // names.
        const std::string name = "spot " + std::to_string(level.mSpots.size());
        if (!inRange(spot->mX) || !inRange(spot->mY)) return fail(error, name + " lies outside the map");
        // The scene has three spot images, indexed by this type.
        if (spot->mType < 0 || spot->mType > 2) return fail(error, name + " has no spot image of its type");
        // The index is the list's size before this spot is added, so this line must stay ahead of
        // the push below.
        if (spot->towerId() != 0) level.mTowers.push_back({level.mSpots.size(), spot->towerId()});
        level.mSpots.push_back(std::move(spot));
    }
    return true;
}

}  // namespace

namespace TDLevelFile {

std::string scenePath(const std::string& li) {
    static const std::string kData = "/td/data/";
    const std::size_t at = li.rfind(kData);
    // "C:/work/td/data/maps/a/layers.xml" becomes "td/data/maps/a/layers.xml".
    if (at != std::string::npos) return "td/data/" + li.substr(at + kData.size());
    // A text that begins with "td/data/" loses just that.
    if (li.size() < 8) return {};
    return "td/data/" + li.substr(8);
}

// A budget of 301 with a bonus of 0.25 gives 75.25 extra, cut to 75, so 376 in total. The sum is
// made in 64 bits so that it can be clamped instead of overflowing.
std::int32_t startingGold(std::int32_t budget, float bonus) {
    const float extra = static_cast<float>(budget) * bonus;
    const std::int64_t sum = static_cast<std::int64_t>(budget) + truncToInt32(extra);
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(sum);
}

bool parse(const std::string& text, float mapScale, TDLevelData& out, std::string* error) {
    if (text.empty()) return fail(error, "the file is missing or empty");
    // Kept on the heap so that handing over ownership later does not move the nodes that the waves
    // pointer refers to.
    auto document = std::make_unique<tinyxml2::XMLDocument>();
    if (document->Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
        return fail(error, std::string("not XML: ") + document->ErrorStr());
    }
    const tinyxml2::XMLElement* map = document->FirstChildElement("map");
    if (map == nullptr) return fail(error, "no <map>");
    const tinyxml2::XMLElement* li = map->FirstChildElement("li");
    const tinyxml2::XMLElement* points = map->FirstChildElement("points");
    const tinyxml2::XMLElement* links = map->FirstChildElement("links");
    const tinyxml2::XMLElement* waves = map->FirstChildElement("waves");
    if (li == nullptr || points == nullptr || links == nullptr || waves == nullptr) {
        return fail(error, "<map> needs <li>, <points>, <links> and <waves>");
    }

    TDLevelData level;
    level.mScenePath = scenePath(trimmed(li->GetText()));
    // Missing text and text too short to name a path both end up here.
    if (level.mScenePath.empty()) return fail(error, "<li> names no file of a layered image");
    if (const tinyxml2::XMLElement* budget = map->FirstChildElement("budget")) {
        const char* budgetText = budget->GetText();
        level.mBudget = budgetText != nullptr ? base::ParseInt(budgetText) : 0;
    }
    if (!readPoints(*points, mapScale, level.mGraph, error)) return false;
    if (!readLinks(*links, mapScale, level.mGraph, error)) return false;
    if (!readSpots(map->FirstChildElement("spots"), level, error)) return false;
    // The element belongs to the document, so the two must travel together in the record.
    level.mWaves = waves;
    level.mDocument = std::move(document);
    out = std::move(level);
    return true;
}

// A file that yields no text is reported by parse as missing or empty, so it needs no check of its
// own.
bool read(const base::WString& path, float mapScale, TDLevelData& out) {
    std::string error;
    if (parse(file::ReadFile(path), mapScale, out, &error)) return true;
    ZM_LOG(u"level file %s not loaded: %s", path, base::ToWide(base::ENCODING_UTF8, error));
    return false;
}

}  // namespace TDLevelFile
