/*
 * Turns one player's progress and settings into child elements and attributes of the element that
 * file::Profiles has selected, and back. Getters search that element on every call, and many of
 * them add a missing entry with its default in memory; setters change the tree and then have the
 * whole document written. mProfile points into the document owned by file::Profiles, so it must be
 * fetched again after another profile is selected or one is removed. The host supplies the tables,
 * the difficulty and the window state, and a profile switch pushes the new values back to it.
 * Upgrade steps are also cached here, and the cache is valid for one profile only.
 */
#include "Source/TD/ProfileProgress.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "Core/Base/ParseNumber.h"
#include "Source/TD/Profiles.h"
#include "Source/TD/ProgressHost.h"
#include "Source/TD/TDConfig.h"

namespace {

// The difficulty with its own level count, level records, visit counter and spots. It is also the
// highest mode getMode accepts, so 0 to 3 are valid.
constexpr int kHardcore = 3;

// A null element and an absent attribute both read as 0, so callers can pass a lookup result
// unchecked, but cannot tell a stored 0 from a missing value.
int IntAttr(const tinyxml2::XMLElement* e, const char* name) {
    const char* value = e != nullptr ? e->Attribute(name) : nullptr;
    return value != nullptr ? base::ParseInt(value) : 0;
}

// A null element reads as false, so the result of child() can be passed without a check.
bool BoolAttr(const tinyxml2::XMLElement* e, const char* name) {
    return e != nullptr && td::ParseXmlBool(e->Attribute(name));
}

// "%f": six decimals, independent of the C locale.
void SetFloatAttr(tinyxml2::XMLElement* e, const char* name, float value) {
    char buffer[64];
    // to_chars writes no terminator, so one byte is held back for it. The largest float needs a
    // sign, 39 digits, a point and six decimals, 47 characters, so the buffer cannot run out; 0.25
    // becomes "0.250000".
    auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, static_cast<double>(value),
                                std::chars_format::fixed, 6);
    *result.ptr = '\0';
    e->SetAttribute(name, buffer);
}

// With autoDifficult on, all modes but hardcore share one record: stored 0 matches wanted 2, but
// stored 3 does not. With it off, the numbers must be equal.
bool ModeMatches(int stored, int wanted) {
    if (gFeatureFlags.autoDifficult) return (stored == kHardcore) == (wanted == kHardcore);
    return stored == wanted;
}

std::string Utf8(const base::WString& s) { return base::ToNarrow(base::ENCODING_UTF8, s); }

// The sum is formed in 64 bits because int overflow is undefined; INT_MAX plus 1 stays INT_MAX
// instead of turning negative.
int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

}  // namespace

// The host is only stored; none of the calls below uses it. mProfile has to be set before
// ensureProfileStructure, which does nothing without it.
ProfileProgress::ProfileProgress(ProgressHost* host) : mHost(host) {
    mProfile = file::Profiles::GetInstance()->GetCurrent();
    refreshProfileList();
    ensureProfileStructure();
    if (gFeatureFlags.singleProfile) mName = file::Profiles::GetInstance()->CurrentName();
}

// Writes all profiles, not just this one. No result comes back: if the write fails or is blocked,
// the change still stands in memory.
void ProfileProgress::save() { file::Profiles::GetInstance()->Save(); }

// Looks up without creating. Null means that there is no profile or no such element.
tinyxml2::XMLElement* ProfileProgress::child(const char* name) {
    return mProfile != nullptr ? mProfile->FirstChildElement(name) : nullptr;
}

// The position flag matters only when the element is created; an existing one stays where it is.
// The new node has to come from the profile's own document, since tinyxml2 links nodes only within
// one document. Nothing is saved here.
tinyxml2::XMLElement* ProfileProgress::childOrCreate(const char* name, bool first) {
    if (mProfile == nullptr) return nullptr;
    tinyxml2::XMLElement* e = mProfile->FirstChildElement(name);
    if (e == nullptr) {
        e = mProfile->GetDocument()->NewElement(name);
        if (first) {
            mProfile->InsertFirstChild(e);
        } else {
            mProfile->InsertEndChild(e);
        }
    }
    return e;
}

// ---- levels and results

tinyxml2::XMLElement* ProfileProgress::findOrCreateLevel(int episode, int level, int mode) {
    tinyxml2::XMLElement* levels = childOrCreate("levels", true);
    if (levels == nullptr) return nullptr;
    // The first record whose level, episode and mode all fit wins. Under autoDifficult it may
    // carry another mode than the one asked for, and it keeps that mode.
    for (tinyxml2::XMLElement* e = levels->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        if (IntAttr(e, "n") == level && IntAttr(e, "episode") == episode &&
            ModeMatches(IntAttr(e, "mode"), mode)) {
            return e;
        }
    }
    // A new record holds only its three keys. Its results read as 0, and 0 stars is what marks a
    // level as unplayed. It stays in memory until something else saves.
    tinyxml2::XMLElement* e = levels->GetDocument()->NewElement("level");
    e->SetAttribute("n", level);
    e->SetAttribute("episode", episode);
    e->SetAttribute("mode", mode);
    levels->InsertFirstChild(e);
    return e;
}

// Combo, kills, bonus and gems describe the latest run and are overwritten, while high and stars
// keep the best. With a stored high of 500, a run of 300 kills and 100 bonus scores 400: kills
// becomes 300 and high stays 500.
void ProfileProgress::saveLevelResult(int episode, int level, int mode, const LevelResult& result) {
    tinyxml2::XMLElement* e = findOrCreateLevel(episode, level, mode);
    if (e == nullptr) return;
    e->SetAttribute("combo", result.combo);
    e->SetAttribute("kills", result.kills);
    e->SetAttribute("healthBonus", result.healthBonus);
    e->SetAttribute("gems", result.gems);
    const int score = SaturatingAdd(result.kills, result.healthBonus);
    e->SetAttribute("high", std::max(score, IntAttr(e, "high")));
    e->SetAttribute("stars", std::max(result.stars, IntAttr(e, "stars")));
    mProfile->SetAttribute("lastEpisode", episode);
    // Comes last because addGems also does the save, which has to include the attributes set
    // above.
    addGems(result.gems);
}

// Never returns null: without a profile every field filled here is 0. Asking for an unknown level
// adds an empty record in memory, and the mode returned is the stored one, not the argument.
std::unique_ptr<LevelResult> ProfileProgress::getLevelResult(int episode, int level, int mode) {
    auto result = std::make_unique<LevelResult>();
    const tinyxml2::XMLElement* e = findOrCreateLevel(episode, level, mode);
    result->combo = IntAttr(e, "combo");
    result->kills = IntAttr(e, "kills");
    result->healthBonus = IntAttr(e, "healthBonus");
    result->gems = IntAttr(e, "gems");
    result->stars = IntAttr(e, "stars");
    result->high = IntAttr(e, "high");
    result->mode = IntAttr(e, "mode");
    return result;
}

int ProfileProgress::firstUnplayedLevel(int episode, int mode) {
    const int count = mode == kHardcore ? mHost->getEpisodeHardcoreLevelCount(episode)
                                        : mHost->getEpisodeLevelCount(episode);
    // A missing or empty episode has no level to offer but the first; callers
    // build a file name from the answer, so it is never negative.
    if (count <= 0) return 0;
    for (int level = 0; level < count; ++level) {
        if (getLevelResult(episode, level, mode)->stars == 0) return level;
    }
    // With every level starred the last one is offered: a count of 10 gives 9.
    return count - 1;
}

void ProfileProgress::getFurthestProgress(int* episodeOut, int* levelOut) {
    int episode = 0;
    bool found = false;
    // From the highest episode number in the table, so a gap in the numbering
    // does not hide the episodes after it.
    std::vector<int> episodes = mHost->getEpisodeNumbers();
    // Walking backwards finds the highest unlocked episode first, which relies on the host listing
    // the numbers in ascending order.
    for (auto it = episodes.rbegin(); it != episodes.rend(); ++it) {
        if (mHost->isEpisodeUnlocked(*it)) {
            episode = *it;
            found = true;
            break;
        }
    }
    int level = 0;
    if (found) {
        const int mode = mHost->getDifficulty();
        const int count = mode == kHardcore ? mHost->getEpisodeHardcoreLevelCount(episode)
                                            : mHost->getEpisodeLevelCount(episode);
        // Finds the highest level with stars, not the one after it. Level 0 needs no test because
        // it is the answer when nothing else is found: a count of 5 tests 4, 3, 2 and 1.
        for (int l = count - 1; l > 0; --l) {
            if (getLevelResult(episode, l, mode)->stars > 0) {
                level = l;
                break;
            }
        }
    }
    // Either pointer may be null when the caller wants only the other value.
    if (episodeOut != nullptr) *episodeOut = episode;
    if (levelOut != nullptr) *levelOut = level;
}

// An episode of -1 sums every episode. Records of all modes count, so a level with 3 stars in mode
// 0 and 2 in hardcore adds 5.
int ProfileProgress::getStars(int episode) {
    const tinyxml2::XMLElement* levels = child("levels");
    if (levels == nullptr) return 0;
    int sum = 0;
    for (const tinyxml2::XMLElement* e = levels->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        if (episode == -1 || IntAttr(e, "episode") == episode) sum = SaturatingAdd(sum, IntAttr(e, "stars"));
    }
    return sum;
}

// ---- gems

int ProfileProgress::getGems() {
    // The first read gives the profile its starting gems, in memory until the next save. An
    // element that exists but has no amount reads as 0 instead.
    tinyxml2::XMLElement* gems = child("gems");
    if (gems == nullptr) {
        gems = childOrCreate("gems", true);
        if (gems == nullptr) return 0;
        gems->SetAttribute("amount", mHost->getStartGems());
        return mHost->getStartGems();
    }
    return IntAttr(gems, "amount");
}

void ProfileProgress::setGems(int amount) {
    tinyxml2::XMLElement* gems = childOrCreate("gems", true);
    if (gems == nullptr) return;
    gems->SetAttribute("amount", amount);
    save();
}

// A negative amount subtracts, and the total has no floor at 0; only the limits of int hold it.
void ProfileProgress::addGems(int amount) {
    tinyxml2::XMLElement* gems = child("gems");
    const int stored = gems != nullptr ? IntAttr(gems, "amount") : 0;
    gems = childOrCreate("gems", true);
    if (gems == nullptr) return;
    gems->SetAttribute("amount", SaturatingAdd(stored, amount));
    save();
}

// ---- upgrades

int ProfileProgress::getUpgradeLevel(int id) {
    // Tested before the cache, so that a step cached in another difficulty is not returned in
    // hardcore.
    if (mHost->getDifficulty() == kHardcore) return -1;  // bought upgrades never apply there
    auto cached = mUpgradeCache.find(id);
    if (cached != mUpgradeCache.end()) return cached->second;
    // Cached before the search and overwritten on a match. An id missing from an existing list
    // therefore answers -2 this once and -1 from the cache afterwards; both mean not bought.
    mUpgradeCache[id] = -1;
    tinyxml2::XMLElement* upgrades = child("upgrades");
    if (upgrades != nullptr) {
        for (const tinyxml2::XMLElement* e = upgrades->FirstChildElement(); e != nullptr;
             e = e->NextSiblingElement()) {
            if (IntAttr(e, "id") == id) {
                const int step = IntAttr(e, "level");
                mUpgradeCache[id] = step;
                return step;
            }
        }
        return -2;
    }
    // A profile without a list gets the full table here, every entry at -1, so this read also
    // writes the file.
    if (createUpgradeList() == nullptr) return -1;
    save();
    return -1;
}

// Call it only while the profile has no list: it adds every id without looking for existing
// entries, so a second call would duplicate them. Saving is left to the caller.
tinyxml2::XMLElement* ProfileProgress::createUpgradeList() {
    tinyxml2::XMLElement* upgrades = childOrCreate("upgrades", true);
    if (upgrades == nullptr) return nullptr;
    // Each entry goes first, so the file lists the table in reverse.
    for (int tableId : mHost->getUpgradeIds()) {
        tinyxml2::XMLElement* e = upgrades->GetDocument()->NewElement("upgrade");
        e->SetAttribute("id", tableId);
        e->SetAttribute("level", -1);
        upgrades->InsertFirstChild(e);
    }
    return upgrades;
}

// The cache is updated along with the tree, because getUpgradeLevel would otherwise keep returning
// the old step. The difficulty is not checked: a step set in hardcore is stored, but reads as -1
// until the difficulty changes.
void ProfileProgress::setUpgradeLevel(int id, int step) {
    if (mProfile == nullptr) return;
    mUpgradeCache[id] = step;
    tinyxml2::XMLElement* upgrades = child("upgrades");
    // As a read outside hardcore would have made it, with every table entry.
    if (upgrades == nullptr) upgrades = createUpgradeList();
    for (tinyxml2::XMLElement* e = upgrades->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        if (IntAttr(e, "id") == id) {
            e->SetAttribute("level", step);
            save();
            return;
        }
    }
    // An id that the list lacks gets an entry of its own.
    tinyxml2::XMLElement* e = upgrades->GetDocument()->NewElement("upgrade");
    e->SetAttribute("id", id);
    e->SetAttribute("level", step);
    upgrades->InsertFirstChild(e);
    save();
}

// ---- events and visits

bool ProfileProgress::isEventDone(int n) {
    // Each event is one attribute, "event3" for 3, on the element that also holds the visit
    // counters; those start with "episode", so the names cannot clash.
    const std::string attribute = "event" + std::to_string(n);
    return BoolAttr(child("episodeVisited"), attribute.c_str());
}

void ProfileProgress::setEventDone(int n) {
    tinyxml2::XMLElement* visited = childOrCreate("episodeVisited", true);
    if (visited == nullptr) return;
    visited->SetAttribute(("event" + std::to_string(n)).c_str(), "1");
    save();
}

namespace {
// Episode 2 gives "episode2h" in hardcore and "episode2n" in any other mode, so the other
// difficulties share one counter.
std::string VisitsAttribute(int episode, int mode) {
    return "episode" + std::to_string(episode) + (mode == kHardcore ? "h" : "n");
}
}  // namespace

int ProfileProgress::getEpisodeVisits(int episode, int mode) {
    return IntAttr(child("episodeVisited"), VisitsAttribute(episode, mode).c_str());
}

// Takes the new total, not an increment.
void ProfileProgress::setEpisodeVisits(int episode, int mode, int value) {
    tinyxml2::XMLElement* visited = childOrCreate("episodeVisited", false);
    if (visited == nullptr) return;
    visited->SetAttribute(VisitsAttribute(episode, mode).c_str(), value);
    save();
}

// ---- settings

float ProfileProgress::getVolume(const char* element) {
    // A profile with no stored volume plays at full volume, and the default is added in memory
    // without a save.
    tinyxml2::XMLElement* e = child(element);
    if (e == nullptr) {
        e = childOrCreate(element, true);
        if (e != nullptr) SetFloatAttr(e, "v", 1.0f);
        return 1.0f;
    }
    // A hand-edited or damaged value must not reach the mixer out of range.
    const char* text = e->Attribute("v");
    const float volume = text != nullptr ? base::ParseFloat(text) : 0.0f;
    // The finite test has to guard the clamp, because NaN fails every comparison and would pass
    // through it. 1.7 becomes 1, -0.5 becomes 0 and NaN becomes 1.
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

void ProfileProgress::setVolume(const char* element, float volume) {
    tinyxml2::XMLElement* e = childOrCreate(element, true);
    if (e == nullptr) return;
    // Applies the same limits as reading, so 1.25 is stored as "1.000000".
    SetFloatAttr(e, "v", std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f);
    save();
}

float ProfileProgress::getSoundVolume() { return getVolume("sound"); }
float ProfileProgress::getMusicVolume() { return getVolume("music"); }
void ProfileProgress::setSoundVolume(float volume) { setVolume("sound", volume); }
void ProfileProgress::setMusicVolume(float volume) { setVolume("music", volume); }

int ProfileProgress::getMode() {
    tinyxml2::XMLElement* e = child("mode");
    if (e == nullptr) {
        e = childOrCreate("mode", true);
        if (e != nullptr) e->SetAttribute("v", 0);
        mMode = 0;
        return 0;
    }
    const int mode = IntAttr(e, "v");
    // Only the returned and cached value is corrected: a stored 7 plays as 0, but the attribute
    // keeps its 7 until setMode replaces it.
    mMode = (mode >= 0 && mode <= kHardcore) ? mode : 0;  // an unknown difficulty plays as easy
    return mMode;
}

void ProfileProgress::setMode(int mode) {
    // Called for its side effect: it creates a missing element, so the lookup below fails only
    // when there is no profile.
    getMode();
    tinyxml2::XMLElement* e = child("mode");
    if (e == nullptr) return;
    e->SetAttribute("v", mode);
    mMode = mode;
    save();
}

bool ProfileProgress::getFullscreen() {
    tinyxml2::XMLElement* e = child("fs");
    if (e == nullptr) {
        // A profile without the setting adopts the window's present state, so switching to a new
        // profile does not change the screen mode.
        const bool fullscreen = mHost->isWindowFullscreen();
        e = childOrCreate("fs", true);
        if (e != nullptr) e->SetAttribute("v", fullscreen ? "1" : "0");
        return fullscreen;
    }
    return BoolAttr(e, "v");
}

// Only records the choice; changing the window itself is the host's task.
void ProfileProgress::setFullscreen(bool fullscreen) {
    tinyxml2::XMLElement* e = childOrCreate("fs", true);
    if (e == nullptr) return;
    e->SetAttribute("v", fullscreen ? "1" : "0");
    save();
}

// ---- spots

bool ProfileProgress::isSpotOwned(int episode, int level, const base::WString& name) {
    const tinyxml2::XMLElement* owned = child("owned");
    if (owned == nullptr) return false;
    const std::string utf8 = Utf8(name);
    // Ownership is split into hardcore and the rest: a spot bought in mode 0 is also owned in
    // modes 1 and 2, but not in 3. Name, episode and level must match exactly.
    const bool hardcore = mHost->getDifficulty() == kHardcore;
    for (const tinyxml2::XMLElement* e = owned->FirstChildElement("spot"); e != nullptr;
         e = e->NextSiblingElement("spot")) {
        const char* spotName = e->Attribute("name");
        if (spotName != nullptr && utf8 == spotName && IntAttr(e, "episode") == episode &&
            IntAttr(e, "level") == level && (IntAttr(e, "mode") == kHardcore) == hardcore) {
            return true;
        }
    }
    return false;
}

void ProfileProgress::addOwnedSpot(int episode, int level, const base::WString& name) {
    tinyxml2::XMLElement* owned = childOrCreate("owned", true);
    if (owned == nullptr) return;
    tinyxml2::XMLElement* spot = owned->GetDocument()->NewElement("spot");
    spot->SetAttribute("name", Utf8(name).c_str());
    spot->SetAttribute("episode", episode);
    spot->SetAttribute("level", level);
    // The exact difficulty is stored, although isSpotOwned only asks whether it is hardcore.
    spot->SetAttribute("mode", mHost->getDifficulty());
    owned->InsertFirstChild(spot);
    save();
}

// ---- tutorial

int ProfileProgress::getTutorialStepState(int id) {
    tinyxml2::XMLElement* tutorial = child("tutorial");
    if (tutorial == nullptr) {
        tutorial = childOrCreate("tutorial", true);
        if (tutorial == nullptr) return 0;
        tutorial->SetAttribute("avail", "1");
    }
    for (const tinyxml2::XMLElement* e = tutorial->FirstChildElement("step"); e != nullptr;
         e = e->NextSiblingElement("step")) {
        if (IntAttr(e, "id") == id) return IntAttr(e, "state");
    }
    // The first question about a step adds it as waiting and saves, so this getter can write the
    // file, once for each new id.
    tinyxml2::XMLElement* step = tutorial->GetDocument()->NewElement("step");
    step->SetAttribute("id", id);
    step->SetAttribute("state", 0);
    tutorial->InsertFirstChild(step);
    save();
    return 0;
}

void ProfileProgress::setTutorialStepState(int id, int state) {
    // Makes sure the step exists, so the loop below needs no branch to create it. A new step is
    // saved twice, first with state 0 and then with the new one.
    getTutorialStepState(id);
    tinyxml2::XMLElement* tutorial = child("tutorial");
    if (tutorial == nullptr) return;
    for (tinyxml2::XMLElement* e = tutorial->FirstChildElement("step"); e != nullptr;
         e = e->NextSiblingElement("step")) {
        if (IntAttr(e, "id") == id) {
            e->SetAttribute("state", state);
            save();
            return;
        }
    }
}

// ---- profiles

void ProfileProgress::refreshProfileList() {
    file::Profiles* profiles = file::Profiles::GetInstance();
    const std::vector<base::WString> names = profiles->ListNames();
    // Cleared before the early return, so a lone profile leaves no old names behind.
    mOtherNames.clear();
    if (names.size() == 1) {
        // A lone profile has an empty shown name unless singleProfile is on; deleteCurrentProfile
        // handles the empty name.
        mName = gFeatureFlags.singleProfile ? profiles->CurrentName() : base::WString();
        return;
    }
    if (!names.empty()) mOtherNames.assign(names.begin() + 1, names.end());
    mName = profiles->CurrentName();
}

// Changes only memory; the elements and the version reach the file with the next save.
void ProfileProgress::ensureProfileStructure() {
    if (mProfile == nullptr) return;
    childOrCreate("levels", true);
    childOrCreate("towers", true);
    mProfile->SetAttribute("version", "4");
}

void ProfileProgress::renameProfile(const base::WString& name) {
    file::Profiles* profiles = file::Profiles::GetInstance();
    // The rename has to come before Select, which creates an empty profile for any name it cannot
    // find.
    profiles->RenameCurrent(name);
    profiles->Select(name);
    mProfile = profiles->GetCurrent();
    save();
    refreshProfileList();
}

// The order matters. mProfile must point to the new element before any getter runs, and the cache
// must be emptied because it holds the steps of the previous profile. The host then takes over
// gems, difficulty, tutorial and screen mode. The list is rebuilt last, after the final use of the
// name, which may refer to an entry of mOtherNames.
void ProfileProgress::switchProfile(const base::WString& name) {
    file::Profiles* profiles = file::Profiles::GetInstance();
    mName = name;
    profiles->Select(name);
    mProfile = profiles->GetCurrent();
    save();
    mUpgradeCache.clear();
    mHost->setWalletCrystals(getGems());
    mHost->setDifficulty(getMode());
    mHost->reloadTutorialStates();
    if (getFullscreen() != mHost->isWindowFullscreen()) mHost->switchScreenMode();
    refreshProfileList();
}

void ProfileProgress::deleteCurrentProfile() {
    file::Profiles* profiles = file::Profiles::GetInstance();
    // The shown name is empty while only one profile exists; that one is the current.
    profiles->Remove(mName.empty() ? profiles->CurrentName() : mName);
    // Remove frees the element mProfile pointed to and selects another if it was the current one,
    // so the pointer is renewed before anything else reads it.
    mProfile = profiles->GetCurrent();
    const std::vector<base::WString> names = profiles->ListNames();
    if (names.size() >= 2) {
        // With two or more profiles left, the second in file order is taken: deleting B from A, B,
        // C leaves A and C and selects C. The save inside switchProfile also writes the deletion.
        switchProfile(names[1]);
    } else {
        switchProfile(profiles->CurrentName());
        mName.clear();
    }
    refreshProfileList();
}
