#pragma once
// The shortest-path search over the map graph, made for one search: one node
// per map point in point-list order, edge weights the straight distances
// between linked points (not the curve lengths).
//
// Ties are part of the result: a node keeps the first previous node that
// reached its best distance (only a strictly smaller one replaces it); nodes
// are visited in order of distance and, among equal distances, in point-list
// order; neighbours are relaxed in link order.
#include <cstdint>
#include <vector>

class TDMapGraph;
class TDMapPoint;

struct DijkstraNode {
    const TDMapPoint* mPoint = nullptr;
    // The node this one was reached from; -1 at first.
    int mPrevious = -1;
    float mDistance = 10000000.0f;
    bool mVisited = false;
    std::vector<std::int32_t> mNeighbours;
};

class DijkstraSolver {
public:
    // Builds the nodes of the graph (which must outlive the solver).
    explicit DijkstraSolver(const TDMapGraph& graph);

    // Point ids from the spawn to the goal, both included; empty when the goal
    // is not reached, is the spawn, or either has no node.
    std::vector<std::int32_t> solve(const TDMapPoint& spawn, const TDMapPoint& goal);

    const std::vector<DijkstraNode>& nodes() const { return mNodes; }

private:
    int findNode(std::int32_t id) const;
    // The unvisited node of least distance, the first of equals; -1 when none.
    int nextNode() const;

    const TDMapGraph& mGraph;
    std::vector<DijkstraNode> mNodes;
};
