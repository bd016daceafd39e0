#pragma once
// The episodes of "td/setup_sheet.csv" by number (from 0), and the questions the
// game asks of them. Reading adds and replaces rows but never removes one, so a
// row dropped from the sheet stays until the game restarts.
//
// Sheet: lines of exactly five ";"-separated integers (spaces anywhere are
// ignored; any other field count, a header included, skips the line):
//   episode;levelCount;hardcoreLevelCount;starsRequired;flag
// An episode of -1 skips the line; a level count above kMaxLevels is refused.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Core/Base/String.h"
#include "Source/TD/EpisodeRow.h"

class TDEpisodeTable {
public:
    // More levels than any episode can hold; a count beyond it is a broken row
    // (every walk over an episode's levels would run that long).
    static constexpr std::int32_t kMaxLevels = 1000;

    void loadText(const std::string& text);
    // A missing sheet leaves the table as it is.
    void load(const base::WString& path);

    // -1 when the episode is not in the table.
    std::int32_t getLevelCount(std::int32_t episode) const;
    std::int32_t getHardcoreLevelCount(std::int32_t episode) const;
    std::int32_t getStarsRequired(std::int32_t episode) const;
    // Open when it has levels and the profile's stars over every level and mode
    // reach what it requires.
    bool isUnlocked(std::int32_t episode, std::int32_t totalStars) const;
    // Levels of both kinds of episodes 0, 1, 2 ... up to the first number missing
    // from the table; episodes without levels add nothing.
    std::int32_t getTotalLevelCount() const;

    // The episode count.
    std::int32_t size() const { return static_cast<std::int32_t>(mRows.size()); }
    std::vector<int> getEpisodeNumbers() const;
    const std::map<std::int32_t, EpisodeRow>& rows() const { return mRows; }

private:
    const EpisodeRow* find(std::int32_t episode) const;

    std::map<std::int32_t, EpisodeRow> mRows;
};
