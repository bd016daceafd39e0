// Any bytes as the towers, units and ammunition sheets (split at the first two
// 0x01 bytes): the data document, the prototype library and its lookups, and
// the upgrade price walk over every prototype's tiers never crash or hang.
#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Source/TD/TDDataSheets.h"
#include "Source/TD/TDProtoLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string sheets[3];
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t stop = i < 2 ? input.find('\x01', start) : std::string::npos;
        sheets[i] = input.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
        if (stop == std::string::npos) break;
        start = stop + 1;
    }
    TDProtoLibrary library;
    {
        tinyxml2::XMLDocument document;
        library.load(buildDataDocument(document, sheets[0], sheets[1], sheets[2]));
    }
    std::vector<std::int32_t> ids;
    for (const auto& proto : library.protos()) ids.push_back(proto->ammoId);
    library.checkSpells(ids);
    // Lookups walk the list: a few hundred of them keep each run short.
    std::size_t looked = 0;
    for (const auto& proto : library.protos()) {
        if (++looked > 200) break;
        library.findProto(proto->id);
        library.findProto(proto->ammoId);
        std::vector<const TDProto*> candidates;
        for (const auto& tier : proto->tiers) candidates.push_back(tier.get());
        for (const auto& tier : proto->tiers) {
            upgradeCostChain(proto->levelId, candidates, *tier);
            proto->findTier(tier->require);
        }
        TDProto copy;
        copy.copyFrom(*proto);
    }
    return 0;
}
