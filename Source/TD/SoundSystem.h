#pragma once
// The game's one gateway to the audio library: it opens the output, makes
// playable channels of sound samples, and streams one music file at a time,
// fading from one track to the next and looping or advancing a playlist when
// a track ends.
//
// Music state (current, next, the channel and its file) is touched only on
// the main thread: the library's end and slide notifications are queued by it
// and delivered through deliverSyncs, which the game calls once a frame.
//   silent -> playing (current = the track) -> fading (next = the track to
//   follow) -> playing the next one; an empty name stops at once.
// `current` always names what the channel plays: when the channel goes, so
// does the name, so a track whose file was missing can be asked for again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Singletone.h"
#include "Core/Base/Stream.h"
#include "Source/TD/AudioLayer.h"

class Sound;

// The sound-event interface the sound system implements; nothing raises it.
class SoundListener {
public:
    virtual ~SoundListener() = default;
};

class SoundSystem : public base::Singletone<SoundSystem>, public SoundListener {
public:
    static constexpr std::uint32_t kFadeMilliseconds = 1000;

    // Opens the default output at 44100 Hz through the layer chosen with
    // useAudioLayer (the library's by default); without a device every later
    // call fails inside the library and the game runs silent.
    SoundSystem();
    // Stops and frees the music; the library is left to the process exit.
    ~SoundSystem() override;

    // The layer that sound systems made from now on use; null: the library's.
    static void useAudioLayer(AudioLayer* layer);

    // Sounds hold samples of the resource manager, so it goes after us.
    std::vector<base::SingletoneBase*> GetDependencies() override;

    // A new channel of the sample folder + path (UTF-8; tried as it is, with
    // ".ogg", with ".wav"), owned by the caller; channel 0 when the sample
    // cannot be loaded (logged).
    Sound* createSound(const std::string& path);

    void setSoundVolume(float volume) { mSoundVolume = volume; }
    float getSoundVolume() const { return mSoundVolume; }
    // Applied to the playing track at once, except while it fades out: the
    // fade runs on and the next track starts at this volume.
    void setMusicVolume(float volume);
    float getMusicVolume() const { return mMusicVolume; }

    // Plays a music file (UTF-8 path); an empty path stops the music at once.
    // The track already playing goes on; a track that stopped starts again;
    // another track while one plays fades that one out over a second first;
    // asking for the fading track again cancels the fade.
    void playMusic(const std::string& path);
    std::string getNextMusic() const { return mNext; }
    const std::string& getCurrentMusic() const { return mCurrent; }
    // Music that follows the current track when it ends; empty = play once.
    void setPlaylist(std::vector<std::string> playlist) { mPlaylist = std::move(playlist); }
    const std::vector<std::string>& getPlaylist() const { return mPlaylist; }
    bool isFading() const { return mFadeSync != 0; }
    std::uint32_t getMusicChannel() const { return mMusicChannel; }

    // Pause and resume the whole output (window deactivation and activation).
    void pause();
    void resume();
    // Runs the library's pending notifications here; the game calls it once a frame.
    void deliverSyncs();

    // The notification the library calls when a track ends or a fade ends
    // (user = the sound system): the old track stops and the next one starts.
    static void onMusicSync(std::uint32_t sync, std::uint32_t channel, std::uint32_t data, void* user);
    // The file callbacks of a music stream, over the engine stream given as user data.
    static const AudioLayer::FileProcs kMusicFileProcs;

    AudioLayer* getAudioLayer() const { return mLayer; }

private:
    bool isChannelActive() const;
    void stopMusic();
    // Starts the fade-out of the playing track; false when the library refuses it.
    bool startFade();
    void cancelFade();
    void openMusic(const std::string& path);
    std::string followerOf(const std::string& path) const;
    void onSync(std::uint32_t sync, std::uint32_t channel);

    AudioLayer* mLayer;
    std::string mFolder;
    std::vector<std::string> mPlaylist;
    std::string mCurrent;
    std::string mNext;
    std::uint32_t mMusicChannel = 0;
    std::unique_ptr<base::Stream> mMusicStream;
    float mMusicVolume = 1.0f;
    float mSoundVolume = 1.0f;
    // The notifications of the playing track that still count; 0 for none.
    std::uint32_t mFadeSync = 0;
    std::uint32_t mEndSync = 0;
};
