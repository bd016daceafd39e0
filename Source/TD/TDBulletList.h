#pragma once
// The bullets and cast spells in flight, in launch order; the level owns one.
#include <memory>
#include <vector>

#include "Source/TD/TDBullet.h"

class TDMap;

class TDBulletList {
public:
    explicit TDBulletList(TDMap& map);
    ~TDBulletList();

    void add(std::unique_ptr<TDBullet> bullet);
    // Every bullet (those added during the pass too), then the dead ones go.
    void update(float dt);
    // Deletes the tower's bullets; every modifier of every unit forgets the tower.
    void removeTower(const TDTower* tower);
    // Bullets aimed at the unit lose their target; no list keeps it.
    void forgetUnit(const TDUnit* unit);
    void clear() { mBullets.clear(); }

    std::vector<std::unique_ptr<TDBullet>> mBullets;

private:
    TDMap& mMap;
};
