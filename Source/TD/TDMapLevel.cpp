// The level controller's loading: the data sheets, the level file and the
// paths its waves walk.
#include <set>
#include <utility>

#include "Core/Base/Log.h"
#include "Source/TD/HUD.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/TDAmbientEffect.h"
#include "Source/TD/TDBuildSpot.h"
#include "Source/TD/TDContextMenu.h"
#include "Source/TD/TDDataSheets.h"
#include "Source/TD/TDLevelFile.h"
#include "Source/TD/TDLevelScene.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDModifier.h"
#include "Source/TD/TDParticle.h"
#include "Source/TD/TDPathCache.h"
#include "Source/TD/TDProto.h"
#include "Source/TD/TDProtoLibrary.h"
#include "Source/TD/TDSpellTable.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDWallet.h"
#include "Source/TD/TDWaveHint.h"
#include "Source/TD/TDWaves.h"

void TDMap::loadSheets() {
    // Without a spell table the sheets are loaded with an empty list of ammo ids.
    const TDSheetSettings settings =
        loadDataSheets(mProtos, mEpisodes, mSpells != nullptr ? mSpells->getAmmoIds() : std::vector<int>{},
                       graphicsFromCache());
    mSellRatio = settings.sellRatio;
    mStartGems = settings.startGems;
}

// Empties what belongs to the level being left, in an order set by who points at whom: the
// selections go first, then the units, and the spots last. loadLevel calls it before it moves the
// new spots and graph in, while the old links that key the path cache still exist.
void TDMap::clearLevel() {
    mContextMenu.reset();
    mSelectedSpell = nullptr;
    mSelectedUnit = nullptr;
    if (mWaveHint != nullptr) mWaveHint->clear();
    // Units before the map modifiers and towers their modifiers and targets name.
    mWaves->clear();
    mMapModifiers.clear();
    mTowers.clear();
    mSprites.clear();
    mAmbientEffects.clear();
    mLevelEffects.clear();
    mScreenEffects.clear();
    mParticles.clear();
    mPathCache->clear();  // its keys are the old links
    mScene.reset();       // before the spots its frames point at
    mSpots.clear();
}

bool TDMap::loadLevel(const base::WString& path) {
    TDLevelData level;
    // The file is read into a local, so a failed read returns before anything of the current level
    // has been touched.
    if (!TDLevelFile::read(path, mMapScale, level)) return false;
    mLevelFile = path;
    clearLevel();
    if (mHud != nullptr) {
        mHud->clearSpellButtons();
        for (std::int32_t spell = 0; spell < 5; ++spell) mHud->addSpellButton(spell);
    }
    mSpots = std::move(level.mSpots);
    mGraph = std::move(level.mGraph);
    mBudget = level.mBudget;
    mWaves->loadWaves(level.mWaves);
    // Adds to what the wallet already holds, so startLevel clears the wallet and sets
    // mStartBudgetBonus before it calls this.
    mWallet->mGold += TDLevelFile::startingGold(mBudget, mStartBudgetBonus);
    mWallet->mDisplayedGold = mWallet->mGold;
    mWallet->coinsChanged();
    mScene = std::make_unique<TDLevelScene>(level.mScenePath, [this](file::ImageContainer& image) {
        loadAmbientEffects(mAmbientEffects, image, mEpisode, &mScreenEffects);
    });
    // Needs both the scene just made and the spots moved in above. The prebuilt towers below look
    // up their places in the frames this adds.
    mScene->addSpotFrames(
        mSpots, [this](const base::WString& name) { return mProgress->isSpotOwned(mEpisode, mLevel, name); });
    for (const TDPrebuiltTower& prebuilt : level.mTowers) {
        const TDProto* proto = requireProto(prebuilt.mProtoId, "a tower standing on a spot");
        // mSpot is an index into the spot frames. An unknown prototype or an index past the end
        // skips that one tower and the others are still built.
        if (proto == nullptr || prebuilt.mSpot >= mScene->getSpotFrames().size()) continue;
        // Credit what the build will charge (its cost after the bought upgrades): a free tower.
        TDProto priced;
        // The upgrades are applied to a copy, which leaves the shared prototype at its base cost.
        // buildTower is still handed the shared one.
        priced.copyFrom(*proto);
        applyUpgrades(priced);
        mWallet->addGold(truncToInt32(priced.cost));
        buildTower(proto, mScene->getSpotFrames()[prebuilt.mSpot]);
    }
    mState = STATE_PLAY;
    renderPathOverlay();
    return true;
}

// Must run after loadLevel, since it reads the waves and the graph that loads. A false result
// makes startLevel give the level up.
bool TDMap::buildPathCache() {
    // The set keeps one entry per spawn and offset, however many units share it. Two waves from
    // spawn 1, each with entries whose offsets come out as 0, 0 and 8, give two requests, {1, 0}
    // and {1, 8}, not six.
    std::set<std::pair<std::int32_t, std::int32_t>> tracks;
    for (const std::unique_ptr<TDWaveProto>& wave : mWaves->mWaves) {
        for (const std::unique_ptr<TDWaveSpawn>& entry : wave->mEntries)
            tracks.emplace(wave->mSpawn, lateralOffset(entry->mY));
    }
    std::vector<TDPathRequest> requests;
    for (const auto& [spawn, offset] : tracks) requests.push_back({spawn, offset});
    return mPathCache->build(mGraph, requests);
}
