#pragma once
// The child list of a widget, in insertion order. The children are not owned
// unless ClearChildren is told to destroy them.
#include <vector>

#include "Core/Base/Result.h"

namespace widget {

class Widget;

class WidgetContainer {
public:
    WidgetContainer() = default;
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;
    virtual ~WidgetContainer() = default;

    // Appends; 0.
    virtual ZMResultEnum InsertChild(Widget* child);
    // Erases the first occurrence; 1 when the child is not in the list.
    virtual ZMResultEnum RemoveChild(Widget* child);
    // With either flag the children are walked in order: recursive clears each
    // child's own children first, destroy deletes the child. The list is
    // emptied in every case; no detach notice is sent. The third flag is unused.
    virtual ZMResultEnum ClearChildren(bool destroy, bool recursive, bool unused);

    const std::vector<Widget*>& GetChildren() const { return mChildren; }

protected:
    std::vector<Widget*> mChildren;
};

}  // namespace widget
