// Any bytes as the tower unlock sheet, the spell sheet and the setup sheet:
// each reader and its queries never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Source/TD/TDEpisodeTable.h"
#include "Source/TD/TDSpellTable.h"
#include "Source/TD/TDUnlockTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    TDUnlockTable unlocks;
    unlocks.loadText(text);
    std::vector<std::int32_t> out;
    for (int e = -1; e < 3; ++e) {
        for (int l = -1; l < 3; ++l) {
            unlocks.isTowerAvailable(1, e, l);
            unlocks.getAvailable(e, l);
            unlocks.getNewTowers(out, e, l, e < 0 ? 3 : 1);
        }
    }

    TDSpellTable spells;
    spells.loadText(text, nullptr);
    for (const std::int32_t id : spells.getAmmoIds()) spells.findSpell(id);

    TDEpisodeTable episodes;
    episodes.loadText(text);
    episodes.getTotalLevelCount();
    for (const int e : episodes.getEpisodeNumbers()) {
        episodes.getLevelCount(e);
        episodes.isUnlocked(e, 10);
    }
    return 0;
}
