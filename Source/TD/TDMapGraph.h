#pragma once
// The map graph of a level: its points and links, in file order, with the
// lookups the path search, the spawning and the drawing use. Every lookup is a
// linear scan and the first match in list order wins (a point id given twice
// is always the first of them).
#include <cstdint>
#include <memory>
#include <vector>

#include "Source/TD/TDLink.h"
#include "Source/TD/TDMapPoint.h"

class TDMapGraph {
public:
    using PointList = std::vector<std::unique_ptr<TDMapPoint>>;
    using LinkList = std::vector<std::unique_ptr<TDLink>>;

    TDMapGraph();
    ~TDMapGraph();
    TDMapGraph(TDMapGraph&&) noexcept;
    TDMapGraph& operator=(TDMapGraph&&) noexcept;

    const TDMapPoint* findPointById(std::int32_t id) const;
    // The first point marked "spawn" = 1, or null.
    const TDMapPoint* findSpawnPoint() const;
    // The first point marked "goal" = 1, or null: where units head for.
    const TDMapPoint* findGoalPoint() const;
    // The first link touching both points (either way round; (a, a) finds any
    // link touching a), or null.
    const TDLink* findLink(const TDMapPoint& a, const TDMapPoint& b) const;
    // The straight distance between two linked points; -1 when no link joins them.
    float linkDistance(const TDMapPoint& a, const TDMapPoint& b) const;
    // The points joined to the id by a link, in link order, each once.
    std::vector<const TDMapPoint*> neighbourPoints(std::int32_t id) const;

    // The shortest route of point ids from the spawn to the goal, both included,
    // over straight link distances (DijkstraSolver). Empty when the goal cannot
    // be reached, is the spawn itself, or either point is not in the graph; a
    // route that is not empty has two or more ids, each pair joined by a link.
    std::vector<std::int32_t> findPath(const TDMapPoint& spawn, const TDMapPoint& goal) const;
    // The links joining consecutive ids of a route; empty when a pair has none.
    std::vector<const TDLink*> routeLinks(const std::vector<std::int32_t>& route) const;

    void clear();

    PointList mPoints;
    LinkList mLinks;
};
