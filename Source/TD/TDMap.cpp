#include "Source/TD/TDMap.h"

#include "Source/TD/HUD.h"
#include "Source/TD/HUDIngameMenu.h"
#include "Source/TD/InterimProgressHost.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/SoundTags.h"
#include "Source/TD/TDProtoLibrary.h"
#include "Source/TD/TDResources.h"
#include "Source/TD/TDSpellTable.h"
#include "Source/TD/TDUnlockTable.h"
#include "Source/TD/TDUpgradeList.h"
#include "Source/TD/TDWallet.h"

TDMap::TDMap() {
    mState = STATE_NONE;
    mSpeed = 1.0f;
    mLevel = 0;
    mEpisode = 0;
    mUpgrades = std::make_unique<TDUpgradeList>();
    mUpgrades->load(u"td/upgrades.xml");
    mUnlocks = std::make_unique<TDUnlockTable>();
    mUnlocks->load(u"td/unlocks.csv");
    tq::SoundTags::GetInstance()->Load(u"td/sounds_sheet.csv");
    mWallet = std::make_unique<TDWallet>();
    mHud = std::make_unique<HUD>(*this);
    mSpells = std::make_unique<TDSpellTable>();
    mSpells->load(u"td/spells_sheet.csv", TDResources::getRender());
    for (const char16_t* active : {u"speed_btn_ac", u"pause_btn_ac", u"play_btn_ac", u"options_btn_ac"}) {
        if (TDButtonFrame* button = mHud->findButton(active)) button->mVisible = false;
    }
    mProgressHost = std::make_unique<InterimProgressHost>();
    mProgress = std::make_unique<ProfileProgress>(mProgressHost.get());
    tq::SoundTags::GetInstance()->setProgress(mProgress.get());
    mWallet->mOnCrystalsChanged = [this] {
        mHud->updateCrystalsText(mWallet->mCrystals);
        mProgress->setGems(mWallet->mCrystals);
    };
    mWallet->mOnCoinsChanged = [this] { mHud->updateCoinsText(mWallet->mDisplayedGold); };
    mDifficulty = static_cast<TDDifficulty>(mProgress->getMode());
    mProgressHost->setDifficulty(mDifficulty);
}

TDMap::~TDMap() {
    tq::SoundTags* tags = tq::SoundTags::PeekInstance();
    if (tags != nullptr && tags->getProgress() == mProgress.get()) tags->setProgress(nullptr);
}

void TDMap::update(float dt) {
    if (!mResourcesReady) return;
    mHud->update(dt);
}

void TDMap::draw(render::Graphics*) {}

void TDMap::onMouseDown(int, int) {}

void TDMap::onMouseMove(int, int) {}

void TDMap::onClick(int, int) {}

void TDMap::openPauseMenu() {
    mSpeed = 0.0f;
    mState = STATE_PAUSE;
    mHud->openWindow(std::make_unique<HUDIngameMenu>());
}

void TDMap::loadSheets() {}

void TDMap::startLevel() {}

void TDMap::win() {}

void TDMap::lose() {}
