/*
 * Registers a board as its own widget listener and, when it has a root layer, as that layer's
 * hit-test listener.
 */
#include "Core/Widget/BaseBoard.h"

#include "Core/Layer/RectHitLayer.h"

namespace widget {

BaseBoard::BaseBoard() {
    WidgetHitTestListener::SetWidget(this);
    Widget::SetListener(static_cast<WidgetListener*>(this), /*hookDraw=*/true);
    if (mRootLayer) {
        mRootLayer->SetListener(static_cast<WidgetHitTestListener*>(this));
    }
}

}  // namespace widget
