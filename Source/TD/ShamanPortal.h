#pragma once
// A summoner's portal, a map modifier: where the summoner stood when it
// opened, it brings out one unit of prototype 0 at each period for its
// lifetime, each taking up the summoner's way from that place. Its effect
// (the portal prototype's onFire) loops among the level's effects meanwhile.
#include <cstdint>
#include <vector>

#include "Source/TD/TDModifier.h"

class TDEffect;
class TDMapPoint;
class TDProto;
class TDWaveProto;

class ShamanPortal : public TDModifier {
public:
    // Records where the summoner stands and starts the portal's effect.
    ShamanPortal(TDMap& map, const TDUnit& summoner, const TDProto& portal, float duration, float period);
    // Lets the portal's effect play out.
    ~ShamanPortal() override;

    void apply(TDUnit* target, float dt) override;

    TDWaveProto* mWave = nullptr;
    std::size_t mRouteIndex = 0;
    float mProgress = 0.0f;
    float mLinkLength = 0.0f;
    float mLinkTime = 0.0f;
    const TDMapPoint* mSpawnPoint = nullptr;
    std::vector<std::int32_t> mRoute;
    float mPathX = 0.0f;
    float mPathY = 0.0f;
    float mEntryY = 0.0f;
    // In the level's effects (looked up there before use).
    TDEffect* mEffect = nullptr;
};
