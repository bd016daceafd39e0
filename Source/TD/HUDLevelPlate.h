#pragma once
// One level of the level selection: its plate shows whether the level is
// locked, open, completed or completed with three stars, the stars won, the
// level's number (green on the next level to play, which also glows), and a
// "new" badge on open levels not seen before. Plates stand in rows of seven;
// an open plate grows to 1.1 times its size while the pointer is on it.
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/ParticleEmitter.h"

namespace file {
class ImageContainer;
}

class TDMap;

class HUDLevelPlate {
public:
    static constexpr std::int32_t kColumns = 7;
    static constexpr std::int32_t kMaxStars = 3;

    // The level of the episode in the level controller's difficulty, its
    // pictures from the layout folder.
    HUDLevelPlate(TDMap& map, std::int32_t episode, std::int32_t index, file::ImageContainer* folder);
    HUDLevelPlate(const HUDLevelPlate&) = delete;
    HUDLevelPlate& operator=(const HUDLevelPlate&) = delete;
    ~HUDLevelPlate();

    // The hover size and the glow.
    void update(float dt);
    // Strictly inside the plate's rectangle.
    bool contains(int x, int y) const;

    std::uint8_t mOpen = 0;
    std::int32_t mEpisode = 0;
    std::uint8_t mPlayed = 0;
    std::int32_t mStars = 0;
    // At the plate's centre; carries the hover size.
    std::unique_ptr<layer::Layer> mRoot;
    // Shows the state image (not owned by the layer).
    std::unique_ptr<layer::ImageLayer> mPlate;
    std::unique_ptr<layer::TextLayer> mNumber;
    std::unique_ptr<layer::ImageLayer> mBadge;
    std::unique_ptr<layer::TextLayer> mBadgeText;
    std::vector<std::unique_ptr<layer::ImageLayer>> mStarImages;
    std::unique_ptr<layer::ImageLayer> mStarsPlate;
    std::unique_ptr<render::ImageHandle> mStateImage;
    std::unique_ptr<render::ParticleEmitter> mEmitter;
    std::unique_ptr<layer::ParticlesLayer> mParticles;
    std::int32_t mHover = 0;
    float mScale = 1.0f;
    std::int32_t mIndex = 0;
    std::int32_t mX = 0;
    std::int32_t mY = 0;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
};
