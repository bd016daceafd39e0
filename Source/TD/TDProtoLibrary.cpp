/*
 * Loads the three sheets into one list and then corrects values that would be divided by later.
 * All rows are read before any check, because towers refer to ammunition by id and the ammunition
 * sheet comes last. The checks look ids up in a temporary index that gives the same answers as
 * findProto(). checkSpells() is a separate step that needs the prototypes loaded already, since
 * ids it cannot find are passed over.
 */
#include "Source/TD/TDProtoLibrary.h"

#include <tinyxml2.h>

#include <unordered_map>

#include "Core/Base/Log.h"

namespace {

const char* const kSheets[] = {"units", "towers", "ammo"};

// The boost spell's prototype, read by its effect whatever the spell sheet says.
constexpr std::int32_t kBoostSpellProto = 3004;

// The tiers whose require links, followed from tier to tier (the first tier of
// each level, as findTier finds it), never reach a level no tier stands for.
// Each tier is walked once, so a sheet of many tiers stays cheap.
std::vector<bool> TiersInRequireCycles(const TDProto& base) {
    const std::size_t count = base.tiers.size();
    std::unordered_map<std::int32_t, std::size_t> byLevel;
    // emplace keeps the first tier of a level and ignores later ones, which matches findTier.
    for (std::size_t i = 0; i < count; ++i) byLevel.emplace(base.tiers[i]->levelId, i);
    // kOnPath marks tiers of the walk in progress; kEnds and kLoops are final verdicts that later
    // walks reuse.
    enum State : char { kUnseen, kOnPath, kEnds, kLoops };
    std::vector<State> state(count, kUnseen);
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < count; ++start) {
        std::size_t i = start;
        State outcome = kEnds;
        while (true) {
            if (state[i] == kEnds || state[i] == kLoops) {
                outcome = state[i];
                break;
            }
            if (state[i] == kOnPath) {
                outcome = kLoops;
                break;
            }
            state[i] = kOnPath;
            path.push_back(i);
            const auto next = byLevel.find(base.tiers[i]->require);
            // The required level has no tier, so the chain ends and outcome keeps its initial
            // kEnds.
            if (next == byLevel.end()) break;
            i = next->second;
        }
        // The whole path shares the verdict, including tiers that merely lead into a cycle: with
        // levels 1, 2 and 3 requiring 2, 3 and 2, tier 1 is marked kLoops as well.
        for (std::size_t walked : path) state[walked] = outcome;
        path.clear();
    }
    std::vector<bool> loops(count);
    for (std::size_t i = 0; i < count; ++i) loops[i] = state[i] == kLoops;
    return loops;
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
            // The raw pointer stays good while mProtos grows, because the vector moves only the
            // owning pointers, not the prototypes.
            if (isTowers) towers.push_back(mProtos.back().get());
        }
    }
    const Index index = makeIndex();
    for (const TDProto* tower : towers) {
        checkTowerAmmunition(*tower, index);
        for (const auto& tier : tower->tiers) checkTowerAmmunition(*tier, index);
        const std::vector<bool> loops = TiersInRequireCycles(*tower);
        for (std::size_t i = 0; i < loops.size(); ++i) {
            if (!loops[i]) continue;
            ZM_LOG(u"prototype %d: the require links of tier %d form a cycle\n", tower->id,
                   tower->tiers[i]->levelId);
        }
    }
}

// Inserts each prototype and then its tiers, in list order. As emplace never overwrites, a
// repeated id keeps its first holder, just as findProto would return it.
TDProtoLibrary::Index TDProtoLibrary::makeIndex() const {
    Index index;
    for (const auto& proto : mProtos) {
        index.emplace(proto->id, proto.get());
        for (const auto& tier : proto->tiers) index.emplace(tier->id, tier.get());
    }
    return index;
}

void TDProtoLibrary::checkTowerAmmunition(const TDProto& tower, const Index& index) {
    // -1 is an exact marker in strength and speed, not a range: other negative values do not
    // count.
    if (tower.strength == -1.0f) return;  // never attacks
    const bool instant = tower.speed == -1.0f;
    // A tower without splash is passed over if it is aimed or instant. One that is neither, say
    // with speed 5, still has its ammunition checked.
    if (!tower.splash && (tower.aimed || instant)) return;
    const auto found = index.find(tower.ammoId);
    if (found == index.end() || found->second->r > 0.0f) return;
    TDProto* ammo = found->second;
    ZM_LOG(u"prototype %d: r is not positive but tower %d splashes with it; 1 is used\n", ammo->id, tower.id);
    // The prototype itself is changed, so further towers using the same ammunition find r at 1 and
    // log nothing.
    ammo->r = 1.0f;
}

void TDProtoLibrary::checkSpells(const std::vector<std::int32_t>& ammoIds) {
    // Copied so that the boost spell can be added; an id listed twice is mended once, as the
    // second pass sees speed 1.
    std::vector<std::int32_t> ids = ammoIds;
    ids.push_back(kBoostSpellProto);
    const Index index = makeIndex();
    for (std::int32_t id : ids) {
        const auto found = index.find(id);
        if (found == index.end() || found->second->speed > 0.0f) continue;
        TDProto* spell = found->second;
        ZM_LOG(u"prototype %d: a spell's speed (its duration) is not positive; 1 is used\n", id);
        spell->speed = 1.0f;
    }
}

// Goes through prototypes and tiers in one pass, so a tier of an earlier prototype wins over a
// later top-level row with the same id.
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
