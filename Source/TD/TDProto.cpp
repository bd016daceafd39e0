/*
 * Fills a prototype from the attributes of one sheet row and prices upgrades across tiers. The
 * column tables pair each attribute name with a field, so the constructor reads most columns in
 * four loops and handles by hand only those with rules of their own. It then replaces rates and
 * radii that later arithmetic could not use, looks up the graphic, and builds the tier children by
 * calling itself once per child element. copyFrom() and upgradeCostChain() work on prototypes
 * already read.
 */
#include "Source/TD/TDProto.h"

#include <tinyxml2.h>

#include <cmath>

#include "Core/Base/Log.h"
#include "Core/Base/StringTokenizer.h"
#include "Source/TD/TDSheetValues.h"

namespace {

using Fields = TDProtoFields;

// Ties an attribute name to a member of TDProtoFields through a pointer to member. A new plain
// column needs a field there and a line in the table of its type; the constructor then picks it up
// unchanged.
template <typename T>
struct Column {
    const char* name;
    T Fields::*field;
};

// clang-format off
const Column<std::int32_t> kIntColumns[] = {
    {"type", &Fields::type},               {"id", &Fields::id},
    {"ammoid", &Fields::ammoId},           {"tierUpdates", &Fields::tierUpdates},
    {"require", &Fields::require},         {"levelid", &Fields::levelId},
    {"level", &Fields::level},             {"goldIncome", &Fields::goldIncome},
    {"stars", &Fields::stars},             {"dropChance", &Fields::dropChance},
};
const Column<float> kFloatColumns[] = {
    {"strength", &Fields::strength},       {"cooldown", &Fields::cooldown},
    {"health", &Fields::health},           {"speed", &Fields::speed},
    {"r", &Fields::r},                     {"explodeStr", &Fields::explodeStr},
    {"explodeRadius", &Fields::explodeRadius}, {"tierK", &Fields::tierK},
    {"cost", &Fields::cost},               {"tierCost", &Fields::tierCost},
    {"fps", &Fields::fps},                 {"timeout", &Fields::timeout},
};
const Column<bool> kFlagColumns[] = {
    {"haste_buff", &Fields::hasteBuff},    {"fire_dmg_only", &Fields::fireDmgOnly},
    {"poisonImmun", &Fields::poisonImmun}, {"regen", &Fields::regen},
    {"raiseDead", &Fields::raiseDead},     {"invisible", &Fields::invisible},
    {"invisibleArea", &Fields::invisibleArea}, {"blocktower", &Fields::blockTower},
    {"healer", &Fields::healer},           {"commander", &Fields::commander},
    {"summon", &Fields::summon},           {"carrier", &Fields::carrier},
    {"straight", &Fields::straight},       {"ice", &Fields::ice},
    {"stone", &Fields::stone},             {"pierce", &Fields::pierce},
    {"splash", &Fields::splash},           {"firesplash", &Fields::fireSplash},
    {"dot", &Fields::dot},                 {"aoe", &Fields::aoe},
    {"hold", &Fields::hold},               {"stun", &Fields::stun},
    {"boostTower", &Fields::boostTower},   {"showInvisible", &Fields::showInvisible},
    {"aimed", &Fields::aimed},             {"rotating", &Fields::rotating},
    {"teleportEnemy", &Fields::teleportEnemy},
};
const Column<std::string> kTextColumns[] = {
    {"special", &Fields::special},         {"psd", &Fields::psd},
    {"onFire", &Fields::onFire},           {"onAmmo", &Fields::onAmmo},
    {"onHit", &Fields::onHit},             {"addons", &Fields::addonsText},
};
const char* const kTypeColumns[4] = {"type1", "type2", "type3", "type4"};
const char* const kResistColumns[4] = {"resist1", "resist2", "resist3", "resist4"};
// clang-format on

// What the animation players use when a row gives no usable rate.
constexpr float kDefaultFps = 30.0f;

base::WString Wide(const char* text) {
    return base::ToWide(base::ENCODING_UTF8, text != nullptr ? text : "");
}

}  // namespace

// Absent attributes arrive as null and are passed on to the sheet readers as they are. The order
// matters in places: addonsText must be read before it is split, and id and psd before the fps
// check that logs them.
TDProto::TDProto(const tinyxml2::XMLElement& element, bool withTiers, const TDGraphicLookup& graphics) {
    for (const auto& c : kIntColumns) this->*c.field = td::SheetInt(element.Attribute(c.name));
    for (const auto& c : kFloatColumns) this->*c.field = td::SheetFloat(element.Attribute(c.name));
    for (const auto& c : kFlagColumns) this->*c.field = td::SheetFlag(element.Attribute(c.name));
    for (const auto& c : kTextColumns) {
        const char* text = element.Attribute(c.name);
        this->*c.field = text != nullptr ? text : "";
    }
    parent = td::SheetParent(element.Attribute("parent"));
    // The two special flags differ: a cell of 2 sets debuffTower but leaves air false, since air
    // needs exactly 1.
    debuffTower = td::SheetInt(element.Attribute("debufftower")) != 0;
    air = td::SheetInt(element.Attribute("air")) == 1;
    fillColor = td::SheetColor(element.Attribute("fillColor"));
    for (int k = 0; k < 4; ++k) {
        const char* type = element.Attribute(kTypeColumns[k]);
        // A missing column means the tower deals that kind of damage, so null is tested before the
        // flag is read; an empty cell is not null and reads false.
        damageTypes[k] = type == nullptr || td::SheetFlag(type);
        resists[k] = td::SheetFloat(element.Attribute(kResistColumns[k]));
    }
    base::StringTokenizer<char> segments(addonsText, '/', true);
    std::string segment;
    while (segments.GetNext(&segment)) addons.push_back(segment);

    // A zero rate divides every animation length: endless deaths and blasts,
    // not-a-number animation times.
    if (!(fps > 0.0f)) {
        if (!psd.empty()) {
            ZM_LOG(u"prototype %d: fps '%s' is not a positive number; %d is used\n", id,
                   Wide(element.Attribute("fps")), static_cast<std::int32_t>(kDefaultFps));
        }
        fps = kDefaultFps;
    }
    if (r < 0.0f) {
        ZM_LOG(u"prototype %d: r '%s' is below 0; 0 is used\n", id, Wide(element.Attribute("r")));
        r = 0.0f;
    }

    // With no lookup given, the graphic stays null.
    if (graphics) graphic = graphics(element);
    if (!withTiers) return;
    for (const tinyxml2::XMLElement* child = element.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        // Passing false ends the recursion here: rows nested under a tier are not read.
        tiers.push_back(std::make_unique<TDProto>(*child, false, graphics));
    }
}

// Assigns the whole field base at once, so a field added to TDProtoFields is copied without a
// change here. The exceptions are set aside first and put back after. The addons list is not one
// of them: it comes from the other prototype even though the text beside it is kept.
void TDProto::copyFrom(const TDProto& other) {
    if (&other == this) return;
    const std::int32_t keptDropChance = dropChance;
    std::string keptAddonsText = std::move(addonsText);
    static_cast<TDProtoFields&>(*this) = other;
    dropChance = keptDropChance;
    addonsText = std::move(keptAddonsText);
}

const TDProto* TDProto::findTier(std::int32_t wanted) const {
    for (const auto& tier : tiers) {
        if (tier->levelId == wanted) return tier.get();
    }
    return nullptr;
}

TDProto* TDProto::findTier(std::int32_t wanted) {
    // Dropping const is allowed because this overload runs on a non-const object, whose tiers are
    // not const either.
    return const_cast<TDProto*>(static_cast<const TDProto*>(this)->findTier(wanted));
}

// Walks from c down the require links and adds up the costs. With tierLevel 1, a c that costs 50
// and requires 3, and a candidate of levelid 3 that costs 30 and requires 1, the price goes 50,
// then 80, and 80 is returned.
std::optional<float> upgradeCostChain(std::int32_t tierLevel, const std::vector<const TDProto*>& candidates,
                                      const TDProto& c) {
    float price = 0.0f;
    const TDProto* step = &c;
    // A chain longer than the candidates must revisit one of them: a cycle.
    for (std::size_t walked = 0; walked <= candidates.size(); ++walked) {
        price += step->cost;
        if (step->require == tierLevel) return price;
        const TDProto* next = nullptr;
        for (const TDProto* candidate : candidates) {
            // Null candidates are skipped, and when several share a levelid the first in the list
            // sets the price.
            if (candidate != nullptr && candidate->levelId == step->require) {
                next = candidate;
                break;
            }
        }
        if (next == nullptr) return std::nullopt;
        step = next;
    }
    return std::nullopt;
}
