#pragma once
// Which tower prototypes may be built at an episode and level, and which become
// new there, from "td/unlocks.csv". Episodes and levels count from 0; the id -1
// in a list stands for every tower.
//
// Sheet: lines "episode;level;id,id,..." in file order (spaces anywhere are
// ignored, empty lines skipped, further fields ignored). A line without a level
// field keeps the previous line's level; empty ids are skipped. The towers
// available at a line are those of that line and of every line before it; a
// later line of the same episode and level replaces both of its lists.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Core/Base/String.h"

class ProfileProgress;

class TDUnlockTable {
public:
    // Replaces the table by the sheet's lines; a missing sheet gives an empty table.
    void load(const base::WString& path);
    void loadText(const std::string& text);

    // Whether the list of that level holds the id or -1; false for a level the sheet does not list.
    bool isTowerAvailable(std::int32_t id, std::int32_t episode, std::int32_t level) const;
    // The same at the player's furthest progress (the highest open episode and
    // its highest level with stars in the current difficulty).
    bool isTowerUnlocked(std::int32_t id, ProfileProgress& progress) const;
    // The towers announced at the start of a level: in hardcore (difficulty 3)
    // 36, 37 and 38 are appended at the first level of the first episode and
    // nothing anywhere else; otherwise `out` becomes the level's own list.
    void getNewTowers(std::vector<std::int32_t>& out, std::int32_t episode, std::int32_t level,
                      std::int32_t difficulty) const;

    // The lists themselves (empty for a level the sheet does not list).
    std::vector<std::int32_t> getAvailable(std::int32_t episode, std::int32_t level) const;
    std::vector<std::int32_t> getNew(std::int32_t episode, std::int32_t level) const;

private:
    struct Entry {
        std::size_t availableCount = 0;  // the first ids of mRunning; they only ever grow
        std::vector<std::int32_t> newTowers;
    };
    const Entry* find(std::int32_t episode, std::int32_t level) const;

    // Every id listed so far, in file order. Each level's available list is a
    // prefix of it, so a long sheet costs its own size, not a copy per line.
    std::vector<std::int32_t> mRunning;
    std::map<std::pair<std::int32_t, std::int32_t>, Entry> mEntries;
};
