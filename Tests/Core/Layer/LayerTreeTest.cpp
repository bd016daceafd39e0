/*
 * Builds small layer trees and checks how placement, alpha, hooks and bounds travel through them.
 * Draw goes from the root down, composing matrices and effective alpha and running the hooks;
 * UpdateBounds gathers boxes and reports whether anything was refreshed. Setters only store values
 * and mark dependent state stale, so a test runs the matching pass before it reads a matrix, an
 * alpha or a box. ToLocal and WorldToLocal use the stored placement and need neither pass. Parents
 * link to their children without owning them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/MemberDelegate.h"
#include "Core/Layer/Layer.h"

namespace {

using layer::Layer;
using math::Point3;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr float kHalfPi = 1.57079632679f;

// Logs its own draw and the effective alpha it drew with.
class LoggingLayer : public Layer {
public:
    LoggingLayer(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    ZMResultEnum DrawSelf(render::Graphics*) override {
        log->push_back(name);
        return RESULT_OK;
    }
    std::string name;
    std::vector<std::string>* log;
};

// A layer with a fixed content box of its own.
class BoxLayer : public Layer {
public:
    BoxLayer(Point3 min, Point3 max) : min(min), max(max) {
        mHasLocalBounds = 1;
        mLocalBoundsValid = 0;
    }
    // Copies the content box into the cached one and counts the call. A changed min or max stays
    // unseen until this runs again, which takes InvalidateLocalBounds.
    void UpdateLocalBounds() override {
        ++refreshes;
        mLocalBox.min = min;
        mLocalBox.max = max;
    }
    Point3 min;
    Point3 max;
    int refreshes = 0;
};

class Hook {
public:
    Hook(std::string name, std::vector<std::string>* log, ZMResultEnum result = RESULT_OK)
        : name(std::move(name)), log(log), result(result) {}
    ZMResultEnum Run(render::Graphics*, Layer* layer) {
        seenAlpha = layer->GetEffectiveAlpha();
        log->push_back(name);
        return result;
    }
    // The SharedOwner owns the delegate, but the delegate holds a plain pointer to this Hook. The
    // Hook must stay alive, at the same address, while a layer can still call it.
    base::SharedOwner<Layer::DrawHook> Make() {
        return base::SharedOwner<Layer::DrawHook>(
            new base::MemberDelegate2<Hook, render::Graphics*, Layer*, ZMResultEnum>(this, &Hook::Run));
    }
    std::string name;
    std::vector<std::string>* log;
    ZMResultEnum result;
    float seenAlpha = -1.0f;
};

// Maps a point from the layer's own space through its composed transform, ancestors included. The
// result reflects the last Draw, so draw again after a setter before calling this.
Point3 Map(const Layer& layer, Point3 p) {
    math::Transform3D t = layer.GetTransform();
    t.TransformPoint(p.x, p.y, p.z);
    return p;
}

void ExpectNear(const Point3& got, const Point3& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

void ExpectBox(const math::BoundingBox& box, Point3 min, Point3 max, const std::string& what) {
    ExpectNear(box.min, min, what + " min");
    ExpectNear(box.max, max, what + " max");
}

// An empty box is stored inside out, so taking the minimum and maximum with a real box yields that
// box. Only x is compared, and exactly.
bool IsEmpty(const math::BoundingBox& box) { return box.min.x == FLT_MAX && box.max.x == -FLT_MAX; }

TEST(LayerTree, PointSettersStoreOnlyRealChanges) {
    struct Case {
        const char* name;
        std::function<void(Layer&)> set;
        Point3 position;
        Point3 scale;
        bool changed;
    };
    // The point setters compare each axis against 2e-4 and store the whole new point or nothing.
    // SetX has no such threshold: 10.00001 is only 1e-5 away from 10 and is still stored.
    const Case cases[] = {
        {"position within 2e-4 on every axis",
         [](Layer& l) {
             l.SetPosition({10.0001f, 19.9999f, 0.0001f});
         },
         {10, 20, 0},
         {1, 1, 1},
         false},
        {"position 3e-4 on one axis stores the whole point",
         [](Layer& l) {
             // y is off by 3e-4 and triggers the store; x is off by only 1e-4 but is written along
             // with it.
             l.SetPosition({10.0001f, 20.0003f, 0});
         },
         {10.0001f, 20.0003f, 0},
         {1, 1, 1},
         true},
        {"scale within 2e-4",
         [](Layer& l) {
             l.SetScale({1.0001f, 0.9999f, 1});
         },
         {10, 20, 0},
         {1, 1, 1},
         false},
        {"scale beyond 2e-4",
         [](Layer& l) {
             l.SetScale({1.0001f, 2, 1});
         },
         {10, 20, 0},
         {1.0001f, 2, 1},
         true},
        {"x setter is exact", [](Layer& l) { l.SetX(10.00001f); }, {10.00001f, 20, 0}, {1, 1, 1}, true},
        {"y setter with the same value", [](Layer& l) { l.SetY(20); }, {10, 20, 0}, {1, 1, 1}, false},
    };
    for (const Case& c : cases) {
        Layer root;
        BoxLayer node({0, 0, 0}, {5, 5, 0});
        root.AddChild(&node);
        node.SetPosition({10, 20, 0});
        // Both passes must settle the node first: Draw builds the matrix that is sampled below,
        // and UpdateBounds makes the parent-space box valid. A stale node would report a change
        // whatever the setter did.
        EXPECT_EQ(root.Draw(nullptr), RESULT_OK);
        root.UpdateBounds();
        // The origin would not do as a sample point, because a change of scale leaves its image
        // where it is.
        const Point3 mapped = Map(node, {1, 1, 0});
        ASSERT_TRUE(node.IsParentBoundsValid());

        c.set(node);
        EXPECT_EQ(node.GetPosition().x, c.position.x) << c.name;
        EXPECT_EQ(node.GetPosition().y, c.position.y) << c.name;
        EXPECT_EQ(node.GetPosition().z, c.position.z) << c.name;
        EXPECT_EQ(node.GetScale().x, c.scale.x) << c.name;
        EXPECT_EQ(node.GetScale().y, c.scale.y) << c.name;
        EXPECT_EQ(node.IsParentBoundsValid(), !c.changed) << c.name;
        EXPECT_EQ(root.UpdateBounds(), c.changed) << c.name;
        EXPECT_EQ(root.Draw(nullptr), RESULT_OK);
        const Point3 after = Map(node, {1, 1, 0});
        EXPECT_EQ(after.x == mapped.x && after.y == mapped.y, !c.changed) << c.name;
    }
}

TEST(LayerTree, AnUntouchedTreeNeverRebuildsItsMatrices) {
    Layer root, child;
    root.AddChild(&child);
    EXPECT_EQ(root.Draw(nullptr), RESULT_OK);
    EXPECT_FALSE(root.IsTransformChanged());
    EXPECT_FALSE(child.IsTransformChanged());
    EXPECT_FALSE(child.GetTransform().IsMatrixMode());
    ExpectNear(Map(child, {3, 4, 0}), {3, 4, 0}, "identity");
    // A near-zero move is no move at all.
    child.SetPosition({1e-4f, 1e-4f, 1e-4f});
    EXPECT_FALSE(child.IsTransformChanged());
}

// The child's placement applies first, then the parent's. In the third case (1, 0, 0) turns to (0,
// 1, 0), the child's position makes it (10, 1, 0), the parent's scale gives (20, 2, 0) and its
// position (120, 2, 0).
TEST(LayerTree, ComposedMatrices) {
    struct Case {
        const char* name;
        Point3 parentPosition, parentScale, childPosition, childRotation;
        Point3 in, out;
    };
    const Case cases[] = {
        {"parent moved", {10, 20, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {11, 21, 0}},
        {"both moved", {10, 20, 0}, {1, 1, 1}, {5, 5, 0}, {0, 0, 0}, {1, 1, 0}, {16, 26, 0}},
        {"child rotated under a scaled parent",
         {100, 0, 0},
         {2, 2, 1},
         {10, 0, 0},
         {0, 0, kHalfPi},
         {1, 0, 0},
         {120, 2, 0}},
    };
    for (const Case& c : cases) {
        Layer root, child;
        root.AddChild(&child);
        root.SetPosition(c.parentPosition);
        root.SetScale(c.parentScale);
        child.SetPosition(c.childPosition);
        child.SetRotation(c.childRotation);
        EXPECT_EQ(root.Draw(nullptr), RESULT_OK);
        ExpectNear(Map(child, c.in), c.out, c.name);
        // This flag outlives the Draw that rebuilt the matrix, while the parent-changed flag does
        // not. In the first case the parent's move alone sets it, as the child keeps its default
        // placement.
        EXPECT_TRUE(child.IsTransformChanged()) << c.name;
        EXPECT_FALSE(child.IsParentChanged()) << c.name;
    }
}

TEST(LayerTree, AReparentedChildPicksUpItsNewParentsMatrix) {
    Layer a, b, child;
    a.AddChild(&child);
    b.SetPosition({50, 60, 0});
    EXPECT_EQ(b.Draw(nullptr), RESULT_OK);  // b rebuilds: its transform-changed byte stays set
    EXPECT_EQ(a.Draw(nullptr), RESULT_OK);
    ExpectNear(Map(child, {0, 0, 0}), {0, 0, 0}, "under a");

    b.AddChild(&child);
    EXPECT_TRUE(a.GetChildren().empty());
    EXPECT_THAT(b.GetChildren(), ElementsAre(&child));
    EXPECT_EQ(child.GetParent(), &b);
    // Records the switch for the next Draw, which has to recompose a child whose own position,
    // rotation and scale did not change.
    EXPECT_TRUE(child.IsParentChanged());
    EXPECT_EQ(b.Draw(nullptr), RESULT_OK);
    ExpectNear(Map(child, {0, 0, 0}), {50, 60, 0}, "under b");
}

// Effective alpha is a layer's own mAlpha times its parent's effective alpha, worked out during
// Draw. Three levels of 0.5 give 0.5, 0.25 and 0.125. In the last case the child's zero must still
// reach the grandchild, whose own alpha is 1.
TEST(LayerTree, AlphaMultipliesDownTheTree) {
    struct Case {
        float root, child, grandchild;
        float wantChild, wantGrandchild;
    };
    const Case cases[] = {
        {1.0f, 0.5f, 1.0f, 0.5f, 0.5f},
        {0.5f, 0.5f, 1.0f, 0.25f, 0.25f},
        {0.5f, 0.5f, 0.5f, 0.25f, 0.125f},
        {1.0f, 0.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Layer root, child, grandchild;
        root.AddChild(&child);
        child.AddChild(&grandchild);
        root.mAlpha = c.root;
        child.mAlpha = c.child;
        grandchild.mAlpha = c.grandchild;
        EXPECT_EQ(root.Draw(nullptr), RESULT_OK);
        EXPECT_FLOAT_EQ(root.GetEffectiveAlpha(), c.root);
        EXPECT_FLOAT_EQ(child.GetEffectiveAlpha(), c.wantChild);
        EXPECT_FLOAT_EQ(grandchild.GetEffectiveAlpha(), c.wantGrandchild);
    }
}

// A visible layer runs its pre-draw hook, its own draw, its children in list order and then its
// post-draw hook. The first failure ends the whole walk: once "post a" fails, neither b nor the
// root's post-draw hook runs.
TEST(LayerTree, DrawWalkOrderHooksAndAborts) {
    // root { a { a1 }, b, c }: which hook fails, and where the walk stops.
    struct Case {
        const char* name;
        const char* failing;  // hook name that returns 1, or null
        const char* hidden;   // layer made invisible, or null
        std::vector<std::string> log;
        ZMResultEnum result;
    };
    const Case cases[] = {
        {"full walk",
         nullptr,
         nullptr,
         {"pre root", "root", "pre a", "a", "a1", "post a", "b", "pre c", "c", "post root"},
         RESULT_OK},
        {"pre-draw of a fails", "pre a", nullptr, {"pre root", "root", "pre a"}, RESULT_FAIL},
        {"post-draw of a fails",
         "post a",
         nullptr,
         {"pre root", "root", "pre a", "a", "a1", "post a"},
         RESULT_FAIL},
        {"pre-draw of c fails",
         "pre c",
         nullptr,
         {"pre root", "root", "pre a", "a", "a1", "post a", "b", "pre c"},
         RESULT_FAIL},
        {"invisible a skips its hooks and children",
         nullptr,
         "a",
         {"pre root", "root", "b", "pre c", "c", "post root"},
         RESULT_OK},
        {"invisible root", nullptr, "root", {}, RESULT_OK},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        LoggingLayer root("root", &log), a("a", &log), a1("a1", &log), b("b", &log), cc("c", &log);
        root.AddChild(&a);
        a.AddChild(&a1);
        root.AddChild(&b);
        root.AddChild(&cc);
        // The delegates point at the Hooks, so these sit behind unique_ptr: a growing vector moves
        // the pointers, not the Hooks themselves.
        std::vector<std::unique_ptr<Hook>> hooks;
        auto hook = [&](const char* name) {
            hooks.push_back(std::make_unique<Hook>(
                name, &log, c.failing && std::string(c.failing) == name ? RESULT_FAIL : RESULT_OK));
            return hooks.back()->Make();
        };
        root.SetPreDraw(hook("pre root"));
        root.SetPostDraw(hook("post root"));
        a.SetPreDraw(hook("pre a"));
        a.SetPostDraw(hook("post a"));
        cc.SetPreDraw(hook("pre c"));
        // Only these three can be hidden by a case; naming a1 or c in the hidden field would
        // change nothing.
        for (LoggingLayer* l : {&root, &a, &b}) {
            if (c.hidden && l->name == c.hidden) {
                l->mVisible = 0;
            }
        }
        EXPECT_EQ(root.Draw(nullptr), c.result) << c.name;
        EXPECT_THAT(log, ElementsAreArray(c.log)) << c.name;
    }
}

// Effective alpha is updated after the pre-draw hook has run. The hook therefore sees the initial
// 1 in the first pass, and 0.5 in the second although mAlpha is already 0.25.
TEST(LayerTree, APreDrawHookSeesTheAlphaOfThePreviousPass) {
    std::vector<std::string> log;
    Layer root, child;
    root.AddChild(&child);
    Hook hook("pre", &log);
    child.SetPreDraw(hook.Make());
    child.mAlpha = 0.5f;
    EXPECT_EQ(root.Draw(nullptr), RESULT_OK);
    EXPECT_FLOAT_EQ(hook.seenAlpha, 1.0f);
    EXPECT_FLOAT_EQ(child.GetEffectiveAlpha(), 0.5f);
    child.mAlpha = 0.25f;
    EXPECT_EQ(root.Draw(nullptr), RESULT_OK);
    EXPECT_FLOAT_EQ(hook.seenAlpha, 0.5f);
    // An empty hook removes it; the shared delegate dies with its last owner.
    child.SetPreDraw(base::SharedOwner<Layer::DrawHook>());
    EXPECT_EQ(root.Draw(nullptr), RESULT_OK);
    EXPECT_EQ(log.size(), 2u);
}

// The parent-space box encloses the transformed corners. In the rotated and moved case (10, 20)
// turns to (-20, 10), and adding (100, 50) gives a box from (80, 50) to (100, 60). Mirroring swaps
// the ends, so x from 0 to 10 becomes -10 to 0. Had the 1e-4 rotation been applied, min.x would be
// about -0.002, well past the tolerance of ExpectNear.
TEST(LayerTree, ParentSpaceBoxes) {
    struct Case {
        const char* name;
        Point3 position, rotation, scale;
        Point3 min, max;
    };
    // The child's box is (0, 0)-(10, 20) in the node's space.
    const Case cases[] = {
        {"moved", {5, 6, 0}, {0, 0, 0}, {1, 1, 1}, {5, 6, 0}, {15, 26, 0}},
        {"scaled", {0, 0, 0}, {0, 0, 0}, {2, 0.5f, 1}, {0, 0, 0}, {20, 10, 0}},
        {"rotated 90 degrees about z", {0, 0, 0}, {0, 0, kHalfPi}, {1, 1, 1}, {-20, 0, 0}, {0, 10, 0}},
        {"rotated about z and moved", {100, 50, 0}, {0, 0, kHalfPi}, {1, 1, 1}, {80, 50, 0}, {100, 60, 0}},
        {"rotation within 2e-4 is none", {0, 0, 0}, {0, 0, 1e-4f}, {1, 1, 1}, {0, 0, 0}, {10, 20, 0}},
        {"tilted 90 degrees about x", {0, 0, 0}, {kHalfPi, 0, 0}, {1, 1, 1}, {0, 0, 0}, {10, 0, 20}},
        {"mirrored", {0, 0, 0}, {0, 0, 0}, {-1, 1, 1}, {-10, 0, 0}, {0, 20, 0}},
    };
    for (const Case& c : cases) {
        Layer node;
        BoxLayer child({0, 0, 0}, {10, 20, 0});
        node.AddChild(&child);
        node.SetPosition(c.position);
        node.SetRotation(c.rotation);
        node.SetScale(c.scale);
        EXPECT_TRUE(node.UpdateBounds()) << c.name;
        ExpectBox(node.GetSubtreeBox(), {0, 0, 0}, {10, 20, 0}, c.name);
        ExpectBox(node.GetParentBox(), c.min, c.max, c.name);
    }
}

// The placement must not touch an empty box: FLT_MAX times 3 would overflow to infinity, and
// IsEmpty would no longer recognise the result.
TEST(LayerTree, ASubtreeWithoutContentKeepsTheEmptyBox) {
    Layer node, child;
    node.AddChild(&child);
    node.SetPosition({10, 10, 0});
    node.SetScale({3, 3, 1});
    node.SetRotation({0.3f, 0, 1});
    EXPECT_TRUE(node.UpdateBounds());
    EXPECT_TRUE(IsEmpty(node.GetParentBox()));
    EXPECT_TRUE(IsEmpty(child.GetParentBox()));
}

// Each case alters a settled tree once. Moving the leaf by 5 gives 105 to 115, and widening it to
// 20 gives 100 to 120. The added layer spans -50 to -45 and is already refreshed, so linking it
// has to mark the parent stale or its box would be missed.
TEST(LayerTree, BoundsAreRefreshedOnlyWhenSomethingChanged) {
    struct Case {
        const char* name;
        std::function<void(Layer& root, BoxLayer& leaf, BoxLayer& other)> change;
        bool changed;
        Point3 min, max;  // the root's parent-space box after the change
    };
    // root { mid { leaf (0,0)-(10,10) } }, mid at (100, 0); `other` is a separate,
    // already refreshed layer with the box (0,0)-(5,5) at (-50, -50).
    const Case cases[] = {
        {"nothing", [](Layer&, BoxLayer&, BoxLayer&) {}, false, {100, 0, 0}, {110, 10, 0}},
        {"leaf moved",
         [](Layer&, BoxLayer& leaf, BoxLayer&) {
             leaf.SetPosition({5, 0, 0});
         },
         true,
         {105, 0, 0},
         {115, 10, 0}},
        {"leaf content resized",
         [](Layer&, BoxLayer& leaf, BoxLayer&) {
             leaf.max = {20, 10, 0};
             leaf.InvalidateLocalBounds();
         },
         true,
         {100, 0, 0},
         {120, 10, 0}},
        {"content replaced without invalidating",
         [](Layer&, BoxLayer& leaf, BoxLayer&) {
             // Nothing marks the bounds stale here, so the root's box still ends at 110.
             leaf.max = {20, 10, 0};
         },
         false,
         {100, 0, 0},
         {110, 10, 0}},
        {"a refreshed subtree added",
         [](Layer& root, BoxLayer&, BoxLayer& other) { root.AddChild(&other); },
         true,
         {-50, -50, 0},
         {110, 10, 0}},
        {"the only content removed",
         [](Layer& root, BoxLayer& leaf, BoxLayer&) { root.GetChildren()[0]->RemoveChild(&leaf); },
         true,
         {FLT_MAX, FLT_MAX, FLT_MAX},
         {-FLT_MAX, -FLT_MAX, -FLT_MAX}},
    };
    for (const Case& c : cases) {
        Layer root, mid;
        BoxLayer leaf({0, 0, 0}, {10, 10, 0});
        BoxLayer other({0, 0, 0}, {5, 5, 0});
        other.SetPosition({-50, -50, 0});
        EXPECT_TRUE(other.UpdateBounds());
        root.AddChild(&mid);
        mid.AddChild(&leaf);
        mid.SetPosition({100, 0, 0});
        EXPECT_TRUE(root.UpdateBounds());
        EXPECT_FALSE(root.UpdateBounds()) << c.name;
        c.change(root, leaf, other);
        EXPECT_EQ(root.UpdateBounds(), c.changed) << c.name;
        EXPECT_EQ(root.GetParentBox().min.x, c.min.x) << c.name;
        EXPECT_EQ(root.GetParentBox().min.y, c.min.y) << c.name;
        EXPECT_EQ(root.GetParentBox().max.x, c.max.x) << c.name;
        EXPECT_EQ(root.GetParentBox().max.y, c.max.y) << c.name;
        // Moving the leaf reuses its cached box; only invalidating it causes a second refresh. The
        // expectation is picked by the case's name, so renaming that case means changing this
        // string too.
        EXPECT_EQ(leaf.refreshes, std::string(c.name) == "leaf content resized" ? 2 : 1) << c.name;
    }
}

// ToLocal undoes the placement backwards: subtract the position, turn back about z, divide by the
// scale. In the third case (90, 60) becomes (-10, 10), then (10, 10), then (5, 2.5). The last case
// only subtracts (1, 1).
TEST(LayerTree, ToLocal) {
    struct Case {
        const char* name;
        Point3 position, rotation, scale, in, out;
    };
    const Case cases[] = {
        {"moved and scaled", {10, 20, 0}, {0, 0, 0}, {2, 2, 1}, {15, 25, 0}, {2.5f, 2.5f, 0}},
        {"rotated 90 degrees about z", {0, 0, 0}, {0, 0, kHalfPi}, {1, 1, 1}, {-5, 5, 0}, {5, 5, 0}},
        {"rotated, moved and scaled", {100, 50, 0}, {0, 0, kHalfPi}, {2, 4, 1}, {90, 60, 0}, {5, 2.5f, 0}},
        {"x and y angles are not undone", {1, 1, 0}, {0.5f, 0.5f, 0}, {1, 1, 1}, {3, 4, 0}, {2, 3, 0}},
    };
    for (const Case& c : cases) {
        Layer node;
        node.SetPosition(c.position);
        node.SetRotation(c.rotation);
        node.SetScale(c.scale);
        Point3 out;
        node.ToLocal(c.in, &out);
        ExpectNear(out, c.out, c.name);
        // Without a parent the world conversion is the node's own, unless it is tilted.
        node.WorldToLocal(c.in, &out);
        // The last case tells the two calls apart: ToLocal gives (2, 3), while WorldToLocal hands
        // back (3, 4) unchanged.
        ExpectNear(out, c.rotation.x != 0 ? c.in : c.out, c.name);
    }
}

// No Draw or UpdateBounds is needed, as each layer's current placement is used. At mid, (5, 20)
// less (10, 10) is (-5, 10), which turns back to (10, 5).
TEST(LayerTree, WorldToLocalGoesThroughEveryAncestorRootFirst) {
    Layer root, mid, leaf;
    root.AddChild(&mid);
    mid.AddChild(&leaf);
    root.SetPosition({100, 0, 0});
    mid.SetPosition({10, 10, 0});
    mid.SetRotation({0, 0, kHalfPi});
    leaf.SetScale({2, 2, 1});
    Point3 out;
    // World (105, 20) -> root (5, 20) -> mid (10, 5) -> leaf (5, 2.5).
    leaf.WorldToLocal({105, 20, 0}, &out);
    ExpectNear(out, {5, 2.5f, 0}, "leaf");
    mid.WorldToLocal({105, 20, 0}, &out);
    ExpectNear(out, {10, 5, 0}, "mid");
    // A tilted ancestor passes the point through unchanged.
    mid.SetRotation({0.5f, 0, kHalfPi});
    // With mid passed over, the root's (5, 20) goes straight to the leaf, whose scale halves it.
    leaf.WorldToLocal({105, 20, 0}, &out);
    ExpectNear(out, {2.5f, 10, 0}, "under a tilted mid");
}

TEST(LayerTree, DestroyingALinkedLayerUnlinksIt) {
    Layer root;
    Layer first;
    root.AddChild(&first);
    {
        // Locals die in reverse order, so last unlinks itself before middle does, and first keeps
        // its place.
        Layer middle;
        root.AddChild(&middle);
        Layer last;
        root.AddChild(&last);
        EXPECT_THAT(root.GetChildren(), ElementsAre(&first, &middle, &last));
    }
    EXPECT_THAT(root.GetChildren(), ElementsAre(&first));
    EXPECT_EQ(root.Draw(nullptr), RESULT_OK);
    EXPECT_TRUE(root.UpdateBounds());

    // A parent that dies first leaves its children detached, not pointing at it.
    auto parent = std::make_unique<Layer>();
    Layer orphan;
    parent->AddChild(&orphan);
    parent.reset();
    EXPECT_EQ(orphan.GetParent(), nullptr);
    Layer adopter;
    // Adding a layer takes it out of its old parent's list, so a pointer left to the dead parent
    // would be followed here.
    adopter.AddChild(&orphan);
    EXPECT_THAT(adopter.GetChildren(), ElementsAre(&orphan));
}

TEST(LayerTree, RemovingAndAddingKeepsTheOrder) {
    Layer root, a, b, c, stranger;
    root.AddChild(&a);
    root.AddChild(&b);
    root.AddChild(&c);
    root.RemoveChild(&stranger);
    root.RemoveChild(&b);
    EXPECT_THAT(root.GetChildren(), ElementsAre(&a, &c));
    EXPECT_EQ(b.GetParent(), nullptr);
    root.AddChild(&a);  // already a child: it moves to the end
    EXPECT_THAT(root.GetChildren(), ElementsAre(&c, &a));
    // Adding a layer to itself is ignored. A self-link would send the passes that walk the
    // children round without end.
    root.AddChild(&root);
    EXPECT_THAT(root.GetChildren(), ElementsAre(&c, &a));
}

}  // namespace
