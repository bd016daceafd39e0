// Level files: the reader, then what a level start does with what it read (the
// routes and curves of every spawn point, the units' walk along them).
// fuzz-deps: td
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Source/TD/TDLevelFile.h"
#include "Source/TD/TDPathCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDLevelData level;
    if (!TDLevelFile::parse(std::string(reinterpret_cast<const char*>(data), size), 1.0f, level)) return 0;
    const TDMapGraph& graph = level.mGraph;
    if (graph.findGoalPoint() == nullptr || level.mWaves == nullptr) __builtin_trap();
    TDLevelFile::startingGold(level.mBudget, 0.15f);

    // Tracks from the first spawn point and from the first few points, as waves name them.
    std::vector<TDPathRequest> requests{{-1, 0}, {-1, lateralOffset(0.0f)}};
    for (std::size_t i = 0; i < graph.mPoints.size() && i < 4; ++i)
        requests.push_back({graph.mPoints[i]->mId, 20});
    TDPathCache cache;
    cache.build(graph, requests);

    for (const TDPathRequest& request : requests) {
        const TDMapPoint* spawn =
            request.mSpawn == -1 ? graph.findSpawnPoint() : graph.findPointById(request.mSpawn);
        if (spawn == nullptr) continue;
        const std::vector<std::int32_t> route = graph.findPath(*spawn, *graph.findGoalPoint());
        if (route.size() == 1) __builtin_trap();  // a route is empty or has both ends
        for (const TDLink* link : graph.routeLinks(route)) {
            const TDCurve* curve = cache.findPath(link, request.mOffset);
            if (curve == nullptr || curve->size() < 2) __builtin_trap();  // every link was sampled
            float progress = 0.0f;
            for (int step = 0; step < 64 && progress < 1.0f; ++step) {
                progress = advanceOnSampledCurve(*curve, progress, 7.5f);
                pointOnSampledCurve(*curve, progress);
            }
            link->length(graph);
        }
    }
    for (const auto& link : graph.mLinks) {
        for (float t = 0.0f; t < 1.0f;) t = stepAlongLink(graph, t, 25.0f, *link, 0.0f);
    }
    return 0;
}
