#pragma once
// The world fixture with what towers, bullets and spells fight with: the
// effects they name in the particle file, towers placed without a spot, and
// units placed where a test wants them (they stay there: the tests update the
// towers and bullets, not the units).
//
//   towers = "id;strength;r;speed;cost;ammoid;fps;cooldown\n10;5;200;100;50;100;10;1\n";
//   ammo = "id;r\n100;40\n";
//   startLevel({});
//   TDTower& tower = addTower(10, 0, 0);
//   TDUnit& unit = placeUnit(1, 50, 0);
#include <string>

#include "Source/TD/TDBuildSpot.h"
#include "Source/TD/TDWaves.h"
#include "Tests/TD/TDTestSupport.h"

class TDTower;
class TDUnit;

namespace tdtest {

class CombatTest : public WorldTest {
protected:
    void SetUp() override;

    // A tower of the base prototype at (x, y), built as the build action does
    // (without a spot unless one is given), appended to the level's towers.
    TDTower& addTower(int protoId, float x, float y, TDFrameEntry* spot = nullptr);
    // A unit of the prototype (upgrade level 1: the untiered prototype) whose
    // path and drawn positions are (x, y).
    TDUnit& placeUnit(int protoId, float x, float y);
    // A spot frame centred at (x, y) with the parameters ("radius_mult", ...).
    TDFrameEntry* makeSpot(float x, float y, const std::string& params);

    // The entries of placed units.
    TDWaveProto placed;
    std::vector<std::unique_ptr<TDBuildSpot>> spots;
    TDFrameList spotFrames;
};

}  // namespace tdtest
