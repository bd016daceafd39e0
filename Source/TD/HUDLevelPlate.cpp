/*
 * Turns one level's saved progress into a small tree of layers and a rectangle for the pointer.
 * The constructor reads the progress, picks the state picture and hangs the number, glow, stars
 * and badge on mPlate, which itself hangs on mRoot. Nothing here reads the progress again, so a
 * plate has to be rebuilt when the difficulty or the results change. Afterwards the owner sets
 * mHover, update eases the size towards it, and mRoot is what gets drawn.
 */
#include "Source/TD/HUDLevelPlate.h"

#include <algorithm>

#include "Core/Base/ValueFormatter.h"
#include "Core/Render/ParticleSystem.h"
#include "Source/TD/HUDServices.h"
#include "Source/TD/LevelResult.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDFrameEntry.h"
#include "Source/TD/TDMap.h"

namespace {

// Both rates are in scale per second: growing from 1 to 1.1 takes 0.2 s, shrinking back 0.1 s.
constexpr float kGrowRate = 0.5f;
constexpr float kShrinkRate = 1.0f;
constexpr float kHoverScale = 1.1f;
constexpr float kStarSpacing = 32.0f;

// A null picture counts as 0 wide, so positions can still be worked out without it.
float widthOf(const render::ImageHandle* image) {
    return image != nullptr ? static_cast<float>(image->GetWidth()) : 0.0f;
}

float heightOf(const render::ImageHandle* image) {
    return image != nullptr ? static_cast<float>(image->GetHeight()) : 0.0f;
}

std::unique_ptr<layer::ImageLayer> imageOf(file::ImageContainer* folder, const base::WString& name) {
    auto image = std::make_unique<layer::ImageLayer>();
    setupImageLayer(image.get(), folder, 0.0f, 0.0f, name);
    return image;
}

const char16_t* stateImageName(bool played, std::int32_t stars, bool open) {
    // Being played wins over being open: 3 stars give super, 1 or 2 give complete.
    if (played) return stars >= 3 ? u"plate/super" : u"plate/complete";
    return open ? u"plate/incomplete" : u"plate/locked";
}

}  // namespace

HUDLevelPlate::HUDLevelPlate(TDMap& map, std::int32_t episode, std::int32_t index,
                             file::ImageContainer* folder)
    : mEpisode(episode), mIndex(index) {
    ProfileProgress& progress = *map.mProgress;
    const std::int32_t mode = map.mDifficulty;
    const std::int32_t next = progress.firstUnplayedLevel(episode, mode);
    // With index 4 the first unplayed, indices 0 to 4 are open and 5 onwards are locked.
    mOpen = next >= index ? 1 : 0;
    // A hand-edited profile may claim more stars than a level gives.
    mStars = std::clamp(progress.getLevelResult(episode, index, mode)->stars, 0, kMaxStars);
    // Only stars make a level played; a saved result with 0 stars still counts as unplayed.
    mPlayed = mStars != 0 ? 1 : 0;

    mRoot = std::make_unique<layer::Layer>();
    mPlate = std::make_unique<layer::ImageLayer>();
    mStateImage = loadLayerTexture(stateImageName(mPlayed != 0, mStars, mOpen != 0), folder);
    mPlate->SetImage(mStateImage.get(), false);
    const float width = widthOf(mStateImage.get());
    const float height = heightOf(mStateImage.get());

    base::ValueFormatter<char16_t> number;
    number.WriteInt(index + 1);
    mNumber = std::make_unique<layer::TextLayer>(hudServices().fontMain42_2, number.GetText(), 170.0f, 0.0f,
                                                 render::TextLayout::ALIGN_CENTER, true);
    mNumber->mAnchorX = layer::TextLayer::ANCHOR_CENTER;
    mNumber->mAnchorY = layer::TextLayer::ANCHOR_CENTER;
    mNumber->mColor = render::Color();
    mNumber->SetPosition(math::Point3{width * 0.5f - 3.0f, height * 0.5f - 3.0f, 0.0f});
    mNumber->InvalidateLocalBounds();
    mPlate->AddChild(mNumber.get());

    // The emitter may be missing, in which case the level loses its glow but keeps the green
    // number.
    if (index == next && mPlayed == 0) {
        render::ParticleSystem* particles = render::ParticleSystem::PeekInstance();
        mEmitter.reset(particles != nullptr ? particles->CreateEmitter("active_lvl") : nullptr);
        if (mEmitter != nullptr) {
            mEmitter->Play();
            mParticles = std::make_unique<layer::ParticlesLayer>(mEmitter.get(), false);
            mParticles->SetPosition(math::Point3{width * 0.5f, height * 0.5f, 0.0f});
            mPlate->AddChild(mParticles.get());
        }
        mNumber->mColor = render::Color(0.0f, 1.0f, 0.0f, 1.0f);
    }

    if (mPlayed != 0) {
        mStarsPlate = imageOf(folder, u"stars_plate/plate");
        for (std::int32_t i = 0; i < mStars; ++i) {
            mStarImages.push_back(imageOf(folder, u"stars_plate/star"));
            // Offsets within the stars plate: 0, 32 and 64 for three stars.
            mStarImages.back()->SetPosition(math::Point3{kStarSpacing * static_cast<float>(i), 0.0f, -1.0f});
            mStarsPlate->AddChild(mStarImages.back().get());
        }
        const render::ImageHandle* plate = mStarsPlate->GetImage();
        // Centred across the plate, with its far edge 16 past the plate's height: heights 120 and
        // 40 give 96, and 96 + 40 is 136.
        mStarsPlate->SetPosition(
            math::Point3{(width - widthOf(plate)) / 2.0f, height - heightOf(plate) + 16.0f, 0.0f});
        mPlate->AddChild(mStarsPlate.get());
    }

    // The visit count is the number of levels listed when the selection was opened, so after a
    // visit with 10 levels index 9 has no badge, while index 10 gets one once it is open.
    if (mOpen != 0 && progress.getEpisodeVisits(episode, mode) < index + 1) {
        mBadge = imageOf(folder, u"plate/new");
        mBadge->SetPosition(math::Point3{50.0f, -20.0f, -1.0f});
        mBadgeText = std::make_unique<layer::TextLayer>(hudServices().fontMain42_3,
                                                        LocalStrings::GetInstance()->get(u"episodeSelectNew"),
                                                        80.0f, 0.0f, render::TextLayout::ALIGN_CENTER, true);
        mBadgeText->mAnchorX = layer::TextLayer::ANCHOR_CENTER;
        mBadgeText->mAnchorY = layer::TextLayer::ANCHOR_CENTER;
        const render::ImageHandle* badge = mBadge->GetImage();
        mBadgeText->SetPosition(
            math::Point3{static_cast<float>(static_cast<std::int32_t>(widthOf(badge)) / 2),
                         static_cast<float>(static_cast<std::int32_t>(heightOf(badge)) / 2), 0.0f});
        mBadgeText->InvalidateLocalBounds();
        mBadge->AddChild(mBadgeText.get());
        mPlate->AddChild(mBadge.get());
    }
    if (mOpen == 0) mNumber->mVisible = 0;

    // Index 9 falls in column 2 of row 1, at x 341 and y 388.
    mX = 85 + 128 * (index % kColumns);
    mY = 260 + 128 * (index / kColumns);
    mWidth = static_cast<std::int32_t>(width);
    mHeight = static_cast<std::int32_t>(height);
    // The plate is shifted back by half its size and the root stands at its centre, so scaling
    // mRoot grows the plate evenly around the middle.
    mPlate->SetPosition(math::Point3{-width / 2.0f, -height / 2.0f, 0.0f});
    mRoot->SetPosition(
        math::Point3{static_cast<float>(mX) + width * 0.5f, static_cast<float>(mY) + height * 0.5f, 0.0f});
    mRoot->AddChild(mPlate.get());
}

// The layers unlink themselves as they go; the particles layer does not own the emitter.
HUDLevelPlate::~HUDLevelPlate() = default;

void HUDLevelPlate::update(float dt) {
    mScale = mHover == 1 ? std::min(mScale + kGrowRate * dt, kHoverScale)
                         : std::max(mScale - kShrinkRate * dt, 1.0f);
    mRoot->SetScale(math::Point3{mScale, mScale, 0.0f});
    if (mEmitter != nullptr) mEmitter->Update(dt);
}

bool HUDLevelPlate::contains(int x, int y) const {
    // Tests the unscaled rectangle, so the hover growth does not move the edges under the pointer.
    return x > mX && x < mX + mWidth && y > mY && y < mY + mHeight;
}
