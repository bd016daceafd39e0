#pragma once
// The sampled curves units walk, by link and lateral offset. Sampling costs
// tens of thousands of curve evaluations, so the cache is filled at level start
// for every track the waves will spawn, and units only read it.
//
// The keys are the graph's link objects: empty the cache whenever the graph it
// was built from is replaced.
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "Source/TD/TDCurveSample.h"

class TDLink;
class TDMapGraph;

// The lateral offset of a spawn entry with lateral coordinate y: the whole part
// (toward zero) of (-y - 65) / 65 * 20 in single precision, so y = -65 walks the
// centre line, 0 gives -20 and -130 gives +20. Kept within +-1000; not a number gives 0.
std::int32_t lateralOffset(float y);

// One track a wave will spawn: the wave's spawn point id (-1: the first point
// marked "spawn") and the lateral offset of one of its entries.
struct TDPathRequest {
    std::int32_t mSpawn = -1;
    std::int32_t mOffset = 0;
};

class TDPathCache {
public:
    TDPathCache();
    ~TDPathCache();

    // A copy of the curve cached for the link and offset into `out`; false, and
    // `out` left as it was, when there is none.
    bool getPath(const TDLink* link, std::int32_t offset, TDCurve& out) const;
    // The cached curve itself, or null; valid until the cache changes.
    const TDCurve* findPath(const TDLink* link, std::int32_t offset) const;
    // Stores the curve under the link (an entry is made at the end when the link
    // has none), replacing an earlier curve of the same offset.
    void storePath(const TDLink* link, std::int32_t offset, TDCurve samples);
    void clear();

    // Empties the cache, then samples every link of the route that each request
    // spawns on, once per link and offset. Routes are found as spawning finds
    // them: from the request's spawn point (the first spawn point for -1, else
    // the point with that id) to the first goal point. False, logged, when a
    // request has no route (no such spawn point, no goal, or no way to it);
    // the other requests are still cached.
    bool build(const TDMapGraph& graph, std::span<const TDPathRequest> requests);

    // The curve of the link and offset, sampled and stored first when it is not
    // cached (a unit on a track no request announced). Null only when the link's
    // end points are missing or its curve has no length.
    const TDCurve* ensurePath(const TDMapGraph& graph, const TDLink& link, std::int32_t offset);

    // Number of cached curves over all links.
    std::size_t curveCount() const;

private:
    struct Entry {
        const TDLink* mLink = nullptr;
        std::map<std::int32_t, TDCurve> mCurves;
    };

    std::vector<Entry> mEntries;
};

// The link's curve moved by the offset, sampled (sampleOffsetCurve); empty when
// an end point is missing.
TDCurve sampleLink(const TDMapGraph& graph, const TDLink& link, std::int32_t offset);
