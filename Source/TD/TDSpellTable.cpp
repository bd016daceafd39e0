/*
 * Builds the spell rows from the sheet: load() reads the file and loadText() replaces the whole
 * table, one owned row per accepted line. Reloading or clearing deletes the rows, so a pointer
 * from findSpell() must not be kept across either. Repeated spell ids are stored, but a lookup
 * reaches only the first.
 */
#include "Source/TD/TDSpellTable.h"

#include "Core/Base/ParseNumber.h"
#include "Core/Base/StringTokenizer.h"
#include "Core/Base/Trim.h"
#include "Core/File/FileFunctions.h"
#include "Core/Render/Render.h"

namespace {

// A failure gives null and does not stop the row from being added; on success the returned pointer
// owns the handle.
std::unique_ptr<render::ImageHandle> LoadIcon(render::Render* render, const std::string& path) {
    if (render == nullptr || path.empty()) return nullptr;
    render::ImageHandle* handle = nullptr;
    if (render->LoadImage(base::ToWide(base::ENCODING_UTF8, path), nullptr, &handle, nullptr) != RESULT_OK) {
        return nullptr;
    }
    return std::unique_ptr<render::ImageHandle>(handle);
}

}  // namespace

void TDSpellTable::load(const base::WString& path, render::Render* render) {
    loadText(file::ReadTextFile(path), render);
}

void TDSpellTable::loadText(const std::string& text, render::Render* render) {
    mSpells.clear();
    base::StringTokenizer<char> lines(text, '\n', true);
    std::string line;
    while (lines.GetNext(&line)) {
        // A blank line of a sheet with Windows line ends is no spell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        base::Trim(line);
        if (line.empty()) continue;
        // Empty fields must keep their places: in ";12;a;b;3;50" the empty marker is field 0 and
        // 12 the ammunition id.
        base::StringTokenizer<char> fields(line, ';', false);
        std::string field[6];
        // Six reads whatever the line holds, so a seventh field is ignored.
        for (std::string& f : field) fields.GetNext(&f);
        if (field[0] == "#") continue;
        auto spell = std::make_unique<TDSpellInfo>();
        spell->ammoId = base::ParseInt(field[1]);
        spell->icon1 = field[2];
        spell->icon2 = field[3];
        spell->spellId = base::ParseInt(field[4]);
        spell->reloadPrice = base::ParseInt(field[5]);
        spell->image1 = LoadIcon(render, spell->icon1);
        spell->image2 = LoadIcon(render, spell->icon2);
        mSpells.push_back(std::move(spell));
    }
}

const TDSpellInfo* TDSpellTable::findSpell(std::int32_t spellId) const {
    for (const auto& spell : mSpells) {
        if (spell->spellId == spellId) return spell.get();
    }
    return nullptr;
}

// An ammunition id shared by several rows is repeated, not merged.
std::vector<std::int32_t> TDSpellTable::getAmmoIds() const {
    std::vector<std::int32_t> ids;
    ids.reserve(mSpells.size());
    for (const auto& spell : mSpells) ids.push_back(spell->ammoId);
    return ids;
}
