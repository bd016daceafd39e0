/*
 * Builds layers from a layout and hangs them under the owner widget's root layer. OpenLayout
 * supplies the container, root and listener; CreateImageLayer turns a name into a layer through
 * the installed maker, and the Add methods place it, record it for deletion and attach it. A layer
 * from CreateImageLayer alone is not recorded and belongs to its caller.
 */
#include "Core/Gui/GameControlHelper.h"

#include <new>

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/BMFont.h"
#include "Core/Widget/TrapHitTestListener.h"
#include "Core/Widget/Widget.h"

namespace gui {

namespace {

// Shared by all helpers, so it has to be installed before the first image is created.
GameControlHelper::ImageLayerMaker sImageLayerMaker = nullptr;

}  // namespace

void GameControlHelper::SetImageLayerMaker(ImageLayerMaker maker) { sImageLayerMaker = maker; }
GameControlHelper::ImageLayerMaker GameControlHelper::GetImageLayerMaker() { return sImageLayerMaker; }

GameControlHelper::~GameControlHelper() {
    for (layer::Layer* layer : mCreatedLayers) {
        if (layer->GetParent()) {
            layer->GetParent()->RemoveChild(layer);
        }
        delete layer;
    }
    mCreatedLayers.clear();
    // Deleted after the layers, since trap layers point to it as their listener.
    delete mTrapListener;
    if (mOwnsContainer) {
        delete mContainer;
    }
}

ZMResultEnum GameControlHelper::OpenLayout(const base::WString& path, widget::Widget* owner,
                                           layer::HitTestListener* listener) {
    file::FileManager* files = file::FileManager::GetInstance();
    file::ImageContainer* container = files ? files->OpenImageContainer(path) : nullptr;
    if (!container) {
        return RESULT_FAIL;
    }
    // The old container goes only once the new one is open, so a failed call leaves the helper as
    // it was. A container the helper does not own is replaced but not deleted.
    if (mOwnsContainer) {
        delete mContainer;
    }
    mContainer = container;
    mOwnsContainer = 1;
    mOwnerWidget = owner;
    mListener = listener;
    // Without an owner there is no root; layers added then are recorded but attached nowhere.
    mRootLayer = owner ? owner->GetRootLayer() : nullptr;
    return RESULT_OK;
}

ZMResultEnum GameControlHelper::CreateImageLayer(const base::WString& name, float* rect,
                                                 layer::ImageLayer** out) {
    if (!sImageLayerMaker) {
        return RESULT_FAIL;
    }
    layer::ImageLayer* image = nullptr;
    base::ImageInfo info;
    const ZMResultEnum result = sImageLayerMaker(name, mContainer, &image, &info);
    if (result != RESULT_OK) {
        return result;
    }
    // A maker that reports success without a layer counts as a failure, so callers may use the
    // image whenever the result is RESULT_OK.
    if (!image) {
        return RESULT_FAIL;
    }
    image->SetListener(mListener);
    if (rect) {
        rect[0] = info.x;
        rect[1] = info.y;
        rect[2] = info.width;
        rect[3] = info.height;
    }
    *out = image;
    return RESULT_OK;
}

// A null layer is accepted and ignored. MODE_CONTROL needs no branch, because CreateImageLayer has
// already set the helper's listener.
ZMResultEnum GameControlHelper::AddLayer(layer::Layer* layer, std::int32_t mode) {
    if (!layer) {
        return RESULT_OK;
    }
    if (mode == MODE_STATIC) {
        layer->mHitTestable = 0;
    } else if (mode == MODE_TRAP) {
        layer->SetListener(GetTrapListener());
    }
    // Recorded before attaching, so the layer is owned even when there is no root.
    mCreatedLayers.push_back(layer);
    if (mRootLayer) {
        // First child: drawn before the root's other children, hit-tested after them.
        mRootLayer->AddChild(layer);
        // The new layer was appended last; adding the others again moves them behind it. Children
        // 1, 2 and new 3 go from 1 2 3 to 2 3 1 to 3 1 2. The list is copied because AddChild
        // changes the original during the loop.
        std::vector<layer::Layer*> others(mRootLayer->GetChildren().begin(),
                                          mRootLayer->GetChildren().end() - 1);
        for (layer::Layer* other : others) {
            mRootLayer->AddChild(other);
        }
    }
    return RESULT_OK;
}

ZMResultEnum GameControlHelper::AddStaticLayer(layer::Layer* layer) {
    if (!layer) {
        return RESULT_OK;
    }
    layer->mHitTestable = 0;
    mCreatedLayers.push_back(layer);
    if (mRootLayer) {
        mRootLayer->AddChild(layer);
    }
    return RESULT_OK;
}

ZMResultEnum GameControlHelper::AddImage(const base::WString& name, std::int32_t mode) {
    layer::ImageLayer* image = nullptr;
    const ZMResultEnum result = CreateImageLayer(name, nullptr, &image);
    if (result != RESULT_OK) {
        return result;
    }
    if (mRootLayer) {
        // The maker places images in layout coordinates, while a child's position counts from its
        // parent: an image at 120 under a root at 100 goes to 20.
        const math::Point3& p = image->GetPosition();
        const math::Point3& r = mRootLayer->GetPosition();
        image->SetPosition(math::Point3{p.x - r.x, p.y - r.y, p.z - r.z});
    }
    return AddLayer(image, mode);
}

// Differs from AddImage in the order: the picture becomes the last child, in front of those
// already there.
ZMResultEnum GameControlHelper::AddStaticImage(const base::WString& name) {
    layer::ImageLayer* image = nullptr;
    const ZMResultEnum result = CreateImageLayer(name, nullptr, &image);
    if (result != RESULT_OK) {
        return result;
    }
    if (mRootLayer) {
        const math::Point3& p = image->GetPosition();
        const math::Point3& r = mRootLayer->GetPosition();
        image->SetPosition(math::Point3{p.x - r.x, p.y - r.y, p.z - r.z});
    }
    return AddStaticLayer(image);
}

ZMResultEnum GameControlHelper::AddTextLayer(const base::SharedRef<render::BMFont>& font,
                                             const base::WString& text, layer::TextLayer** out) {
    auto* textLayer = new (std::nothrow) layer::TextLayer(font, text);
    if (!textLayer) {
        return RESULT_FAIL;
    }
    textLayer->mAnchorX = layer::TextLayer::ANCHOR_CENTER;
    textLayer->mAnchorY = layer::TextLayer::ANCHOR_CENTER;
    textLayer->mLayout.alignment = render::TextLayout::ALIGN_CENTER;
    // The cached bounds have to be dropped after the anchors and alignment change, before anything
    // measures the text.
    textLayer->InvalidateLocalBounds();
    // The result needs no check, as AddStaticLayer returns RESULT_OK on each path.
    AddStaticLayer(textLayer);
    textLayer->SnapToPixel();
    if (out) {
        *out = textLayer;
    }
    return RESULT_OK;
}

// Made on first use and bound to the owner of that moment, so the owner has to be set before the
// first trap layer. May be null when memory runs out.
widget::TrapHitTestListener* GameControlHelper::GetTrapListener() {
    if (!mTrapListener) {
        mTrapListener = new (std::nothrow) widget::TrapHitTestListener(mOwnerWidget);
    }
    return mTrapListener;
}

}  // namespace gui
