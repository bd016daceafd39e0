/*
 * Keeps the ordered list of child pointers behind every widget and can empty it, going down the
 * tree or destroying the children when asked.
 */
#include "Core/Widget/WidgetContainer.h"

#include <algorithm>

#include "Core/Widget/Widget.h"

namespace widget {

ZMResultEnum WidgetContainer::InsertChild(Widget* child) {
    mChildren.push_back(child);
    return RESULT_OK;
}

ZMResultEnum WidgetContainer::RemoveChild(Widget* child) {
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end()) {
        return RESULT_FAIL;
    }
    mChildren.erase(it);
    return RESULT_OK;
}

ZMResultEnum WidgetContainer::ClearChildren(bool destroy, bool recursive, bool unused) {
    if (destroy || recursive) {
        // The list is taken first: a destructor must not see a half-walked list.
        std::vector<Widget*> children;
        children.swap(mChildren);
        for (Widget* child : children) {
            // The call is virtual, so with destroy set a child widget clears focus and capture
            // below itself before its children are deleted; they are gone by the time the child
            // is.
            if (recursive) {
                const ZMResultEnum result = child->ClearChildren(destroy, recursive, unused);
                if (result != RESULT_OK) {
                    return result;
                }
            }
            if (destroy) {
                delete child;
            }
        }
    }
    mChildren.clear();
    return RESULT_OK;
}

}  // namespace widget
