#include "Source/TD/TDBulletList.h"

#include <algorithm>

#include "Source/TD/TDMap.h"
#include "Source/TD/TDUnit.h"
#include "Source/TD/TDWaves.h"

TDBulletList::TDBulletList(TDMap& map) : mMap(map) {}

TDBulletList::~TDBulletList() = default;

void TDBulletList::add(std::unique_ptr<TDBullet> bullet) {
    if (bullet != nullptr) mBullets.push_back(std::move(bullet));
}

void TDBulletList::update(float dt) {
    for (std::size_t i = 0; i < mBullets.size(); ++i) mBullets[i]->update(dt);
    std::erase_if(mBullets, [](const std::unique_ptr<TDBullet>& b) { return b->mAlive == 0; });
}

void TDBulletList::removeTower(const TDTower* tower) {
    std::erase_if(mBullets, [tower](const std::unique_ptr<TDBullet>& b) { return b->mTower == tower; });
    if (mMap.mWaves == nullptr) return;
    for (const std::unique_ptr<TDUnit>& unit : mMap.mWaves->mUnits) {
        for (const std::unique_ptr<TDModifier>& modifier : unit->mModifiers) modifier->forgetTower(tower);
    }
}

void TDBulletList::forgetUnit(const TDUnit* unit) {
    for (const std::unique_ptr<TDBullet>& bullet : mBullets) {
        if (bullet->mUnit == unit) bullet->mUnit = nullptr;
        std::erase(bullet->mAffectedUnits, unit);
    }
}
