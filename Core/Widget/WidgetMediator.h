#pragma once
// A widget's behaviour kept apart from the widget: both its listener and the
// hit-test listener of its layers.
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"

namespace widget {

class WidgetMediator : public WidgetListener, public WidgetHitTestListener {
public:
    WidgetMediator() = default;
};

}  // namespace widget
