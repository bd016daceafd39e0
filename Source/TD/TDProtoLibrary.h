#pragma once
// Every prototype of the data document: the top-level rows of "units", then of
// "towers", then of "ammo", each in document order; tier rows are the tier
// children of their prototype. The level controller owns the library and
// reloads it at every level start, so a prototype pointer is valid for one level.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Source/TD/TDProto.h"

namespace tinyxml2 {
class XMLElement;
}

class TDProtoLibrary {
public:
    TDProtoLibrary() = default;
    explicit TDProtoLibrary(const tinyxml2::XMLElement* root, const TDGraphicLookup& graphics = {});

    // Appends the prototypes of the document's root element "data" (null: none),
    // then mends what would break the bullets: the ammunition of a tower whose
    // hits splash, or whose bullets fly straight and splash where they land,
    // gets r 1 instead of a radius of 0 that the splash falloff divides by
    // (logged). Tier require links that form a cycle are logged.
    void load(const tinyxml2::XMLElement* root, const TDGraphicLookup& graphics = {});
    // Deletes every prototype.
    void clear() { mProtos.clear(); }

    // The first prototype with the id, else the first tier child with it of that
    // prototype, in list order; null when none. Tiers of tiers are never reached.
    const TDProto* findProto(std::int32_t id) const;
    TDProto* findProto(std::int32_t id);

    // Spell prototypes (the spell sheet's ammunition ids, and the boost spell):
    // their speed is their duration, and the cast effect's playback rate is
    // divided by it, so a speed that is not positive becomes 1 second (logged).
    void checkSpells(const std::vector<std::int32_t>& ammoIds);

    const std::vector<std::unique_ptr<TDProto>>& protos() const { return mProtos; }

private:
    // Every id to what findProto answers for it, made once for the checks of a load.
    using Index = std::unordered_map<std::int32_t, TDProto*>;
    Index makeIndex() const;
    void checkTowerAmmunition(const TDProto& tower, const Index& index);

    std::vector<std::unique_ptr<TDProto>> mProtos;
};
