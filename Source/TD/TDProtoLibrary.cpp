#include "Source/TD/TDProtoLibrary.h"

#include <tinyxml2.h>

#include "Core/Base/Log.h"

namespace {

const char* const kSheets[] = {"units", "towers", "ammo"};

// The boost spell's prototype, read by its effect whatever the spell sheet says.
constexpr std::int32_t kBoostSpellProto = 3004;

// Whether following require links from `start` among the tiers comes back to a
// tier already met without reaching a tier level no tier stands for.
bool RequireLoops(const TDProto& base, const TDProto& start) {
    const TDProto* step = &start;
    for (std::size_t walked = 0; walked < base.tiers.size(); ++walked) {
        step = base.findTier(step->require);
        if (step == nullptr) return false;
    }
    return true;
}

}  // namespace

TDProtoLibrary::TDProtoLibrary(const tinyxml2::XMLElement* root, const TDGraphicLookup& graphics) {
    load(root, graphics);
}

void TDProtoLibrary::load(const tinyxml2::XMLElement* root, const TDGraphicLookup& graphics) {
    if (root == nullptr) return;
    std::vector<const TDProto*> towers;
    for (int s = 0; s < 3; ++s) {
        const tinyxml2::XMLElement* sheet = root->FirstChildElement(kSheets[s]);
        if (sheet == nullptr) continue;
        const bool isTowers = s == 1;
        for (const tinyxml2::XMLElement* row = sheet->FirstChildElement(); row != nullptr;
             row = row->NextSiblingElement()) {
            mProtos.push_back(std::make_unique<TDProto>(*row, true, graphics));
            if (isTowers) towers.push_back(mProtos.back().get());
        }
    }
    for (const TDProto* tower : towers) {
        checkTowerAmmunition(*tower);
        for (const auto& tier : tower->tiers) checkTowerAmmunition(*tier);
        for (const auto& tier : tower->tiers) {
            if (RequireLoops(*tower, *tier)) {
                ZM_LOG(u"prototype %d: the require links of tier %d form a cycle\n", tower->id,
                       tier->levelId);
            }
        }
    }
}

void TDProtoLibrary::checkTowerAmmunition(const TDProto& tower) {
    if (tower.strength == -1.0f) return;  // never attacks
    const bool instant = tower.speed == -1.0f;
    if (!tower.splash && (tower.aimed || instant)) return;
    TDProto* ammo = findProto(tower.ammoId);
    if (ammo == nullptr || ammo->r > 0.0f) return;
    ZM_LOG(u"prototype %d: r is not positive but tower %d splashes with it; 1 is used\n", ammo->id, tower.id);
    ammo->r = 1.0f;
}

void TDProtoLibrary::checkSpells(const std::vector<std::int32_t>& ammoIds) {
    std::vector<std::int32_t> ids = ammoIds;
    ids.push_back(kBoostSpellProto);
    for (std::int32_t id : ids) {
        TDProto* spell = findProto(id);
        if (spell == nullptr || spell->speed > 0.0f) continue;
        ZM_LOG(u"prototype %d: a spell's speed (its duration) is not positive; 1 is used\n", id);
        spell->speed = 1.0f;
    }
}

const TDProto* TDProtoLibrary::findProto(std::int32_t id) const {
    for (const auto& proto : mProtos) {
        if (proto->id == id) return proto.get();
        for (const auto& tier : proto->tiers) {
            if (tier->id == id) return tier.get();
        }
    }
    return nullptr;
}

TDProto* TDProtoLibrary::findProto(std::int32_t id) {
    return const_cast<TDProto*>(static_cast<const TDProtoLibrary*>(this)->findProto(id));
}
