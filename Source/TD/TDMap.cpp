#include "Source/TD/TDMap.h"

#include "Source/TD/InterimProgressHost.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/SoundTags.h"
#include "Source/TD/TDWallet.h"

TDMap::TDMap() {
    mState = STATE_NONE;
    mSpeed = 1.0f;
    mLevel = 0;
    mEpisode = 0;
    tq::SoundTags::GetInstance()->Load(u"td/sounds_sheet.csv");
    mWallet = std::make_unique<TDWallet>();
    mProgressHost = std::make_unique<InterimProgressHost>();
    mProgress = std::make_unique<ProfileProgress>(mProgressHost.get());
    tq::SoundTags::GetInstance()->setProgress(mProgress.get());
    mWallet->mOnCrystalsChanged = [this] { mProgress->setGems(mWallet->mCrystals); };
    mDifficulty = static_cast<TDDifficulty>(mProgress->getMode());
    mProgressHost->setDifficulty(mDifficulty);
}

TDMap::~TDMap() {
    tq::SoundTags* tags = tq::SoundTags::PeekInstance();
    if (tags != nullptr && tags->getProgress() == mProgress.get()) tags->setProgress(nullptr);
}

void TDMap::update(float) {
    if (!mResourcesReady) return;
}

void TDMap::draw(render::Graphics*) {}

void TDMap::onMouseDown(int, int) {}

void TDMap::onMouseMove(int, int) {}

void TDMap::onClick(int, int) {}

void TDMap::openPauseMenu() {
    mSpeed = 0.0f;
    mState = STATE_PAUSE;
}

void TDMap::loadSheets() {}

void TDMap::startLevel() {}

void TDMap::win() {}

void TDMap::lose() {}
