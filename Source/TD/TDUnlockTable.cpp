/*
 * Parses the unlock sheet into one growing list of tower ids plus an entry per episode and level,
 * and answers which towers are available or new there. loadText fills both together; each entry
 * keeps its own new ids and the length of the shared list at that moment. The queries go through
 * find and treat a level without an entry as having no towers, so the sheet must be loaded before
 * they give useful answers.
 */
#include "Source/TD/TDUnlockTable.h"

#include <algorithm>

#include "Core/Base/ParseNumber.h"
#include "Core/Base/StringTokenizer.h"
#include "Core/Base/Trim.h"
#include "Core/File/FileFunctions.h"
#include "Source/TD/ProfileProgress.h"

namespace {
constexpr std::int32_t kEveryTower = -1;
constexpr std::int32_t kHardcore = 3;
const std::int32_t kHardcoreTowers[] = {36, 37, 38};
}  // namespace

void TDUnlockTable::load(const base::WString& path) { loadText(file::ReadTextFile(path)); }

void TDUnlockTable::loadText(const std::string& text) {
    mRunning.clear();
    mEntries.clear();
    // Declared outside the loop so that a line with a missing field can fall back on the value of
    // the line before.
    std::int32_t episode = 0;
    std::int32_t level = 0;
    base::StringTokenizer<char> lines(text, '\n', true);
    std::string line;
    while (lines.GetNext(&line)) {
        line = base::RemoveSpaces(line);
        // A carriage return is no tower: neither alone nor after the last id.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;  // a blank line of a sheet with Windows line ends
        base::StringTokenizer<char> fields(line, ';', false);
        fields >> episode >> level;
        std::string list;
        Entry entry;
        if (fields.GetNext(&list)) {
            base::StringTokenizer<char> ids(list, ',', true);
            std::string id;
            while (ids.GetNext(&id)) entry.newTowers.push_back(base::ParseInt(id));
        }
        // The line's own ids go in before the count is taken, so they are available at their own
        // level. Lines "0;0;1,2" and "0;1;5" give the list 1, 2, 5 with counts 2 and 3. What
        // counts is the order in the file, not the level numbers.
        mRunning.insert(mRunning.end(), entry.newTowers.begin(), entry.newTowers.end());
        entry.availableCount = mRunning.size();
        // A repeated level gets a new entry, but the ids of its earlier line stay in mRunning and
        // so remain within the new count.
        mEntries[{episode, level}] = std::move(entry);
    }
}

const TDUnlockTable::Entry* TDUnlockTable::find(std::int32_t episode, std::int32_t level) const {
    const auto it = mEntries.find({episode, level});
    return it != mEntries.end() ? &it->second : nullptr;
}

bool TDUnlockTable::isTowerAvailable(std::int32_t id, std::int32_t episode, std::int32_t level) const {
    const Entry* entry = find(episode, level);
    if (entry == nullptr) return false;
    // The count was taken from mRunning in the same load and the list only grew after that, so the
    // end stays within it.
    const auto end = mRunning.begin() + static_cast<std::ptrdiff_t>(entry->availableCount);
    return std::any_of(mRunning.begin(), end, [id](std::int32_t t) { return t == id || t == kEveryTower; });
}

bool TDUnlockTable::isTowerUnlocked(std::int32_t id, ProfileProgress& progress) const {
    int episode = 0;
    int level = 0;
    progress.getFurthestProgress(&episode, &level);
    return isTowerAvailable(id, episode, level);
}

void TDUnlockTable::getNewTowers(std::vector<std::int32_t>& out, std::int32_t episode, std::int32_t level,
                                 std::int32_t difficulty) const {
    if (difficulty == kHardcore) {
        if (episode == 0 && level == 0)
            out.insert(out.end(), std::begin(kHardcoreTowers), std::end(kHardcoreTowers));
        return;
    }
    // Assigns, so earlier contents of out are lost, while the hardcore branch keeps them.
    out = getNew(episode, level);
}

std::vector<std::int32_t> TDUnlockTable::getAvailable(std::int32_t episode, std::int32_t level) const {
    const Entry* entry = find(episode, level);
    if (entry == nullptr) return {};
    return std::vector<std::int32_t>(mRunning.begin(),
                                     mRunning.begin() + static_cast<std::ptrdiff_t>(entry->availableCount));
}

std::vector<std::int32_t> TDUnlockTable::getNew(std::int32_t episode, std::int32_t level) const {
    const Entry* entry = find(episode, level);
    return entry != nullptr ? entry->newTowers : std::vector<std::int32_t>{};
}
