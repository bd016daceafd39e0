/*
 * Finds the shortest route between two map points with Dijkstra's algorithm. The constructor
 * copies the graph into a flat node list, solve() settles the nodes one by one through nextNode(),
 * then walks the mPrevious links back from the goal. Distances and visited marks are not reset, so
 * a solver serves one search.
 */
#include "Source/TD/DijkstraSolver.h"

#include <algorithm>

#include "Source/TD/TDMapGraph.h"

DijkstraSolver::DijkstraSolver(const TDMapGraph& graph) : mGraph(graph) {
    mNodes.reserve(graph.mPoints.size());
    for (const auto& point : graph.mPoints) {
        DijkstraNode node;
        node.mPoint = point.get();
        for (const TDMapPoint* neighbour : graph.neighbourPoints(point->mId)) {
            node.mNeighbours.push_back(neighbour->mId);
        }
        mNodes.push_back(std::move(node));
    }
}

// A linear search that turns a point id into an index; mNeighbours holds ids, mPrevious holds
// indices.
int DijkstraSolver::findNode(std::int32_t id) const {
    for (std::size_t i = 0; i < mNodes.size(); ++i) {
        if (mNodes[i].mPoint->mId == id) return static_cast<int>(i);
    }
    return -1;
}

int DijkstraSolver::nextNode() const {
    int best = -1;
    // One more than the starting distance of 10000000, so that unreached nodes pass the strict
    // comparison too.
    float bestDistance = 10000001.0f;
    for (std::size_t i = 0; i < mNodes.size(); ++i) {
        if (!mNodes[i].mVisited && mNodes[i].mDistance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = mNodes[i].mDistance;
        }
    }
    return best;
}

std::vector<std::int32_t> DijkstraSolver::solve(const TDMapPoint& spawn, const TDMapPoint& goal) {
    int current = findNode(spawn.mId);
    const int target = findNode(goal.mId);
    if (current < 0 || target < 0 || spawn.mId == goal.mId) return {};
    mNodes[current].mDistance = 0.0f;
    // Every node is visited once: unreached nodes still qualify as the next one.
    for (;;) {
        DijkstraNode& node = mNodes[current];
        node.mVisited = true;
        for (std::int32_t id : node.mNeighbours) {
            const int n = findNode(id);
            if (n < 0 || mNodes[n].mVisited) continue;
            const float d = node.mDistance + mGraph.linkDistance(*node.mPoint, *mNodes[n].mPoint);
            // With links A-B 3, B-C 4 and A-C 10, C first gets 10 from A, then 7 from B, and its
            // previous node becomes B. An unreached node passes nothing on: 10000000 plus a length
            // is not below 10000000.
            if (d < mNodes[n].mDistance) {
                mNodes[n].mPrevious = current;
                mNodes[n].mDistance = d;
            }
        }
        current = nextNode();
        if (current < 0) break;
    }

    // The path is gathered from the goal backwards and reversed once the spawn is met.
    std::vector<std::int32_t> path{goal.mId};
    int at = target;
    // Each step moves to a node reached earlier, so the walk is at most as long
    // as the node list; the bound only guards that promise.
    for (std::size_t steps = 0; steps < mNodes.size(); ++steps) {
        const int previous = mNodes[at].mPrevious;
        if (previous < 0) return {};  // the goal was never reached
        at = findNode(mNodes[previous].mPoint->mId);
        path.push_back(mNodes[at].mPoint->mId);
        if (mNodes[at].mPoint->mId == spawn.mId) {
            std::reverse(path.begin(), path.end());
            return path;
        }
    }
    return {};
}
