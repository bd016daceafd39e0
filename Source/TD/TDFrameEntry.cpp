/*
 * Builds frames and image layers from the layers of a layered image, and measures lists of frames.
 * createFrameEntry and setupImageLayer both find the layer and take its texture from
 * loadLayerTexture; the first returns a frame even when that fails, the second reports false.
 * Within a frame, mImage is the pointer handed out and mOwnedImage keeps an owned image alive, so
 * the two setters change them together.
 */
#include "Source/TD/TDFrameEntry.h"

#include <algorithm>

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/Point3.h"
#include "Core/Render/Render.h"
#include "Source/TD/TDResources.h"

void TDFrameEntry::draw(render::Graphics*, float) {}

void TDFrameEntry::hoverTest(int, int) {}

void TDFrameEntry::update(float) {}

void TDFrameEntry::setImage(render::ImageHandle* image) {
    // This releases the old image unless a copy of the frame still shares it, so the argument must
    // not be an image that this frame alone owns.
    mOwnedImage.reset();
    mImage = image;
}

void TDFrameEntry::setOwnedImage(std::unique_ptr<render::ImageHandle> image) {
    mOwnedImage = std::move(image);
    // The pointer is read from the member because the argument is empty after the move. A null
    // argument clears both.
    mImage = mOwnedImage.get();
}

std::unique_ptr<render::ImageHandle> loadLayerTexture(const base::WString& layerName,
                                                      file::ImageContainer* image) {
    render::Render* render = TDResources::getRender();
    if (image == nullptr || render == nullptr) return nullptr;
    const base::ImageInfo* layer = image->FindLayer(layerName);
    if (layer == nullptr) return nullptr;
    render::ImageHandle* handle = nullptr;
    if (render->LoadImage(layer->name, image, &handle, nullptr) != RESULT_OK) return nullptr;
    return std::unique_ptr<render::ImageHandle>(handle);
}

std::unique_ptr<TDFrameEntry> createFrameEntry(const base::WString& layerName, file::ImageContainer* image) {
    auto frame = std::make_unique<TDFrameEntry>();
    // Set before the lookup so that a frame without a layer still carries the requested name; a
    // layer that is found replaces it with its own.
    frame->mName = layerName;
    const base::ImageInfo* layer = image != nullptr ? image->FindLayer(layerName) : nullptr;
    if (layer == nullptr) {
        ZM_LOG(u"The layout has no layer '%s'\n", layerName);
        return frame;
    }
    frame->mRect = math::Rect(layer->x, layer->y, layer->width, layer->height);
    frame->mName = layer->name;
    frame->mDepth = layer->index;
    // If the texture cannot be loaded, the frame still has its rectangle, name and depth, but no
    // image.
    frame->setOwnedImage(loadLayerTexture(layerName, image));
    return frame;
}

bool setupImageLayer(layer::ImageLayer* imageLayer, file::ImageContainer* image, float originX, float originY,
                     const base::WString& layerName) {
    if (imageLayer == nullptr || image == nullptr) return false;
    const base::ImageInfo* layer = image->FindLayer(layerName);
    std::unique_ptr<render::ImageHandle> texture =
        layer != nullptr ? loadLayerTexture(layerName, image) : nullptr;
    // A null texture covers both a missing layer and a failed load, and it is tested before
    // imageLayer is touched.
    if (texture == nullptr) {
        ZM_LOG(u"Cannot show the layer '%s'\n", layerName);
        return false;
    }
    imageLayer->SetImage(texture.release(), true);
    // A layer at (120, 80) with an origin of (100, 50) is placed at (20, 30).
    imageLayer->SetPosition(math::Point3{layer->x - originX, layer->y - originY, 0.0f});
    return true;
}

namespace {

// One body serves owned and plain pointers, since both can be compared with null and followed with
// ->.
template <class List>
math::Point2 extentOf(const List& frames) {
    math::Point2 extent;
    for (const auto& frame : frames) {
        if (frame == nullptr) continue;
        // Frames spanning x 10 to 60 and 40 to 70 give 70. Invisible frames count too, and an edge
        // below 0 never lowers the result.
        extent.x = std::max(extent.x, frame->mRect.x + frame->mRect.width);
        extent.y = std::max(extent.y, frame->mRect.y + frame->mRect.height);
    }
    return extent;
}

}  // namespace

math::Point2 framesExtent(const TDFrameList& frames) { return extentOf(frames); }

math::Point2 framesExtent(const std::vector<TDFrameEntry*>& frames) { return extentOf(frames); }
