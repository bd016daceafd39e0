#pragma once
// The spells of "td/spells_sheet.csv", in file order. Lines (UTF-8; blanks and
// tabs around lines and fields are ignored, empty lines skipped):
//   marker;ammunition id;icon 1;icon 2;spell id;reload price
// A line whose marker is exactly "#" is a header or a comment; any other
// marker, empty included, makes a spell. Missing fields read empty or 0.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/String.h"
#include "Source/TD/TDSpellInfo.h"

namespace render {
class Render;
}

class TDSpellTable {
public:
    // Replaces the table by the sheet's lines; the icons load through the
    // renderer when one is given. A missing sheet gives an empty table.
    void load(const base::WString& path, render::Render* render);
    void loadText(const std::string& text, render::Render* render);
    // Releases every icon and deletes every row.
    void clear() { mSpells.clear(); }

    // The first row of the spell id, or null.
    const TDSpellInfo* findSpell(std::int32_t spellId) const;
    // The ammunition prototypes of every row, in file order.
    std::vector<std::int32_t> getAmmoIds() const;
    const std::vector<std::unique_ptr<TDSpellInfo>>& getSpells() const { return mSpells; }

private:
    std::vector<std::unique_ptr<TDSpellInfo>> mSpells;
};
