/*
 * Turns a text sheet into named sounds and plays them through SoundSystem. Load parses the sheet
 * and gives each tag with a file its own Sound; Play searches the tags in sheet order. Volumes are
 * read from the profile at each call, so a changed sound setting takes effect at the next Play.
 */
#include "Source/TD/SoundTags.h"

#include "Core/Base/ParseNumber.h"
#include "Core/Base/StringTokenizer.h"
#include "Core/Base/Trim.h"
#include "Core/File/FileFunctions.h"
#include "Core/Resource/ResourceManager.h"
#include "Source/TD/ProfileProgress.h"
#include "Source/TD/Sound.h"
#include "Source/TD/SoundSystem.h"

namespace tq {

// A line "hit; hit.ogg;0.8;2;x" gives name hit, file hit.ogg, volume 0.8 and group 2; the fifth
// field is never read. Fields missing at the end keep their defaults, so "hit;hit.ogg" has volume
// 0 and group 0.
std::vector<SoundSheetLine> ParseSoundSheet(const std::string& text) {
    std::vector<SoundSheetLine> out;
    base::StringTokenizer<char> lines(text, '\n', true);
    std::string line;
    while (lines.GetNext(&line)) {
        // A sheet saved with Windows line ends must name the same files.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        base::Trim(line);
        if (line.empty()) continue;
        base::StringTokenizer<char> fields(base::RemoveSpaces(line), ';', false);
        SoundSheetLine entry;
        std::string field;
        if (fields.GetNext(&entry.name) && !entry.name.empty() && entry.name.front() == '#') continue;
        fields.GetNext(&entry.file);
        if (fields.GetNext(&field)) entry.volume = base::ParseFloat(field);
        if (fields.GetNext(&field)) entry.group = base::ParseInt(field);
        out.push_back(std::move(entry));
    }
    return out;
}

SoundTags::SoundTags() = default;

SoundTags::~SoundTags() { clear(); }

std::vector<base::SingletoneBase*> SoundTags::GetDependencies() {
    return {SoundSystem::PeekInstance(), resource::ResourceManager::PeekInstance()};
}

bool SoundTags::Load(const base::WString& path) {
    // Destroying the old tags stops their channels, so sounds still playing are cut off by a
    // reload.
    clear();
    SoundSystem* system = SoundSystem::GetInstance();
    for (const SoundSheetLine& line : ParseSoundSheet(file::ReadTextFile(path))) {
        auto tag = std::make_unique<SoundTag>();
        tag->name = base::ToWide(base::ENCODING_UTF8, line.name);
        tag->file = base::ToWide(base::ENCODING_UTF8, line.file);
        tag->volume = line.volume;
        tag->group = line.group;
        // A tag without a file, or loaded without a sound system, is still stored, but has no
        // Sound and Play returns false for it.
        if (!line.file.empty() && system != nullptr)
            tag->sound.reset(system->createSound(kSoundFolder + line.file));
        mTags.push_back(std::move(tag));
    }
    return true;
}

bool SoundTags::Play(const base::WString& name) {
    for (const std::unique_ptr<SoundTag>& tag : mTags) {
        // Skipping tags without a file lets a later line of the same name answer. The first one
        // with a file settles the result, even when its sound cannot play.
        if (tag->name != name || tag->file.empty()) continue;
        if (tag->sound == nullptr) return false;
        SoundSystem* system = SoundSystem::GetInstance();
        const float volume = mProgress != nullptr ? mProgress->getSoundVolume()
                                                  : (system != nullptr ? system->getSoundVolume() : 1.0f);
        return tag->sound->play(volume);
    }
    return false;
}

void SoundTags::PlayMusic(const base::WString& path) {
    SoundSystem* system = SoundSystem::GetInstance();
    if (system == nullptr) return;
    const std::string entry = base::ToNarrow(base::ENCODING_UTF8, path);
    // In a list of one, the track is its own follower, which is what makes it loop. The list must
    // be set before playMusic, since openMusic asks for the end notification only when the list is
    // not empty.
    system->setPlaylist({entry});
    // The volume first, so that a new track never starts louder than the profile asks.
    system->setMusicVolume(mProgress != nullptr ? mProgress->getMusicVolume() : system->getMusicVolume());
    system->playMusic(entry);
}

void SoundTags::clear() { mTags.clear(); }

}  // namespace tq
