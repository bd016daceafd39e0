/*
 * Turns map links into sampled curves and keeps them, keyed first by link and then by whole-number
 * lateral offset. build() empties the store, finds the route of each distinct spawn and samples
 * the route's links for the requested offset; ensurePath() fills single gaps later. Both go
 * through sampleLink() and storePath(), while findPath() and getPath() only read. Links are
 * compared by address, so the graph must outlive the entries made from it.
 */
#include "Source/TD/TDPathCache.h"

#include <cmath>
#include <utility>

#include "Core/Base/Log.h"
#include "Source/TD/TDMapGraph.h"

namespace {

constexpr float kMaxLateralOffset = 1000.0f;

}  // namespace

std::int32_t lateralOffset(float y) {
    const float offset = (-y - 65.0f) / 65.0f * 20.0f;
    // Not a number fails both range comparisons below, so it has to be caught before the cast.
    if (std::isnan(offset)) return 0;
    // Out of range the conversion would be undefined; no track lies that far out.
    if (offset > kMaxLateralOffset) return static_cast<std::int32_t>(kMaxLateralOffset);
    if (offset < -kMaxLateralOffset) return static_cast<std::int32_t>(-kMaxLateralOffset);
    return static_cast<std::int32_t>(offset);
}

TDCurve sampleLink(const TDMapGraph& graph, const TDLink& link, std::int32_t offset) {
    TDCurve samples;
    const TDMapPoint* start = graph.findPointById(link.mSid);
    const TDMapPoint* end = graph.findPointById(link.mEid);
    if (start == nullptr || end == nullptr) return samples;
    sampleOffsetCurve(samples, static_cast<float>(offset), {start->mX, start->mY}, link.anchor(),
                      {end->mX, end->mY});
    return samples;
}

TDPathCache::TDPathCache() = default;
TDPathCache::~TDPathCache() = default;

const TDCurve* TDPathCache::findPath(const TDLink* link, std::int32_t offset) const {
    for (const Entry& entry : mEntries) {
        if (entry.mLink != link) continue;
        auto it = entry.mCurves.find(offset);
        // storePath keeps one entry per link, so a miss here is final and the remaining entries
        // need no look.
        return it != entry.mCurves.end() ? &it->second : nullptr;
    }
    return nullptr;
}

bool TDPathCache::getPath(const TDLink* link, std::int32_t offset, TDCurve& out) const {
    const TDCurve* curve = findPath(link, offset);
    if (curve == nullptr) return false;
    out = *curve;
    return true;
}

void TDPathCache::storePath(const TDLink* link, std::int32_t offset, TDCurve samples) {
    for (Entry& entry : mEntries) {
        if (entry.mLink == link) {
            entry.mCurves[offset] = std::move(samples);
            return;
        }
    }
    Entry entry;
    entry.mLink = link;
    entry.mCurves.emplace(offset, std::move(samples));
    mEntries.push_back(std::move(entry));
}

void TDPathCache::clear() { mEntries.clear(); }

std::size_t TDPathCache::curveCount() const {
    std::size_t count = 0;
    for (const Entry& entry : mEntries) count += entry.mCurves.size();
    return count;
}

const TDCurve* TDPathCache::ensurePath(const TDMapGraph& graph, const TDLink& link, std::int32_t offset) {
    if (const TDCurve* cached = findPath(&link, offset)) return cached;
    TDCurve samples = sampleLink(graph, link, offset);
    // An empty curve is not stored, so a later call for the same link and offset samples again.
    if (samples.empty()) return nullptr;
    storePath(&link, offset, std::move(samples));
    // The samples were moved into the cache, so the pointer handed out must come from the stored
    // copy.
    return findPath(&link, offset);
}

bool TDPathCache::build(const TDMapGraph& graph, std::span<const TDPathRequest> requests) {
    clear();
    const TDMapPoint* goal = graph.findGoalPoint();
    // Routes by spawn id, searched once each.
    std::map<std::int32_t, std::vector<const TDLink*>> routes;
    bool allRouted = true;
    for (const TDPathRequest& request : requests) {
        auto found = routes.find(request.mSpawn);
        if (found == routes.end()) {
            const TDMapPoint* spawn =
                request.mSpawn == -1 ? graph.findSpawnPoint() : graph.findPointById(request.mSpawn);
            std::vector<const TDLink*> links;
            if (spawn != nullptr && goal != nullptr) links = graph.routeLinks(graph.findPath(*spawn, *goal));
            if (links.empty()) {
                ZM_LOG(u"no route from spawn %d to the goal", request.mSpawn);
                allRouted = false;
            }
            // An empty route is remembered too, so a spawn without a route is searched and logged
            // once, however many requests name it.
            found = routes.emplace(request.mSpawn, std::move(links)).first;
        }
        for (const TDLink* link : found->second) {
            // Routes from different spawns can share links, and requests can repeat; this check
            // spares sampling the same curve twice.
            if (findPath(link, request.mOffset) != nullptr) continue;
            TDCurve samples = sampleLink(graph, *link, request.mOffset);
            if (!samples.empty()) storePath(link, request.mOffset, std::move(samples));
        }
    }
    return allRouted;
}
