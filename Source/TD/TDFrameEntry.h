#pragma once
// A frame: one positioned image (a layer of a layered image) with its colour,
// transform and order keys. Screens, the level scene and everything drawn in
// the world are made of frames.
//
// The image is either borrowed (frames of a cached graphic handed around, spot
// icons) or owned. Ownership is shared between copies: the world drawing
// copies frames for one pass, and a copy of a frame that owns its image keeps
// that image alive instead of releasing it a second time.
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Base/String.h"
#include "Core/Render/Color.h"
#include "Core/Render/Point2.h"
#include "Core/Render/Point4.h"
#include "Core/Render/Rect.h"
#include "Core/Render/Transform2D.h"

namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
}
namespace render {
class Graphics;
class ImageHandle;
class ParticleEmitter;
class Shader;
}  // namespace render

class TDBuildSpot;

class TDFrameEntry {
public:
    TDFrameEntry() = default;
    TDFrameEntry(const TDFrameEntry&) = default;
    TDFrameEntry& operator=(const TDFrameEntry&) = default;
    virtual ~TDFrameEntry() = default;

    // Nothing in the base frame; button frames draw, hover and grow.
    virtual void draw(render::Graphics* graphics, float layoutScale);
    virtual void hoverTest(int x, int y);
    virtual void update(float dt);

    render::ImageHandle* getImage() const { return mImage; }
    // Borrowed: the frame never releases it (null clears the image).
    void setImage(render::ImageHandle* image);
    // Owned by this frame and the copies made of it.
    void setOwnedImage(std::unique_ptr<render::ImageHandle> image);
    bool ownsImage() const { return mOwnedImage != nullptr; }

    // A custom shader to draw with (not owned); null draws with the renderer's own.
    render::Shader* mShader = nullptr;
    // The custom shader's second colour.
    math::Point4 mShaderColor;
    render::Color mColor;
    // The layer name; scene frames are grouped by its first character.
    base::WString mName;
    bool mAdditive = false;
    bool mFlipX = false;
    // Top-left corner and size in map or screen units.
    math::Rect mRect;
    // The layer's index in its layered image; lower draws first where depth sorting applies.
    std::int32_t mDepth = 0;
    // Placement used by the world drawing and the animation player.
    math::Transform2D mTransform;
    // Order of moving objects (their bottom y); lower draws first.
    float mSortKey = 0.0f;
    // For spot frames, the building spot shown (not owned).
    TDBuildSpot* mSpot = nullptr;
    // When set, the frame stands for this particle effect (not owned).
    render::ParticleEmitter* mEmitter = nullptr;
    // Invisible frames are neither drawn nor picked.
    bool mVisible = true;

private:
    std::shared_ptr<render::ImageHandle> mOwnedImage;
    render::ImageHandle* mImage = nullptr;
};

using TDFrameList = std::vector<std::unique_ptr<TDFrameEntry>>;

// Order predicates for stable sorts, over frames, frame pointers or owned frames.
struct TDCompareFrameDepth {
    bool operator()(const TDFrameEntry& a, const TDFrameEntry& b) const { return a.mDepth < b.mDepth; }
    bool operator()(const TDFrameEntry* a, const TDFrameEntry* b) const { return (*this)(*a, *b); }
    bool operator()(const std::unique_ptr<TDFrameEntry>& a, const std::unique_ptr<TDFrameEntry>& b) const {
        return (*this)(*a, *b);
    }
};
struct TDCompareFrameSortKey {
    bool operator()(const TDFrameEntry& a, const TDFrameEntry& b) const { return a.mSortKey < b.mSortKey; }
    bool operator()(const TDFrameEntry* a, const TDFrameEntry* b) const { return (*this)(*a, *b); }
    bool operator()(const std::unique_ptr<TDFrameEntry>& a, const std::unique_ptr<TDFrameEntry>& b) const {
        return (*this)(*a, *b);
    }
};
inline constexpr TDCompareFrameDepth compareFrameDepth;
inline constexpr TDCompareFrameSortKey compareFrameSortKey;

// The texture of a layer of the layered image, through the renderer of the
// graphics cache; null when the layer is missing or its image cannot be had.
std::unique_ptr<render::ImageHandle> loadLayerTexture(const base::WString& layerName,
                                                      file::ImageContainer* image);

// A visible frame of the layer: its rectangle, its name, its index as depth and
// its own texture. A layer the image does not have gives a frame with that
// name and nothing to draw (logged), so screens built from a layout that lacks
// a picture still work.
std::unique_ptr<TDFrameEntry> createFrameEntry(const base::WString& layerName, file::ImageContainer* image);

// The image layer gets the layer's texture (owned) and the position of the
// layer relative to (originX, originY). False, and the layer left as it was,
// when the layered image has no such layer or its texture cannot be had.
bool setupImageLayer(layer::ImageLayer* imageLayer, file::ImageContainer* image, float originX, float originY,
                     const base::WString& layerName);

// (largest right edge, largest bottom edge) over the frames, from (0, 0).
math::Point2 framesExtent(const TDFrameList& frames);
math::Point2 framesExtent(const std::vector<TDFrameEntry*>& frames);
