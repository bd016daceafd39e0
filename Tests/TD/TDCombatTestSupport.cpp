/*
 * Sets up the pieces a combat test fights with, placed directly in the map rather than through the
 * game's build and path steps. SetUp registers the particle effects, and the helpers then put
 * towers and units at given coordinates. A spot and its frame live in two lists of the fixture,
 * the frame pointing at the spot.
 */
#include "Tests/TD/TDCombatTestSupport.h"

#include <tinyxml2.h>

#include "Core/Render/ParticleSystem.h"
#include "Source/TD/TDBuildSpot.h"
#include "Source/TD/TDMap.h"
#include "Source/TD/TDTower.h"
#include "Source/TD/TDUnit.h"

namespace tdtest {

void CombatTest::SetUp() {
    WorldTest::SetUp();
    // The effects the towers' sheets and the spells below name, one-shot bursts of a second.
    std::string text = "ptc 1\natlas \"a.png\" 8 8\nfolder \"fx\"\n";
    for (const char* name : {"t_line", "upgrade", "launch", "trail", "impact", "cast"}) {
        text.append("  emitter \"").append(name).append("\"\n");
        text.append("    particles\n      frame 0 0 8 8\n      burst 0 1\n      life 1000\n    end\n  end\n");
    }
    text.append("end\n");
    Put("td/fx/combat.ptc", text);
    // A fatal failure here keeps the test body from running, so no test goes on without its
    // effects.
    ASSERT_EQ(render::ParticleSystem::GetInstance()->LoadFile("combat.ptc", &render), RESULT_OK);
}

TDTower& CombatTest::addTower(int protoId, float x, float y, TDFrameEntry* spot) {
    auto tower = std::make_unique<TDTower>(*map);
    tower->init(map->findProto(protoId));
    tower->mSpot = spot;
    tower->mX = tower->mAnchorX = x;
    tower->mY = tower->mAnchorY = y;
    // Taken before the move: it refers to the heap object, which stays put when the pointer moves
    // into the level's list.
    TDTower& built = *tower;
    map->mTowers.push_back(std::move(tower));
    return built;
}

TDUnit& CombatTest::placeUnit(int protoId, float x, float y) {
    TDWaveSpawn& entry = placed.addEntry(protoId, 1, -65.0f, TDWaveSpawn::ALIVE);
    TDUnit* unit = map->spawnUnit(entry, map->mGraph.findSpawnPoint());
    EXPECT_NE(unit, nullptr) << "no unit of prototype " << protoId;
    // Overrides the spawn point's position; path and drawn place are set together so that they
    // agree.
    unit->mPathX = unit->mX = x;
    unit->mPathY = unit->mY = y;
    return *unit;
}

TDFrameEntry* CombatTest::makeSpot(float x, float y, const std::string& params) {
    tinyxml2::XMLDocument document;
    document.Parse(
        ("<spot x='" + std::to_string(x) + "' y='" + std::to_string(y) + "'>" + params + "</spot>").c_str());
    spots.push_back(std::make_unique<TDBuildSpot>(*document.RootElement()));
    auto frame = std::make_unique<TDFrameEntry>();
    frame->mRect = math::Rect(x - 10.0f, y - 10.0f, 20.0f, 20.0f);
    // Growing the list moves the owning pointers, not the spots, so this pointer stays valid.
    frame->mSpot = spots.back().get();
    spotFrames.push_back(std::move(frame));
    return spotFrames.back().get();
}

}  // namespace tdtest
