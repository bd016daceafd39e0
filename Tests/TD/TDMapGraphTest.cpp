/*
 * Builds small level graphs from XML text, then checks lookups, link lengths and shortest routes
 * on them, and after that the cache of curves sampled along the links. Text goes through
 * graphFromXml into points and links, the graph answers with pointers or ids, and the cache tests
 * hand the same graph to a build and look curves up by link and lateral offset. The graph owns its
 * points and links, so the pointers a test holds are good only while that graph lives. List order
 * matters throughout, because duplicates, double goals and routes of equal length are settled by
 * it.
 */
#include "Source/TD/TDMapGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "Source/TD/TDPathCache.h"

namespace {

// A graph from the children of <points> and <links> texts, as a level file has them.
TDMapGraph graphFromXml(const std::string& points, const std::string& links, float mapScale = 1.0f) {
    TDMapGraph graph;
    tinyxml2::XMLDocument doc;
    const std::string text = "<m><points>" + points + "</points><links>" + links + "</links></m>";
    // A fatal ASSERT_ can only stand in a function that returns nothing, so the parse is checked
    // with EXPECT_, which records the failure and goes on.
    EXPECT_EQ(doc.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = doc.FirstChildElement("m");
    // Called without a name, FirstChildElement takes whatever element comes next. Text order
    // becomes list order, which the tests on duplicates and ties depend on.
    for (auto* e = root->FirstChildElement("points")->FirstChildElement(); e; e = e->NextSiblingElement()) {
        graph.mPoints.push_back(std::make_unique<TDMapPoint>(*e, mapScale));
    }
    for (auto* e = root->FirstChildElement("links")->FirstChildElement(); e; e = e->NextSiblingElement()) {
        // A link is made from its own element and the scale alone, with no look at the points, so
        // a test can give it an id that no point has.
        graph.mLinks.push_back(std::make_unique<TDLink>(*e, mapScale));
    }
    return graph;
}

// The params text becomes the body of the element, so marks such as kSpawn are added by passing
// them here, and several can be joined.
std::string point(int id, float x, float y, const std::string& params = "") {
    return "<p id='" + std::to_string(id) + "' x='" + std::to_string(x) + "' y='" + std::to_string(y) + "'>" +
           params + "</p>";
}
// The anchor falls back to the origin, which is enough where only ids or straight distances count.
// Tests that sample the curve pass a real one.
std::string link(int sid, int eid, float ax = 0, float ay = 0) {
    return "<l sid='" + std::to_string(sid) + "' eid='" + std::to_string(eid) + "' anchor_x='" +
           std::to_string(ax) + "' anchor_y='" + std::to_string(ay) + "'/>";
}
// The element is called param here and a in the first test, and both mark a spawn: the name
// attribute decides, not the element.
const std::string kSpawn = "<param name='spawn' value='1'/>";
const std::string kGoal = "<param name='goal' value='1'/>";

// Compares points by id and in the order returned, so a failure prints numbers instead of
// addresses.
std::vector<int> ids(const std::vector<const TDMapPoint*>& points) {
    std::vector<int> out;
    for (const TDMapPoint* p : points) out.push_back(p->mId);
    return out;
}

TEST(TDMapGraph, ElementsReadWithTheMapScale) {
    // With a scale of 2, x = 12.5 becomes 25 and ' 7px' is read as 7 and becomes 14, so leading
    // blanks and trailing letters do no harm.
    TDMapGraph graph = graphFromXml(
        "<p id='3' x='12.5' y=' 7px'><a name='spawn' value='1'/><a name='upper' value='2'/></p>"
        "<other id='4.9'/>",
        "<l sid='3' eid='4' anchor_x='10' anchor_y='-2.5'/><anything sid='x'/>", 2.0f);
    ASSERT_EQ(graph.mPoints.size(), 2u);
    ASSERT_EQ(graph.mLinks.size(), 2u);
    const TDMapPoint& a = *graph.mPoints[0];
    EXPECT_EQ(a.mId, 3);
    EXPECT_FLOAT_EQ(a.mX, 25.0f);
    EXPECT_FLOAT_EQ(a.mY, 14.0f);
    EXPECT_TRUE(a.isSpawn());
    EXPECT_FALSE(a.isGoal());
    // The parameter stays 2 at a map scale of 2, so only positions are scaled; a scaled value
    // would be 4.
    EXPECT_FLOAT_EQ(a.upper(), 2.0f);
    // Any element name; an integer read stops at the first non-digit; missing numbers are 0.
    const TDMapPoint& b = *graph.mPoints[1];
    EXPECT_EQ(b.mId, 4);
    EXPECT_EQ(b.mX, 0.0f);
    EXPECT_FALSE(b.isSpawn());
    EXPECT_EQ(graph.mLinks[0]->mSid, 3);
    EXPECT_EQ(graph.mLinks[0]->mEid, 4);
    // Anchors scale like points, 10 to 20 and -2.5 to -5, while the ids stay as written.
    EXPECT_FLOAT_EQ(graph.mLinks[0]->mAnchorX, 20.0f);
    EXPECT_FLOAT_EQ(graph.mLinks[0]->mAnchorY, -5.0f);
    // The text 'x' has no digit to read, so the id becomes 0 and the link is still added.
    EXPECT_EQ(graph.mLinks[1]->mSid, 0);
}

TEST(TDMapGraph, Lookups) {
    // Point 2 twice; 7 and 9 both goals; link 6 names no point; 5 links to itself.
    TDMapGraph graph =
        graphFromXml(point(1, 0, 0, kSpawn) + point(2, 10, 0) + point(2, 99, 99, kSpawn) +
                         point(7, 20, 0, kGoal) + point(5, 30, 0) + point(9, 40, 0, kGoal),
                     link(1, 2) + link(2, 1) + link(7, 2) + link(2, 6) + link(5, 5) + link(5, 9));
    EXPECT_EQ(graph.findPointById(2)->mX, 10.0f);  // the first of two
    EXPECT_EQ(graph.findPointById(6), nullptr);
    // With two spawns and two goals in the list the earlier one is taken: 1 stands before the
    // second point 2, and 7 before 9.
    EXPECT_EQ(graph.findSpawnPoint()->mId, 1);
    EXPECT_EQ(graph.findGoalPoint()->mId, 7);

    const TDMapPoint& p1 = *graph.findPointById(1);
    const TDMapPoint& p2 = *graph.findPointById(2);
    const TDMapPoint& p7 = *graph.findPointById(7);
    EXPECT_EQ(graph.findLink(p2, p1), graph.mLinks[0].get());  // either way round, the first
    // Point 7 has no link to itself, so the answer is the third link, 7 to 2, found because one of
    // its ends is 7.
    EXPECT_EQ(graph.findLink(p7, p7), graph.mLinks[2].get());  // (a, a): any link touching a
    EXPECT_EQ(graph.findLink(p1, p7), nullptr);
    // The anchor lies at (0, 0), yet the distance is exactly 10, so this is the straight line
    // between the points and not the sampled curve length.
    EXPECT_FLOAT_EQ(graph.linkDistance(p1, p2), 10.0f);
    // No distance can be negative, so -1 tells unlinked points apart from points in the same
    // place.
    EXPECT_FLOAT_EQ(graph.linkDistance(p1, p7), -1.0f);

    // Links count in both directions: 7 is listed although its link runs from 7 to 2. The result
    // follows the order of the links.
    EXPECT_EQ(ids(graph.neighbourPoints(2)), (std::vector<int>{1, 7}));  // 1 once; 6 names no point
    EXPECT_EQ(ids(graph.neighbourPoints(5)), (std::vector<int>{5, 9}));  // a link to itself
    EXPECT_EQ(ids(graph.neighbourPoints(42)), (std::vector<int>{}));
}

TEST(TDMapGraph, LinkLengthCountsNineChords) {
    // The anchor halfway makes the curve run evenly, B(t) = 100t. Ten samples then give nine
    // chords of 10, so the length is 90 and not the 100 between the points.
    TDMapGraph graph = graphFromXml(point(1, 0, 0) + point(2, 100, 0), link(1, 2, 50, 0) + link(1, 3, 50, 0));
    // t = 0, 0.1, ..., 0.90000010, then 1.0000001 ends the loop: B(0.9) is the last point.
    EXPECT_NEAR(graph.mLinks[0]->length(graph), 90.0f, 1e-3f);
    EXPECT_EQ(graph.mLinks[1]->length(graph), 0.0f);  // an end point is missing
    // With an end point missing there is nothing to walk along, and the step answers 1, the end of
    // the link, so a caller is not held on it.
    EXPECT_EQ(stepAlongLink(graph, 0.0f, 10.0f, *graph.mLinks[1], 0.0f), 1.0f);
    // A step of 10 moves t by 10 / 100 = 0.1. Dividing by the measured length of 90 would give
    // 0.111, outside the tolerance.
    EXPECT_NEAR(stepAlongLink(graph, 0.0f, 10.0f, *graph.mLinks[0], 0.0f), 0.1f, 0.0015f);
}

TEST(TDMapGraph, ShortestPathTies) {
    // The order of the points and links texts is part of each case, since it may decide between
    // equal ways.
    struct Case {
        const char* name;
        std::string points;
        std::string links;
        std::vector<int> path;
    };
    // S = 1, G = 4; A = 2 and B = 3 are the two ways between them.
    const std::string s = point(1, 0, 0, kSpawn), g = point(4, 200, 0, kGoal);
    // A and B mirror each other across the line from S to G, so each way is 2 x 141.42 = 282.84
    // and the sums tie exactly. The case that moves A to (100, -150) makes its way 360.56, and B
    // wins although A is listed first.
    const std::string aUp = point(2, 100, -100), bDown = point(3, 100, 100);
    const std::string both = link(1, 2) + link(1, 3) + link(2, 4) + link(3, 4);
    // clang-format off
    const Case cases[] = {
        {.name = "equal ways: A listed first", .points = s + aUp + bDown + g, .links = both, .path = {1, 2, 4}},
        {.name = "equal ways: B listed first", .points = s + bDown + aUp + g, .links = both, .path = {1, 3, 4}},
        {.name = "links in another order",     .points = s + aUp + bDown + g,
                                               .links = link(3, 4) + link(2, 4) + link(1, 3) + link(1, 2),
                                               .path = {1, 2, 4}},
        // |SA| = 50 < |SB| = 75 with the same totals: A is visited first and reaches G first.
        {.name = "equal totals, A nearer",     .points = point(1, 0, 0) + point(3, 0, 75) + point(2, 0, 50) + point(4, 0, 150),
                                               .links = both, .path = {1, 2, 4}},
        {.name = "strictly shorter later way", .points = s + point(2, 100, -150) + bDown + g, .links = both,
                                               .path = {1, 3, 4}},
        {.name = "links walked backwards",     .points = s + aUp + g, .links = link(2, 1) + link(4, 2), .path = {1, 2, 4}},
        {.name = "goal not reachable",         .points = s + aUp + g, .links = link(1, 2), .path = {}},
        {.name = "no links at all",            .points = s + g, .links = "", .path = {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDMapGraph graph = graphFromXml(c.points, c.links);
        // The ends are looked up by id because the case with A nearer gives its points no spawn or
        // goal mark.
        const TDMapPoint* spawn = graph.findPointById(1);
        const TDMapPoint* goal = graph.findPointById(4);
        ASSERT_TRUE(spawn && goal);
        const std::vector<int> path = graph.findPath(*spawn, *goal);
        EXPECT_EQ(path, c.path);
        // A path of n points crosses n - 1 links. The empty path is handled apart, since 0 - 1 in
        // an unsigned size would wrap to a huge number.
        EXPECT_EQ(graph.routeLinks(path).size(), path.empty() ? 0u : path.size() - 1);
    }
}

TEST(TDMapGraph, PathsOutsideTheGraphAreEmpty) {
    TDMapGraph graph = graphFromXml(point(1, 0, 0) + point(2, 10, 0), link(1, 2));
    // This point is built directly and never added to the graph, so its id 77 is unknown there, as
    // a start and as a goal.
    const TDMapPoint stranger(77, 5, 5);
    EXPECT_TRUE(graph.findPath(*graph.mPoints[0], *graph.mPoints[0]).empty());  // spawn is the goal
    EXPECT_TRUE(graph.findPath(*graph.mPoints[0], stranger).empty());
    EXPECT_TRUE(graph.findPath(stranger, *graph.mPoints[1]).empty());
    // No link joins 1 and 77, and the result is an empty list rather than one holding a null link.
    EXPECT_TRUE(graph.routeLinks({1, 77}).empty());
}

TEST(TDPathCache, LateralOffsets) {
    // clang-format off
    const struct { float y; int offset; } cases[] = {
        {-65, 0}, {0, -20}, {-130, 20}, {-97.5f, 10}, {-64, 0}, {-66, 0}, {-70, 1}, {65, -40},
        {1e9f, -1000}, {-1e9f, 1000}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(lateralOffset(c.y), c.offset) << c.y;
}

// The framework makes a new fixture for each test, so every test begins with its own graph and an
// empty cache.
class PathCacheTest : public ::testing::Test {
protected:
    // Spawns 1 and 5 share the link 2-4 to the goal 4; 6 is a second goal after
    // 4; 8 is a point without the spawn mark; 9 is cut off.
    PathCacheTest()
        : graph(graphFromXml(point(1, 0, 0, kSpawn) + point(2, 100, 0) + point(4, 200, 0, kGoal) +
                                 point(5, 100, 100, kSpawn) + point(6, 300, 0, kGoal) + point(8, 0, -100) +
                                 point(9, 500, 500, kSpawn),
                             link(1, 2, 50, 0) + link(2, 4, 150, 30) + link(5, 2, 100, 50) +
                                 link(4, 6, 250, 0) + link(8, 1, 0, -50))) {}

    // Both ids must name points of the fixture's graph, as the lookups are dereferenced at once.
    // The order of the ids does not matter to findLink.
    const TDLink* linkOf(int sid, int eid) {
        return graph.findLink(*graph.findPointById(sid), *graph.findPointById(eid));
    }
    // (sid * 10 + eid, offset) of every cached curve.
    std::vector<std::pair<int, int>> cachedKeys() {
        std::vector<std::pair<int, int>> out;
        // Tries each link of the graph with three offsets only. A curve under another offset would
        // go unseen here, which is why the build test compares curveCount as well.
        for (const TDLink* l : {linkOf(1, 2), linkOf(2, 4), linkOf(5, 2), linkOf(4, 6), linkOf(8, 1)}) {
            for (int offset : {-20, 0, 20}) {
                if (cache.findPath(l, offset) != nullptr) out.push_back({l->mSid * 10 + l->mEid, offset});
            }
        }
        return out;
    }

    // Declared before the cache and so destroyed after it; the cache is asked by pointers to links
    // that this graph owns.
    TDMapGraph graph;
    TDPathCache cache;
};

TEST_F(PathCacheTest, CachesWhatSpawningUses) {
    using Keys = std::vector<std::pair<int, int>>;  // (sid * 10 + eid, offset)
    struct Case {
        const char* name;
        std::vector<TDPathRequest> requests;
        // The result expected from build: false as soon as one request finds no route, even when
        // the others were cached.
        bool routed;
        Keys keys;
    };
    // clang-format off
    const Case cases[] = {
        // Entries y = -65, -65 and 0 on one spawn: offsets 0 and -20, each link sampled twice.
        {.name = "two offsets on one spawn", .requests = {{1, lateralOffset(-65)}, {1, lateralOffset(-65)}, {1, lateralOffset(0)}},
         .routed = true, .keys = {{12, -20}, {12, 0}, {24, -20}, {24, 0}}},
        // The goal is the first goal point, where spawning sends units, not the later one.
        {.name = "first goal",               .requests = {{5, 20}},
         .routed = true, .keys = {{24, 20}, {52, 20}}},
        {.name = "shared link sampled once", .requests = {{1, 0}, {5, 0}},
         .routed = true, .keys = {{12, 0}, {24, 0}, {52, 0}}},
        {.name = "-1: the first spawn point", .requests = {{-1, 0}},
         .routed = true, .keys = {{12, 0}, {24, 0}}},
        {.name = "a spawn without the mark", .requests = {{8, 0}},
         .routed = true, .keys = {{81, 0}, {12, 0}, {24, 0}}},
        {.name = "cut off, the rest cached", .requests = {{9, 0}, {1, 20}},
         .routed = false, .keys = {{12, 20}, {24, 20}}},
        {.name = "no such point",            .requests = {{77, 0}},
         .routed = false, .keys = {}},
        {.name = "no requests",              .requests = {},
         .routed = true, .keys = {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A leftover curve on the link beyond the first goal. No case expects that link, so it
        // would show up in the keys if build did not empty the cache first.
        cache.storePath(linkOf(4, 6), 0, TDCurve(3));  // emptied by every build
        EXPECT_EQ(cache.build(graph, c.requests), c.routed);
        Keys keys = cachedKeys();
        std::sort(keys.begin(), keys.end());
        Keys expected = c.keys;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(keys, expected);
        // Repeated requests and shared links must not add curves: the first case has three
        // requests but two offsets on two links, so four.
        EXPECT_EQ(cache.curveCount(), c.keys.size());
        for (const auto& [link, offset] : c.keys) {
            // The key splits back into its ids, 52 into 5 and 2, which works because every id here
            // has one digit.
            const TDCurve* curve = cache.findPath(linkOf(link / 10, link % 10), offset);
            ASSERT_NE(curve, nullptr);
            EXPECT_EQ(curve->size(), 20u);
        }
    }
}

TEST_F(PathCacheTest, NoGoalCachesNothing) {
    TDMapGraph noGoal = graphFromXml(point(1, 0, 0, kSpawn) + point(2, 100, 0), link(1, 2, 50, 0));
    // Both ways to name a start, by id and as the first spawn, must fail alike when there is no
    // goal to route to.
    const TDPathRequest requests[] = {{1, 0}, {-1, 0}};
    EXPECT_FALSE(cache.build(noGoal, requests));
    EXPECT_EQ(cache.curveCount(), 0u);
}

TEST_F(PathCacheTest, GetStoreAndEnsure) {
    const TDLink* l = linkOf(1, 2);
    // Known samples make a miss visible: getPath must leave them alone instead of clearing the
    // vector. The value 3 is the sample's mX.
    TDCurve out(2, TDCurveSample{1, 2, 3, 4});
    EXPECT_FALSE(cache.getPath(l, 0, out));
    ASSERT_EQ(out.size(), 2u);  // left as it was
    EXPECT_EQ(out[0].mX, 3.0f);

    // The sizes 5, 7 and 1 tell the stored curves apart, so reading 7 back proves the second store
    // won. Offsets 0 and 3 of one link are two entries.
    cache.storePath(l, 0, TDCurve(5));
    cache.storePath(l, 0, TDCurve(7));  // replaces
    cache.storePath(l, 3, TDCurve(1));
    EXPECT_TRUE(cache.getPath(l, 0, out));
    EXPECT_EQ(out.size(), 7u);
    EXPECT_EQ(cache.curveCount(), 2u);

    // A track no request announced is sampled when first asked for, then kept.
    const TDCurve* fresh = cache.ensurePath(graph, *linkOf(2, 4), -20);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->size(), 20u);
    // The same pointer again means the kept curve was returned and not sampled a second time.
    EXPECT_EQ(cache.ensurePath(graph, *linkOf(2, 4), -20), fresh);
    EXPECT_EQ(cache.curveCount(), 3u);
    // Point 42 does not exist, so there is no curve to sample and the answer is null.
    const TDLink dangling(1, 42, 0, 0);
    EXPECT_EQ(cache.ensurePath(graph, dangling, 0), nullptr);
    cache.clear();
    EXPECT_EQ(cache.curveCount(), 0u);
}

}  // namespace
