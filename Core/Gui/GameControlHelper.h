#pragma once
// Turns named layers of a layout (a Photoshop file or a folder with a layer
// list) into image layers under a widget's root layer, with a chosen hit-test
// behaviour, plus centred text layers. It owns everything it creates: its
// destructor unlinks each created layer from wherever it went and deletes it.
//
// Derived controls may fill the container, owner, root layer and listener
// directly instead of opening a layout.
#include <cstdint>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Base/SharedRef.h"
#include "Core/Base/String.h"

namespace base {
class ImageInfo;
}
namespace file {
class ImageContainer;
}
namespace layer {
class HitTestListener;
class ImageLayer;
class Layer;
class TextLayer;
}  // namespace layer
namespace render {
class BMFont;
}
namespace widget {
class TrapHitTestListener;
class Widget;
}  // namespace widget

namespace gui {

class GameControlHelper {
public:
    // Hit-test modes of AddLayer.
    enum : std::int32_t {
        MODE_CONTROL = 0,  // keeps the helper's listener: part of the control
        MODE_STATIC = 1,   // invisible to the mouse (decoration)
        MODE_TRAP = 2,     // swallows events over it (the trap listener)
    };

    // Makes an image layer from a named layer of a container, positioned at
    // the layer's top-left, and copies the description when info is not null.
    // The application installs its own (it owns the renderer the images load
    // through); without one every layer fails to load.
    using ImageLayerMaker = ZMResultEnum (*)(const base::WString& name, file::ImageContainer* container,
                                             layer::ImageLayer** out, base::ImageInfo* info);
    static void SetImageLayerMaker(ImageLayerMaker maker);
    static ImageLayerMaker GetImageLayerMaker();

    GameControlHelper() = default;
    GameControlHelper(const GameControlHelper&) = delete;
    GameControlHelper& operator=(const GameControlHelper&) = delete;
    virtual ~GameControlHelper();

    // Opens the layout through the file manager (owned); 1 when there is none.
    ZMResultEnum OpenLayout(const base::WString& path, widget::Widget* owner,
                            layer::HitTestListener* listener);
    // The new layer carries the helper's listener and is attached nowhere;
    // rect receives the named layer's x, y, width and height.
    ZMResultEnum CreateImageLayer(const base::WString& name, float* rect, layer::ImageLayer** out);
    // Records the layer and inserts it as the root layer's first child.
    ZMResultEnum AddLayer(layer::Layer* layer, std::int32_t mode);
    // Not hit-testable, recorded and appended as the root layer's last child.
    ZMResultEnum AddStaticLayer(layer::Layer* layer);
    // The named layer, placed relative to the root layer, added with the mode.
    ZMResultEnum AddImage(const base::WString& name, std::int32_t mode);
    ZMResultEnum AddStaticImage(const base::WString& name);
    // A centred, pixel-snapped text at the root layer's origin.
    ZMResultEnum AddTextLayer(const base::SharedRef<render::BMFont>& font, const base::WString& text,
                              layer::TextLayer** out);
    widget::TrapHitTestListener* GetTrapListener();

    const std::vector<layer::Layer*>& GetCreatedLayers() const { return mCreatedLayers; }

    file::ImageContainer* mContainer = nullptr;
    std::uint8_t mOwnsContainer = 0;
    widget::Widget* mOwnerWidget = nullptr;
    layer::Layer* mRootLayer = nullptr;
    layer::HitTestListener* mListener = nullptr;

protected:
    std::vector<layer::Layer*> mCreatedLayers;
    widget::TrapHitTestListener* mTrapListener = nullptr;
};

}  // namespace gui
