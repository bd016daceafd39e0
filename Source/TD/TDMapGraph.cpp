/*
 * Answers questions about a level's points and links by scanning the two owned lists, and leaves
 * the route search to DijkstraSolver. A route leaves findPath as point ids, and routeLinks turns
 * these back into links through findPointById and findLink. The pointers handed out are borrowed
 * from mPoints and mLinks, so they dangle once clear or a move assignment has destroyed the
 * elements.
 */
#include "Source/TD/TDMapGraph.h"

#include <algorithm>
#include <cmath>

#include "Source/TD/DijkstraSolver.h"

TDMapGraph::TDMapGraph() = default;
TDMapGraph::~TDMapGraph() = default;
TDMapGraph::TDMapGraph(TDMapGraph&&) noexcept = default;
TDMapGraph& TDMapGraph::operator=(TDMapGraph&&) noexcept = default;

const TDMapPoint* TDMapGraph::findPointById(std::int32_t id) const {
    for (const auto& point : mPoints) {
        if (point->mId == id) return point.get();
    }
    return nullptr;
}

const TDMapPoint* TDMapGraph::findSpawnPoint() const {
    for (const auto& point : mPoints) {
        if (point->isSpawn()) return point.get();
    }
    return nullptr;
}

const TDMapPoint* TDMapGraph::findGoalPoint() const {
    for (const auto& point : mPoints) {
        if (point->isGoal()) return point.get();
    }
    return nullptr;
}

const TDLink* TDMapGraph::findLink(const TDMapPoint& a, const TDMapPoint& b) const {
    for (const auto& link : mLinks) {
        const bool touchesA = a.mId == link->mSid || a.mId == link->mEid;
        const bool touchesB = b.mId == link->mSid || b.mId == link->mEid;
        if (touchesA && touchesB) return link.get();
    }
    return nullptr;
}

float TDMapGraph::linkDistance(const TDMapPoint& a, const TDMapPoint& b) const {
    // The negative result keeps "no link" apart from two linked points on the same place, whose
    // distance is 0. Linked points at (0, 0) and (3, 4) give 5.
    if (findLink(a, b) == nullptr) return -1.0f;
    const float dx = a.mX - b.mX;
    const float dy = a.mY - b.mY;
    return std::sqrt(dx * dx + dy * dy);
}

std::vector<const TDMapPoint*> TDMapGraph::neighbourPoints(std::int32_t id) const {
    std::vector<const TDMapPoint*> out;
    // Skips a link end whose id has no point, and compares ids so that two parallel links add
    // their far point once.
    auto add = [&](std::int32_t other) {
        const TDMapPoint* point = findPointById(other);
        if (point == nullptr) return;
        const bool known =
            std::any_of(out.begin(), out.end(), [&](const TDMapPoint* p) { return p->mId == point->mId; });
        if (!known) out.push_back(point);
    };
    for (const auto& link : mLinks) {
        if (link->mSid == id) add(link->mEid);
        if (link->mEid == id) add(link->mSid);
    }
    return out;
}

std::vector<std::int32_t> TDMapGraph::findPath(const TDMapPoint& spawn, const TDMapPoint& goal) const {
    DijkstraSolver solver(*this);
    return solver.solve(spawn, goal);
}

std::vector<const TDLink*> TDMapGraph::routeLinks(const std::vector<std::int32_t>& route) const {
    std::vector<const TDLink*> out;
    // Written as i + 1 < size because size() - 1 would wrap round on an empty route. The route {4,
    // 7, 9} asks for the links 4-7 and 7-9.
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const TDMapPoint* a = findPointById(route[i]);
        const TDMapPoint* b = findPointById(route[i + 1]);
        const TDLink* link = a != nullptr && b != nullptr ? findLink(*a, *b) : nullptr;
        // One pair without a link discards the links gathered so far, so a caller gets either one
        // link per pair or nothing. A route of fewer than two ids is empty as well.
        if (link == nullptr) return {};
        out.push_back(link);
    }
    return out;
}

void TDMapGraph::clear() {
    mLinks.clear();
    mPoints.clear();
}
