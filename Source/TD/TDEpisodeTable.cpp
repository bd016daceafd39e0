/*
 * Parses the setup sheet into a map ordered by episode number and answers questions about levels,
 * stars and unlocking from it. load hands the file's text to loadText, which stores a row for each
 * accepted line, and the single-episode queries look rows up through find.
 */
#include "Source/TD/TDEpisodeTable.h"

#include <algorithm>
#include <climits>

#include "Core/Base/Log.h"
#include "Core/Base/ParseNumber.h"
#include "Core/Base/StringTokenizer.h"
#include "Core/Base/Trim.h"
#include "Core/File/FileFunctions.h"

void TDEpisodeTable::load(const base::WString& path) { loadText(file::ReadTextFile(path)); }

void TDEpisodeTable::loadText(const std::string& text) {
    std::size_t start = 0;
    // With <=, text ending in a newline gives one last empty line, which fails the field count.
    // After the final line start is size + 1, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = base::RemoveSpaces(text.substr(start, end - start));
        start = end + 1;

        base::StringTokenizer<char> fields(line, ';', false);
        if (fields.GetCount() != 5) continue;
        std::int32_t values[5] = {};
        for (std::int32_t& value : values) fields >> value;
        const std::int32_t episode = values[0];
        if (episode == -1) continue;
        // Only the upper bound is tested. A levelCount of 0 or less is stored, and isUnlocked and
        // getTotalLevelCount treat such an episode as having no levels.
        if (values[1] > kMaxLevels || values[2] > kMaxLevels) {
            ZM_LOG(u"setup sheet: episode %d has more than %d levels; the line is skipped\n", episode,
                   kMaxLevels);
            continue;
        }
        // A later line for the same episode replaces the whole row, and any nonzero last field
        // sets the flag.
        mRows[episode] = EpisodeRow{values[1], values[2], values[3], values[4] != 0};
    }
}

const EpisodeRow* TDEpisodeTable::find(std::int32_t episode) const {
    const auto it = mRows.find(episode);
    return it != mRows.end() ? &it->second : nullptr;
}

std::int32_t TDEpisodeTable::getLevelCount(std::int32_t episode) const {
    const EpisodeRow* row = find(episode);
    return row != nullptr ? row->levelCount : -1;
}

std::int32_t TDEpisodeTable::getHardcoreLevelCount(std::int32_t episode) const {
    const EpisodeRow* row = find(episode);
    return row != nullptr ? row->hardcoreLevelCount : -1;
}

std::int32_t TDEpisodeTable::getStarsRequired(std::int32_t episode) const {
    const EpisodeRow* row = find(episode);
    return row != nullptr ? row->starsRequired : -1;
}

bool TDEpisodeTable::isUnlocked(std::int32_t episode, std::int32_t totalStars) const {
    const EpisodeRow* row = find(episode);
    // Hardcore levels alone do not open an episode: levelCount itself must be above 0.
    return row != nullptr && row->levelCount > 0 && totalStars >= row->starsRequired;
}

// With levels and hardcore levels of 10 and 5 for episode 0, 0 and 4 for episode 1, and 8 and 8
// for episode 3, the result is 15: episode 1 is passed over and the missing 2 ends the walk. The
// sum is kept in 64 bits and clamped on return.
std::int32_t TDEpisodeTable::getTotalLevelCount() const {
    std::int64_t total = 0;
    for (std::int32_t episode = 0; episode < INT32_MAX; ++episode) {
        const EpisodeRow* row = find(episode);
        if (row == nullptr) break;
        if (row->levelCount > 0) total += std::int64_t{row->levelCount} + row->hardcoreLevelCount;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

// The map's order makes the numbers ascending; gaps do not end this list.
std::vector<int> TDEpisodeTable::getEpisodeNumbers() const {
    std::vector<int> numbers;
    numbers.reserve(mRows.size());
    for (const auto& entry : mRows) numbers.push_back(entry.first);
    return numbers;
}
