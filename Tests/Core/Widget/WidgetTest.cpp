// Widgets: child lists, hidden state pushed down the tree, type ids, and
// presses on hidden widgets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Core/Widget/WidgetTypeId.h"
#include "Tests/Core/Widget/WidgetFixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using widgettest::Journal;
using widgettest::RecordingFrame;
using widgettest::RectWidget;

// The grandchild is attached while its parent still has no frame, so the later AddChild on the
// hidden parent has to carry both the frame and the hidden state down two levels.
TEST(Widget, AddingToAHiddenParentHidesTheSubtreeOnceAndRemovingShowsIt) {
    Journal j;
    RecordingFrame frame("F", &j);
    RectWidget parent("p", &j, 0, 0, 1, 1), child("c", &j, 0, 0, 1, 1), grandchild("g", &j, 0, 0, 1, 1);
    child.AddChild(&grandchild, nullptr);
    frame.AddChild(&parent, nullptr);
    // The field is set directly, which tells no one; PropagateHidden is the step that pushes the
    // new state to the widgets.
    parent.mHidden = 1;
    ASSERT_EQ(parent.PropagateHidden(), RESULT_OK);
    j.clear();
    ASSERT_EQ(parent.AddChild(&child, nullptr), RESULT_OK);
    // ElementsAre fixes the order as well as the set: the whole subtree gets its frame first,
    // parent before child, and only then is told it is hidden.
    EXPECT_THAT(j, ElementsAre("c:attach-frame", "g:attach-frame", "c:hidden", "g:hidden"));
    EXPECT_EQ(grandchild.mEffectiveHidden, 1);
    EXPECT_EQ(child.GetRootLayer()->GetParent(), parent.GetRootLayer());

    // Hiding the parent again: the child is already hidden, nobody is told twice.
    j.clear();
    ASSERT_EQ(parent.PropagateHidden(), RESULT_OK);
    EXPECT_THAT(j, IsEmpty());

    ASSERT_EQ(parent.RemoveChild(&child, true), RESULT_OK);
    // Removal runs the other way round: the widgets are told they are shown while they still have
    // their frame, and lose it afterwards.
    EXPECT_THAT(j, ElementsAre("c:shown", "g:shown", "c:detach-frame", "g:detach-frame"));
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_EQ(child.GetFrame(), nullptr);
    EXPECT_EQ(child.GetRootLayer()->GetParent(), nullptr);
    // Locals are destroyed in reverse order, so the parent would go before the frame; it is
    // unlinked while both are alive.
    frame.RemoveChild(&parent, true);
}

TEST(Widget, RemovingAStrangerReportsOneAndChangesNothing) {
    Journal j;
    RectWidget parent("p", &j, 0, 0, 1, 1), other("o", &j, 0, 0, 1, 1), stranger("s", &j, 0, 0, 1, 1);
    parent.AddChild(&other, nullptr);
    EXPECT_EQ(parent.RemoveChild(&stranger, true), RESULT_FAIL);
    EXPECT_THAT(parent.GetChildren(), ElementsAre(&other));
    // The qualified name picks the container's own one-argument RemoveChild, which must report the
    // stranger too.
    EXPECT_EQ(parent.WidgetContainer::RemoveChild(&stranger), RESULT_FAIL);
    parent.RemoveChild(&other, true);
}

TEST(Widget, ClearChildrenDestroysRecursivelyOrOnlyEmpties) {
    Journal j;
    bool deletedChild = false, deletedGrandchild = false;
    RectWidget parent("p", &j, 0, 0, 1, 1);
    // The child and grandchild come from the heap because ClearChildren is to delete them; the
    // widgets on the stack must not be destroyed that way.
    auto* child = new RectWidget("c", &j, 0, 0, 1, 1);
    auto* grandchild = new RectWidget("g", &j, 0, 0, 1, 1);
    // The flags live outside the widgets, so they can still be read after the deletion.
    child->mDeletedFlag = &deletedChild;
    grandchild->mDeletedFlag = &deletedGrandchild;
    child->AddChild(grandchild, nullptr);
    parent.AddChild(child, nullptr);
    RectWidget keep("k", &j, 0, 0, 1, 1);
    ASSERT_EQ(keep.InsertChild(&parent), RESULT_OK);
    ASSERT_EQ(keep.ClearChildren(false, false, false), RESULT_OK);  // only the list
    EXPECT_THAT(keep.GetChildren(), IsEmpty());
    ASSERT_EQ(parent.ClearChildren(true, true, false), RESULT_OK);
    EXPECT_TRUE(deletedChild);
    EXPECT_TRUE(deletedGrandchild);
    EXPECT_THAT(parent.GetChildren(), IsEmpty());
}

TEST(Widget, TypeIdsCountDerivedClassesPerLevel) {
    widget::WidgetTypeId root;
    widget::WidgetTypeId first(root), second(root);
    widget::WidgetTypeId under(second);
    EXPECT_EQ(first.GetId(), 1u);
    EXPECT_EQ(first.GetLevel(), 1u);
    EXPECT_EQ(second.GetId(), 2u);
    // An id holds one byte per level, the lowest byte for the first. Here 2 means the root's
    // second child, and 1 << 8 means that child's first child.
    EXPECT_EQ(under.GetId(), 2u | (1u << 8));
    EXPECT_EQ(under.GetLevel(), 2u);
    EXPECT_TRUE(under.IsA(second));
    EXPECT_FALSE(under.IsA(first));
    widget::WidgetTypeId l3(under), l4(l3), l5(l4);
    EXPECT_EQ(l4.GetId(), 2u | (1u << 8) | (1u << 16) | (1u << 24));
    // The level 4 id already fills all four bytes, so a fifth level gets id 0 while its level
    // still counts on.
    EXPECT_EQ(l5.GetId(), 0u);
    EXPECT_EQ(l5.GetLevel(), 5u);
    // The stock classes sit under the root id.
    widget::Frame frame;
    EXPECT_EQ(frame.GetTypeId().GetLevel(), 1u);
    // Addresses are compared, not values: two frames must hand out the same id object.
    EXPECT_EQ(&frame.GetTypeId(), &widget::Frame().GetTypeId());
}

TEST(Widget, APressOnAHiddenWidgetActivatesItsFrameButGoesNoFurther) {
    Journal j;
    widget::FrameManager m;
    RecordingFrame frame("F", &j);
    RectWidget w("w", &j, 10, 10, 10, 10);
    // Were the press to reach the widget, it would take the capture; the null capture below shows
    // that it did not.
    w.mCaptureOnPress = 1;
    w.mHidden = 1;
    frame.AddChild(&w, nullptr);
    m.AddFrame(&frame, false, false, false);
    j.clear();
    ASSERT_EQ(m.OnMouseDown(15, 15, 1), RESULT_OK);
    EXPECT_THAT(j, ElementsAre("F:activate"));
    EXPECT_EQ(m.GetCapture().widget, nullptr);
    EXPECT_EQ(m.GetActiveFrame(), &frame);
    frame.RemoveChild(&w, true);
    m.RemoveFrame(&frame, false, false);
}

}  // namespace
