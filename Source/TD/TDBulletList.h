#pragma once
// The bullets and cast spells in flight, in launch order; the level owns one,
// updates it each frame of play after the units and draws it with the world.
#include <memory>
#include <vector>

#include "Source/TD/TDBullet.h"

namespace render {
class Graphics;
}

class TDMap;

class TDBulletList {
public:
    explicit TDBulletList(TDMap& map);
    ~TDBulletList();
    TDBulletList(const TDBulletList&) = delete;
    TDBulletList& operator=(const TDBulletList&) = delete;

    // Appends the bullet; a tower's bullet first starts its launch effect and its trail.
    void add(std::unique_ptr<TDBullet> bullet);
    // Every bullet (those added during the pass too), then the dead ones go; a
    // tower holding for its arc shot is idle again once the shot is gone.
    void update(float dt);
    // Deletes the tower's bullets. Every unit then drops the status effects the
    // tower's hits gave it, and no modifier of a unit or of the map keeps the tower.
    void removeTower(const TDTower* tower);
    // Bullets aimed at the unit lose their target; no list keeps it.
    void forgetUnit(const TDUnit* unit);
    // Trails, and the images of the towers' bullets.
    void draw(render::Graphics* graphics);
    void clear() { mBullets.clear(); }

    std::vector<std::unique_ptr<TDBullet>> mBullets;

private:
    TDMap& mMap;
};
