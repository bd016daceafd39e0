#pragma once
// A prototype: one row of the towers, units or ammunition sheet (a spell is an
// ammunition row that the spell sheet names), with the tier rows nested under
// it as its tier children. One record serves every kind; each reader knows
// which fields mean something for it.
//
// Sheet columns read (header names, case-sensitive; any other column is ignored):
//
//   int     parent type id ammoid tierUpdates require levelid level goldIncome stars dropChance
//   float   strength cooldown health speed r explodeStr explodeRadius tierK cost tierCost fps
//           timeout resist1 resist2 resist3 resist4
//   flag    haste_buff fire_dmg_only poisonImmun regen raiseDead invisible invisibleArea
//           blocktower healer commander summon carrier straight ice stone pierce splash
//           firesplash dot aoe hold stun boostTower showInvisible aimed rotating teleportEnemy
//           type1 type2 type3 type4
//   special debufftower (set by any integer other than 0), air (set only by the integer 1)
//   text    special psd onFire onAmmo onHit addons ("/"-separated list)
//   colour  fillColor (eight hex digits, alpha first: ff8040c0; six digits leave alpha 0)
//   graphic psd and img, for the graphics cache
//
// Numbers are leading-number scans ("1.5", "3.0" as an int is 3); an absent
// column, an empty cell or text that is no number reads 0. Flags are true for a
// leading integer other than 0 or exactly "true". parent is -1 (no parent) when
// absent, empty or no number. type1..type4 are true when the column is absent
// (an empty cell is false). fillColor is ffffffff when absent. An fps that is not
// a positive number becomes 30 (logged for rows with a psd, which animate); an r
// below 0 becomes 0 (logged).
//
// Ids are unique across the three sheets. Decimal commas are allowed; no cell may
// hold a comma otherwise.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}
class TDGraphic;

// Finds (or makes) the shared graphic of a sheet row from its "psd" and "img"
// cells; the game passes the graphics cache, tests may pass nothing.
using TDGraphicLookup = std::function<TDGraphic*(const tinyxml2::XMLElement&)>;

// Every field of a prototype that a copy takes over (see TDProto::copyFrom).
struct TDProtoFields {
    std::int32_t parent = -1;
    std::int32_t type = 0;
    std::int32_t id = 0;
    float strength = 0.0f;
    float cooldown = 0.0f;
    float health = 0.0f;
    float speed = 0.0f;
    float r = 0.0f;
    std::string special;
    std::string psd;
    bool hasteBuff = false;
    bool fireDmgOnly = false;
    float explodeStr = 0.0f;
    float explodeRadius = 0.0f;
    bool debuffTower = false;
    bool poisonImmun = false;
    bool regen = false;
    bool raiseDead = false;
    bool invisible = false;
    bool invisibleArea = false;
    bool blockTower = false;
    bool healer = false;
    bool commander = false;
    bool summon = false;
    bool carrier = false;
    bool straight = false;
    bool ice = false;
    bool stone = false;
    bool pierce = false;
    bool splash = false;
    bool fireSplash = false;
    bool dot = false;
    bool aoe = false;
    bool hold = false;
    bool stun = false;
    bool boostTower = false;
    bool showInvisible = false;
    bool air = false;
    bool aimed = false;
    bool rotating = false;
    std::int32_t ammoId = 0;
    std::int32_t tierUpdates = 0;
    float tierK = 0.0f;
    float cost = 0.0f;
    float tierCost = 0.0f;
    std::int32_t require = 0;
    std::int32_t levelId = 0;
    std::int32_t level = 0;
    float fps = 0.0f;
    float timeout = 0.0f;
    bool teleportEnemy = false;
    std::int32_t goldIncome = 0;
    std::int32_t stars = 0;
    std::int32_t dropChance = 0;
    std::uint32_t fillColor = 0;
    bool damageTypes[4] = {};  // type1..type4: the damage kinds a tower's hits carry
    float resists[4] = {};     // resist1..resist4: the share of each kind a unit resists
    std::string onFire;
    std::string onAmmo;
    std::string onHit;
    std::string addonsText;
    std::vector<std::string> addons;
    TDGraphic* graphic = nullptr;  // shared through the graphics cache, never freed here
};

class TDProto : public TDProtoFields {
public:
    // Every number 0, every flag false, every text and list empty, no graphic, no parent.
    TDProto() = default;
    // Reads a "unit" element of the data document. With tiers, every child
    // element becomes a tier child read without tiers (tiers are one level deep).
    TDProto(const tinyxml2::XMLElement& element, bool withTiers, const TDGraphicLookup& graphics = {});

    TDProto(const TDProto&) = delete;
    TDProto& operator=(const TDProto&) = delete;
    TDProto(TDProto&&) = default;
    TDProto& operator=(TDProto&&) = default;

    // Takes every field of another prototype except dropChance, the addons text
    // and the tier children, which stay as they are; the graphic is shared.
    void copyFrom(const TDProto& other);

    // The first tier child whose levelid is `level`, or null.
    const TDProto* findTier(std::int32_t level) const;
    TDProto* findTier(std::int32_t level);

    std::vector<std::unique_ptr<TDProto>> tiers;
};

// The price of an upgrade that may skip tier steps: c's cost when c requires
// `tierLevel`, else the price of the candidate whose levelid is c's require
// plus c's cost. Absent when the require links do not lead back to `tierLevel`
// through the candidates (a missing step or a cycle); the walk takes at most
// one step per candidate.
std::optional<float> upgradeCostChain(std::int32_t tierLevel, const std::vector<const TDProto*>& candidates,
                                      const TDProto& c);
