/*
 * Creates channels for sound samples and runs a single music stream over the audio layer.
 * playMusic keeps, restarts, fades out or replaces the current track, and openMusic sets up the
 * new one. End and fade notifications come back through onMusicSync to onSync, which stops the old
 * track and starts the one in mNext. A zero mMusicChannel means no track is loaded, and a nonzero
 * mFadeSync means a fade-out is under way; most music decisions rest on these two.
 */
#include "Source/TD/SoundSystem.h"

#include <algorithm>
#include <limits>

#include "Core/Base/Log.h"
#include "Core/File/FileFunctions.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceSound.h"
#include "Source/TD/Sound.h"

namespace {

// Read only while a SoundSystem is being constructed, so a layer chosen later does not reach an
// existing one.
AudioLayer* gChosenLayer = nullptr;

base::Stream* StreamOf(void* user) { return static_cast<base::Stream*>(user); }

// The sound system deletes the stream itself, after the library let go of it.
void MusicFileClose(void*) {}

std::uint64_t MusicFileLength(void* user) { return StreamOf(user)->GetSize(); }

std::uint32_t MusicFileRead(void* buffer, std::uint32_t length, void* user) {
    return StreamOf(user)->Read(buffer, length);
}

// Success means the stream is now at the offset asked for.
int MusicFileSeek(std::uint64_t offset, void* user) {
    // Tested at 64 bits, before the cast below: an offset of 0x100000005 would otherwise wrap to 5
    // and seek to the wrong place. An offset equal to the size is allowed.
    if (offset > StreamOf(user)->GetSize()) return 0;
    return StreamOf(user)->SeekTo(static_cast<std::uint32_t>(offset)) ? 1 : 0;
}

}  // namespace

const AudioLayer::FileProcs SoundSystem::kMusicFileProcs = {&MusicFileClose, &MusicFileLength, &MusicFileRead,
                                                            &MusicFileSeek};

void SoundSystem::useAudioLayer(AudioLayer* layer) { gChosenLayer = layer; }

SoundSystem::SoundSystem() : mLayer(gChosenLayer != nullptr ? gChosenLayer : GetLibraryAudioLayer()) {
    if (!mLayer->Init(-1, 44100)) ZM_LOG(u"No audio output: the game runs silent\n");
    mLayer->SetConfig(AudioLayer::kConfigIosMixAudio, 4);
}

SoundSystem::~SoundSystem() { stopMusic(); }

std::vector<base::SingletoneBase*> SoundSystem::GetDependencies() {
    return {resource::ResourceManager::GetInstance()};
}

Sound* SoundSystem::createSound(const std::string& path) {
    const base::WString name = base::ToWide(base::ENCODING_UTF8, mFolder + path);
    base::SharedRef<resource::ResourceSound> sample;
    if (resource::ResourceManager* resources = resource::ResourceManager::GetInstance())
        sample = resources->Get<resource::ResourceSound>(name);
    // A sample that fails to load is dropped here, which leads to channel 0 below. The caller
    // still gets a Sound object, one that refuses to play.
    if (sample.Get() != nullptr && !sample->IsLoaded() && sample->Load() != RESULT_OK) {
        ZM_LOG(u"The sound '%s' cannot be loaded\n", name);
        sample.Reset();
    }
    const std::uint32_t channel =
        sample.Get() != nullptr ? mLayer->SampleGetChannel(sample->GetSample(), true) : 0;
    return new Sound(mLayer, sample, channel);
}

void SoundSystem::setMusicVolume(float volume) {
    mMusicVolume = volume;
    // Setting the volume ends a slide: the fade-out would be cut short.
    if (mMusicChannel != 0 && mFadeSync == 0)
        mLayer->ChannelSetAttribute(mMusicChannel, AudioLayer::kAttribVolume, volume);
}

bool SoundSystem::isChannelActive() const {
    return mMusicChannel != 0 && mLayer->ChannelIsActive(mMusicChannel) != AudioLayer::kActiveStopped;
}

// The channel is freed before the stream is destroyed, because the library reads through a raw
// pointer to that stream. mNext is left as it is.
void SoundSystem::stopMusic() {
    if (mMusicChannel != 0) {
        mLayer->ChannelStop(mMusicChannel);
        mLayer->StreamFree(mMusicChannel);
    }
    mMusicStream.reset();
    mMusicChannel = 0;
    mFadeSync = 0;
    mEndSync = 0;
    mCurrent.clear();
}

bool SoundSystem::startFade() {
    if (!mLayer->ChannelSlideAttribute(mMusicChannel, AudioLayer::kAttribVolume, 0.0f, kFadeMilliseconds))
        return false;
    // Without this notification nothing would start the next track, so a failure here also counts
    // as no fade, and playMusic switches at once.
    mFadeSync = mLayer->ChannelSetSync(mMusicChannel, AudioLayer::kSyncSlide | AudioLayer::kSyncMixTime, 0,
                                       &SoundSystem::onMusicSync, this);
    return mFadeSync != 0;
}

void SoundSystem::cancelFade() {
    // The slide's own notification still arrives; it no longer counts.
    mFadeSync = 0;
    mNext = mPlaylist.empty() ? std::string() : followerOf(mCurrent);
    mLayer->ChannelSetAttribute(mMusicChannel, AudioLayer::kAttribVolume, mMusicVolume);
}

// Wraps around: in {a, b, c}, a gives b and c gives a; a path not in the list also gives a. The
// list must not be empty, since front() is taken. The search stops at the first match, so in {a,
// b, a, c} the second a leads back to b and c is never reached.
std::string SoundSystem::followerOf(const std::string& path) const {
    auto it = std::find(mPlaylist.begin(), mPlaylist.end(), path);
    if (it == mPlaylist.end() || it + 1 == mPlaylist.end()) return mPlaylist.front();
    return *(it + 1);
}

void SoundSystem::playMusic(const std::string& path) {
    if (!path.empty() && path == mCurrent && mMusicChannel != 0) {
        // Asked for again while fading out, the track is kept and returns to full music volume
        // instead of being reopened.
        if (mFadeSync != 0) {
            cancelFade();
        } else if (!isChannelActive()) {
            mLayer->ChannelPlay(mMusicChannel, true);
        }
        return;
    }
    if (mMusicChannel != 0) {
        if (!path.empty() && isChannelActive()) {
            // During a fade a newer request simply replaces the waiting one: if b and then c are
            // asked for while a fades, only c starts.
            mNext = path;
            if (mFadeSync != 0 || startFade()) return;
            // No fade to wait for: switch at once.
        }
        stopMusic();
    }
    if (path.empty()) {
        mCurrent.clear();
        return;
    }
    openMusic(path);
}

void SoundSystem::openMusic(const std::string& path) {
    const base::WString name = base::ToWide(base::ENCODING_UTF8, mFolder + path);
    file::OpenResult opened;
    std::unique_ptr<base::Stream> stream = file::OpenFileStream(name, &opened);
    if (opened == file::OPEN_NO_MANAGER || opened == file::OPEN_NOT_FOUND) {
        ZM_LOG(u"No music file '%s'\n", name);
        return;
    }
    if (stream == nullptr) {
        ZM_LOG(u"The music file '%s' cannot be opened\n", name);
        return;
    }
    const std::uint32_t channel =
        mLayer->StreamCreateFileUser(AudioLayer::kStreamFileBuffer, 0, kMusicFileProcs, stream.get());
    if (channel == 0) {
        ZM_LOG(u"The music file '%s' cannot be played\n", name);
        return;
    }
    // Moving the unique_ptr leaves the stream at the same address, which the library holds as its
    // user data. On the failed paths above, the local pointer deletes it.
    mMusicStream = std::move(stream);
    mMusicChannel = channel;
    // The volume before the start, so a muted track is never heard for an instant.
    mLayer->ChannelSetAttribute(channel, AudioLayer::kAttribVolume, mMusicVolume);
    mLayer->ChannelPlay(channel, true);
    // Only a playlist asks for the end notification; without one the track plays once and nothing
    // follows.
    if (!mPlaylist.empty()) {
        mEndSync = mLayer->ChannelSetSync(channel, AudioLayer::kSyncEnd, 0, &SoundSystem::onMusicSync, this);
        mNext = followerOf(path);
    }
    // Set only on success, so a failed open leaves the name empty after stopMusic.
    mCurrent = path;
}

void SoundSystem::pause() { mLayer->Pause(); }
void SoundSystem::resume() { mLayer->Start(); }
void SoundSystem::deliverSyncs() { mLayer->DeliverSyncs(); }

void SoundSystem::onMusicSync(std::uint32_t sync, std::uint32_t channel, std::uint32_t, void* user) {
    if (user != nullptr) static_cast<SoundSystem*>(user)->onSync(sync, channel);
}

void SoundSystem::onSync(std::uint32_t sync, std::uint32_t channel) {
    // A notification of a track already replaced, or of a cancelled fade.
    if (channel != mMusicChannel || mMusicChannel == 0) return;
    // Either notification may come first: a track that reaches its end during its fade-out also
    // hands over to mNext.
    if (sync != mFadeSync && sync != mEndSync) return;
    // This must be a copy: openMusic overwrites mNext before it stores its path argument in
    // mCurrent, so a reference to mNext would record the follower as the current track.
    const std::string next = mNext;
    // Stopping first clears mFadeSync and the channel. Otherwise, with the faded channel still
    // active, the second call would only queue the track again and return.
    playMusic(std::string());
    playMusic(next);
}
