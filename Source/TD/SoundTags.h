#pragma once
// Sounds by tag name: the sound sheet "td/sounds_sheet.csv" maps each tag to a
// file under "td/data/sound/"; each tag has one channel, so playing a tag that
// still sounds starts it again instead of layering it. Tags play at the
// current profile's sound volume, music at its music volume.
//
// Sheet lines: name;file;volume;group;unused. Empty lines are skipped, a name
// beginning with "#" makes the line a comment, every space is removed before
// the line is split (names and files hold none), and an empty file gives a
// silent tag. The same name may appear twice: the first line with a file wins.
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Singletone.h"
#include "Core/Base/String.h"

class ProfileProgress;
class Sound;

namespace tq {

// One line of the sound sheet, as read.
struct SoundSheetLine {
    std::string name;
    std::string file;
    float volume = 0.0f;
    int group = 0;
    bool operator==(const SoundSheetLine&) const = default;
};

// The tag lines of a sheet's text, in file order (comments left out).
std::vector<SoundSheetLine> ParseSoundSheet(const std::string& text);

struct SoundTag {
    base::WString name;
    base::WString file;
    int group = 0;
    float volume = 0.0f;           // kept with the tag; playback does not use it
    std::unique_ptr<Sound> sound;  // null for a silent tag
};

class SoundTags : public base::Singletone<SoundTags> {
public:
    static constexpr const char* kSoundFolder = "td/data/sound/";

    SoundTags();
    ~SoundTags() override;

    // Tags hold channels of the sound system and samples of the resource
    // manager: both go after us.
    std::vector<base::SingletoneBase*> GetDependencies() override;

    // Replaces every tag by those of the sheet; a missing sheet gives none. True.
    bool Load(const base::WString& path);
    // Starts the first tag of that name with a file at the profile's sound
    // volume; false when there is none or its sample could not be loaded.
    bool Play(const base::WString& name);
    // Plays one music file, looping, at the profile's music volume.
    void PlayMusic(const base::WString& path);
    void clear();

    // Where the volumes come from (not owned; the level controller's); without
    // one, the sound system's own.
    void setProgress(ProfileProgress* progress) { mProgress = progress; }
    ProfileProgress* getProgress() const { return mProgress; }

    const std::vector<std::unique_ptr<SoundTag>>& getTags() const { return mTags; }

private:
    std::vector<std::unique_ptr<SoundTag>> mTags;
    ProfileProgress* mProgress = nullptr;
};

}  // namespace tq
