/*
 * Checks which listener hears a mouse event, in what order, and how its answer steers the search
 * through a tree of layers. Each test builds a small tree of named layers, attaches listeners that
 * log their calls, runs one search and compares the log and the outcome. Answer 0 takes the event,
 * 1 lets the search go on to what lies below, and 2 stops it and unwinds to the listener's own
 * layer. Layer names live in one shared map keyed by address, which the layers fill and clear in
 * their constructors and destructors.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Layer/HitTestListener.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/MouseEvents.h"
#include "Core/Layer/RectHitLayer.h"

namespace {

using layer::HitTestListener;
using layer::Layer;
using layer::RectHitLayer;
using math::Point3;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Held inside a function so that the map exists by the time the first layer registers itself.
std::map<const Layer*, std::string>& Names() {
    static std::map<const Layer*, std::string> names;
    return names;
}

// An address without an entry, such as a null or unnamed layer, is logged as "?" so a wrong call
// shows up as a log mismatch and not a crash.
std::string NameOf(const Layer* layer) {
    auto it = Names().find(layer);
    return it == Names().end() ? "?" : it->second;
}

std::string Format(const Point3& p) {
    std::ostringstream out;
    out << p.x << "," << p.y;
    return out.str();
}

// Logs every call as "<listener> <event> hit=<layer> at <layer>"; answers from a
// queue of results (the last one repeats), or fails with a code.
class LogListener : public HitTestListener {
public:
    // The list of answers must not be empty, because Answer takes its size minus one. The default
    // of a single 0 takes every event.
    LogListener(std::string name, std::vector<std::string>* log, std::vector<std::int32_t> answers = {0})
        : name(std::move(name)), log(log), answers(std::move(answers)) {}

    // All the events end here. The line is written before the failure check, so a failing call is
    // logged too. The layers, the local point and the handled flag are read from base-class
    // members that the search sets for the call.
    ZMResultEnum Answer(const std::string& event, const Point3& point) {
        std::string line = name + " " + event + " hit=" + NameOf(mHitLayer) + " at " + NameOf(mLayer);
        if (detailed) {
            line += " local=" + Format(point) + " copy=" + Format(mLocalPoint) +
                    " before=" + std::to_string(mHandledBefore);
        }
        log->push_back(line);
        // A failure returns before an answer is used up or mResult is set.
        if (fail) {
            return RESULT_FAIL;
        }
        // With {2, 0} the calls answer 2, 0, 0 and so on, as the index stops at the last entry.
        const std::size_t i = std::min(calls++, answers.size() - 1);
        mResult = answers[i];
        return RESULT_OK;
    }
    ZMResultEnum OnLayerMouseDown(Point3& p, std::int32_t button) override {
        return Answer("down" + std::to_string(button), p);
    }
    ZMResultEnum OnLayerMouseUp(Point3& p, std::int32_t button) override {
        return Answer("up" + std::to_string(button), p);
    }
    ZMResultEnum OnLayerMouseMove(Point3& p) override { return Answer("move", p); }
    ZMResultEnum OnLayerMouseDrag(Point3& p) override { return Answer("drag", p); }
    ZMResultEnum OnLayerMouseWheel(Point3& p, std::int32_t wheel) override {
        return Answer("wheel" + std::to_string(wheel), p);
    }
    // Logged under a name of its own, so a bubbled call can't be mistaken for a direct one.
    ZMResultEnum OnBubbledMouseDown(Point3& p, std::int32_t button) override {
        return Answer("bubbled-down" + std::to_string(button), p);
    }

    std::string name;
    std::vector<std::string>* log;
    std::vector<std::int32_t> answers;
    std::size_t calls = 0;
    bool fail = false;
    // Adds the point passed in, the listener's own copy of it and the handled flag. It is off by
    // default to keep the simple logs short.
    bool detailed = false;
};

// A named rectangle layer at a position, with its box switched on.
class Rect : public RectHitLayer {
public:
    Rect(const std::string& name, float x, float y, float w, float h) {
        Names()[this] = name;
        EnableLocalBounds();
        mWidth = w;
        mHeight = h;
        SetPosition({x, y, 0});
    }
    // The test loops build their layers on the stack, so a later layer may get the same address
    // and must not find an old name there.
    ~Rect() override { Names().erase(this); }
};

// A named layer with no content of its own.
class Group : public Layer {
public:
    // With no content it can't be hit itself, which makes it a neutral root: whatever gets logged
    // comes from the layers inside it.
    explicit Group(const std::string& name, float x = 0, float y = 0) {
        Names()[this] = name;
        SetPosition({x, y, 0});
    }
    ~Group() override { Names().erase(this); }
};

// Runs the search one level below Layer::HitTest in order to return the numeric result, where
// HitTest only reports handled or not. The result stays 1 when nobody takes the event.
template <class E>
ZMResultEnum Search(Layer& root, Point3 p, const E& event, std::int32_t* result) {
    // The layers have just been placed, so the bounds are brought up to date before the search
    // uses them.
    root.UpdateBounds();
    layer::HitTestLink top;
    top.point = p;
    layer::HitTestState<E> state(event);
    const ZMResultEnum code = root.HitTestRecursive(top, state);
    *result = state.result;
    return code;
}

// root (0,0)-(100,100) { a (10,10)-(50,50), b (30,30)-(70,70) }, each with a
// listener; b is drawn on top.
TEST(HitTest, TopLayerFirstAndWhatEachResultDoes) {
    // The three lists are the answers of the listeners on b, a and the root, from the top layer
    // down. An empty log means that nobody was called.
    struct Case {
        const char* name;
        Point3 point;
        std::vector<std::int32_t> b, a, root;
        std::vector<std::string> log;
        std::int32_t result;
    };
    // The point (40, 40) lies in all three layers, (20, 20) in a and the root, and (90, 90) in the
    // root alone. At (100, 50) the point is on the root's right edge, which is already outside.
    const Case cases[] = {
        {"the top layer takes it", {40, 40, 0}, {0}, {0}, {0}, {"B down1 hit=b at b"}, 0},
        {"go on reaches the layer below",
         {40, 40, 0},
         {1},
         {0},
         {0},
         {"B down1 hit=b at b", "A down1 hit=a at a"},
         0},
        {"go on everywhere reaches the root and ends unhandled",
         {40, 40, 0},
         {1},
         {1},
         {1},
         {"B down1 hit=b at b", "A down1 hit=a at a", "R down1 hit=root at root"},
         1},
        {"stop at the hit layer itself unwinds to the top",
         {40, 40, 0},
         {2},
         {0},
         {0},
         {"B down1 hit=b at b"},
         2},
        {"only a is under the point",
         {20, 20, 0},
         {0},
         {1},
         {0},
         {"A down1 hit=a at a", "R down1 hit=root at root"},
         0},
        {"only the root", {90, 90, 0}, {0}, {0}, {1}, {"R down1 hit=root at root"}, 1},
        {"outside everything", {100, 50, 0}, {0}, {0}, {0}, {}, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        LogListener lr("R", &log, c.root), la("A", &log, c.a), lb("B", &log, c.b);
        Rect root("root", 0, 0, 100, 100), a("a", 10, 10, 40, 40), b("b", 30, 30, 40, 40);
        // The child added later is drawn on top and therefore asked first, so swapping these two
        // lines would reverse the logs.
        root.AddChild(&a);
        root.AddChild(&b);
        root.SetListener(&lr);
        a.SetListener(&la);
        b.SetListener(&lb);
        // A search never ends with -1 in these cases, so a result that was not written would be
        // noticed.
        std::int32_t result = -1;
        EXPECT_EQ(Search(root, c.point, layer::OnMouseDown(1), &result), RESULT_OK) << c.name;
        EXPECT_THAT(log, ElementsAreArray(c.log)) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
}

// The range is half open in both directions: x = 20 hits and x = 30 misses. Layers side by side
// thus never both claim the edge they share. The last case is inside the box in x and y but misses
// because of its z of -1.
TEST(HitTest, LeftAndTopEdgesHitRightAndBottomEdgesMiss) {
    struct Case {
        Point3 point;
        bool hit;
    };
    // The box is (20, 30)-(30, 40).
    const Case cases[] = {
        {{20, 30, 0}, true},       {{29.999f, 39.999f, 0}, true}, {{30, 35, 0}, false},  {{25, 40, 0}, false},
        {{19.999f, 35, 0}, false}, {{25, 29.999f, 0}, false},     {{25, 35, -1}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        LogListener listener("L", &log);
        // The root has no content, so handled can only come from the rectangle.
        Group root("root");
        Rect r("r", 20, 30, 10, 10);
        r.SetListener(&listener);
        root.AddChild(&r);
        bool handled = false;
        EXPECT_EQ(root.HitTest(c.point, layer::OnMouseMove(), &handled), RESULT_OK);
        EXPECT_EQ(handled, c.hit) << Format(c.point);
        EXPECT_EQ(log.size(), c.hit ? 1u : 0u) << Format(c.point);
    }
}

// The inner layer starts at 100 + 5 + 5 = 110 in each direction, so (115, 117) is inside it. The
// listener is told which layer was hit, but gets the point in the space of its own layer: 115 -
// 100 = 15 and 117 - 100 = 17, not the inner layer's 5 and 7.
TEST(HitTest, TheEnclosingListenerTakesHitsOfLayersWithoutOne) {
    std::vector<std::string> log;
    LogListener outerListener("O", &log);
    outerListener.detailed = true;
    Group root("root");
    Rect outer("outer", 100, 100, 50, 50);
    Group middle("middle", 5, 5);
    Rect inner("inner", 5, 5, 10, 10);
    root.AddChild(&outer);
    outer.AddChild(&middle);
    middle.AddChild(&inner);
    outer.SetListener(&outerListener);
    std::int32_t result = -1;
    EXPECT_EQ(Search(root, {115, 117, 0}, layer::OnMouseUp(3), &result), RESULT_OK);
    EXPECT_THAT(log, ElementsAre("O up3 hit=inner at outer local=15,17 copy=15,17 before=0"));
    EXPECT_EQ(result, 0);
}

TEST(HitTest, AStopAnswerUnwindsToTheListenersLayer) {
    // c (0,0)-(100,100) with a listener { m (no listener) { m1, m2 } , top }: m2 is
    // hit first and its enclosing listener (c's) answers 2 the first time.
    struct Case {
        const char* name;
        std::vector<std::int32_t> answers;
        std::vector<std::string> log;
        std::int32_t result;
    };
    // The point (20, 20) is (10, 10) within m, so m2, m1, m and c all contain it. With a stop, m1
    // and m are skipped and c is tested next; without one they come first, in that order.
    const Case cases[] = {
        {"c's own test runs next and hits c", {2, 0}, {"C drag hit=m2 at c", "C drag hit=c at c"}, 0},
        {"c answering 2 for itself ends unhandled", {2, 2}, {"C drag hit=m2 at c", "C drag hit=c at c"}, 2},
        // Without a stop m1 and m's own content come before c.
        {"go on tries m1 and m first",
         {1, 1, 0},
         {"C drag hit=m2 at c", "C drag hit=m1 at c", "C drag hit=m at c"},
         0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        LogListener listener("C", &log, c.answers);
        LogListener below("Below", &log);
        Group root("root");
        Rect under("under", 0, 0, 100, 100);  // a sibling drawn below c
        Rect cl("c", 0, 0, 100, 100);
        Rect m("m", 10, 10, 50, 50);
        Rect m1("m1", 0, 0, 40, 40), m2("m2", 0, 0, 40, 40);
        root.AddChild(&under);
        root.AddChild(&cl);
        cl.AddChild(&m);
        m.AddChild(&m1);
        m.AddChild(&m2);
        cl.SetListener(&listener);
        // The layer under c has a listener just to prove that it isn't reached: a call to it would
        // add a "Below" line to the log.
        under.SetListener(&below);
        std::int32_t result = -1;
        EXPECT_EQ(Search(root, {20, 20, 0}, layer::OnMouseDrag(), &result), RESULT_OK) << c.name;
        EXPECT_THAT(log, ElementsAreArray(c.log)) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
}

// The child is visible and testable itself, and it lies on top. The event still passes to the
// layer below, because the flag on its parent rules out the whole branch.
TEST(HitTest, HiddenOrUntestableLayersHideTheirSubtree) {
    struct Case {
        const char* name;
        std::uint8_t visible, hitTestable;
    };
    const Case cases[] = {{"invisible", 0, 1}, {"not hit-testable", 1, 0}};
    for (const Case& c : cases) {
        std::vector<std::string> log;
        LogListener top("Top", &log), below("Below", &log);
        Group root("root");
        Rect under("under", 0, 0, 100, 100);
        Group group("group");
        Rect child("child", 0, 0, 100, 100);
        root.AddChild(&under);
        root.AddChild(&group);
        group.AddChild(&child);
        child.SetListener(&top);
        under.SetListener(&below);
        group.mVisible = c.visible;
        group.mHitTestable = c.hitTestable;
        std::int32_t result = -1;
        EXPECT_EQ(Search(root, {50, 50, 0}, layer::OnMouseDown(1), &result), RESULT_OK);
        EXPECT_THAT(log, ElementsAre("Below down1 hit=under at under")) << c.name;
    }
}

// The error code comes back to the caller, and the layer below, which would have taken the event,
// is never asked.
TEST(HitTest, AFailingListenerStopsTheSearch) {
    std::vector<std::string> log;
    LogListener top("Top", &log), below("Below", &log);
    top.fail = true;
    Group root("root");
    Rect under("under", 0, 0, 100, 100), over("over", 0, 0, 100, 100);
    root.AddChild(&under);
    root.AddChild(&over);
    under.SetListener(&below);
    over.SetListener(&top);
    bool handled = true;
    EXPECT_EQ(root.HitTest(Point3{50, 50, 0}, layer::OnMouseMove(), &handled), RESULT_FAIL);
    EXPECT_THAT(log, ElementsAre("Top move hit=over at over"));
}

TEST(HitTest, NoListenerOnThePathMeansNoCall) {
    Group root("root");
    Rect r("r", 0, 0, 10, 10);
    root.AddChild(&r);
    // Starts as true so that the false expected below must have been written by the search.
    bool handled = true;
    EXPECT_EQ(root.HitTest(Point3{5, 5, 0}, layer::OnMouseDrag(), &handled), RESULT_OK);
    EXPECT_FALSE(handled);
}

TEST(HitTest, RotatedLayers) {
    struct Case {
        const char* name;
        Point3 rotation, point;
        std::vector<std::string> log;
    };
    // A group at (100, 100) holding the rectangle (0,0)-(10,20).
    const Case cases[] = {
        {"rotated 90 degrees about z",
         {0, 0, 1.57079632679f},
         {95, 105, 0},
         {"L down1 hit=r at r local=5,5 copy=5,5 before=0"}},
        {"unrotated the same point misses", {0, 0, 0}, {95, 105, 0}, {}},
        // A tilted layer is not descended into; its own test sees (0, 0, 0).
        {"tilted about x", {0.5f, 0, 0}, {105, 100, 0}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        LogListener listener("L", &log);
        listener.detailed = true;
        Group root("root"), group("group", 100, 100);
        Rect r("r", 0, 0, 10, 20);
        root.AddChild(&group);
        group.AddChild(&r);
        // The group is turned and not the rectangle, so the point has to be carried through the
        // parent's rotation on its way down.
        group.SetRotation(c.rotation);
        r.SetListener(&listener);
        std::int32_t result = -1;
        EXPECT_EQ(Search(root, c.point, layer::OnMouseDown(1), &result), RESULT_OK) << c.name;
        EXPECT_THAT(log, ElementsAreArray(c.log)) << c.name;
    }
}

// A wheel turn may arrive already signed or as an unsigned 16-bit word. 65416 is 65536 - 120 and
// must be logged as -120, while values that are already signed pass unchanged.
TEST(HitTest, WheelTurnsKeepTheirSign) {
    struct Case {
        std::int32_t in;
        const char* logged;
    };
    const Case cases[] = {
        {120, "L wheel120 hit=r at r"},
        {-120, "L wheel-120 hit=r at r"},
        {65416, "L wheel-120 hit=r at r"},  // a turn packed into 16 bits by the window
        {-240, "L wheel-240 hit=r at r"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        LogListener listener("L", &log);
        Group root("root");
        Rect r("r", 0, 0, 10, 10);
        root.AddChild(&r);
        r.SetListener(&listener);
        std::int32_t result = -1;
        EXPECT_EQ(Search(root, {5, 5, 0}, layer::OnMouseWheel(c.in), &result), RESULT_OK);
        EXPECT_THAT(log, ElementsAre(c.logged));
    }
}

// The innermost listener takes the event first. Going outwards, an ancestor is then told only if
// its mask has this event's bit: o is called once, with before=1, and m, which asked for mouse-up,
// is passed over. The result stays 0 from the first answer.
TEST(HitTest, BubbledCallsReachAskingAncestorsOnce) {
    std::vector<std::string> log;
    LogListener inner("I", &log), middle("M", &log), outer("O", &log);
    outer.detailed = true;
    outer.mBubbleMask = layer::OnMouseDown::kBubbleBit;
    middle.mBubbleMask = layer::OnMouseUp::kBubbleBit;  // another event's bit
    Group root("root");
    Rect o("o", 0, 0, 100, 100), m("m", 0, 0, 100, 100), i("i", 0, 0, 100, 100);
    root.AddChild(&o);
    o.AddChild(&m);
    m.AddChild(&i);
    o.SetListener(&outer);
    m.SetListener(&middle);
    i.SetListener(&inner);
    std::int32_t result = -1;
    EXPECT_EQ(Search(root, {5, 6, 0}, layer::OnMouseDown(1), &result), RESULT_OK);
    EXPECT_THAT(log,
                ElementsAre("I down1 hit=i at i", "O bubbled-down1 hit=i at o local=5,6 copy=5,6 before=1"));
    EXPECT_EQ(result, 0);
}

TEST(HitTest, AListenerMayRemoveLayersDuringTheSearch) {
    // The top layer's listener detaches it and lets the search go on.
    class Detacher : public HitTestListener {
    public:
        // Changes the root's list of children while the search is walking it, which the search has
        // to survive. The layer is only unlinked here; it is a local of the test and stays alive.
        ZMResultEnum OnLayerMouseDown(Point3&, std::int32_t) override {
            mLayer->GetParent()->RemoveChild(mLayer);
            mResult = RESULT_GO_ON;
            return RESULT_OK;
        }
    };
    std::vector<std::string> log;
    Detacher detacher;
    LogListener below("Below", &log);
    Group root("root");
    Rect under("under", 0, 0, 10, 10), over("over", 0, 0, 10, 10);
    root.AddChild(&under);
    root.AddChild(&over);
    under.SetListener(&below);
    over.SetListener(&detacher);
    std::int32_t result = -1;
    EXPECT_EQ(Search(root, {5, 5, 0}, layer::OnMouseDown(1), &result), RESULT_OK);
    EXPECT_THAT(log, ElementsAre("Below down1 hit=under at under"));
    // The removal took effect, and the remaining child was still visited.
    EXPECT_THAT(root.GetChildren(), ElementsAre(&under));
}

TEST(HitTest, RectangleLayers) {
    struct Case {
        float width, height;
        Point3 point;
        bool hit;
    };
    // A width of 0 leaves an empty half-open range, so even x = 0 misses. For 1024 by 768, 1023.5
    // is still inside and y = 768 is already out.
    const Case cases[] = {
        {0, 10, {0, 5, 0}, false},
        {1024, 768, {0, 0, 0}, true},
        {1024, 768, {1023.5f, 767.5f, 0}, true},
        {1024, 768, {512, 768, 0}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        LogListener listener("L", &log);
        // The rectangle is itself the root here, so a layer without a parent is tested directly.
        Rect screen("screen", 0, 0, c.width, c.height);
        screen.SetListener(&listener);
        bool handled = false;
        EXPECT_EQ(screen.HitTest(c.point, layer::OnMouseMove(), &handled), RESULT_OK);
        EXPECT_EQ(handled, c.hit) << c.width << " " << Format(c.point);
    }
}

}  // namespace
