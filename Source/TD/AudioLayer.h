#pragma once
// The calls of the audio library that the sound system makes, with the
// library's meaning, so that tests can put a recording layer in its place.
// Handles are the library's (0 = none); a failed call answers false or 0.
#include <cstdint>

class AudioLayer {
public:
    // The library's constants the sound system passes.
    static constexpr std::uint32_t kAttribVolume = 2;
    static constexpr std::uint32_t kActiveStopped = 0;
    static constexpr std::uint32_t kSyncEnd = 2;
    static constexpr std::uint32_t kSyncSlide = 5;
    static constexpr std::uint32_t kSyncMixTime = 0x40000000;
    static constexpr std::uint32_t kStreamFileBuffer = 1;
    static constexpr std::uint32_t kConfigIosMixAudio = 34;

    // The user file callbacks of a stream, all given the user pointer.
    struct FileProcs {
        void (*close)(void* user);
        std::uint64_t (*length)(void* user);
        std::uint32_t (*read)(void* buffer, std::uint32_t length, void* user);
        int (*seek)(std::uint64_t offset, void* user);
    };
    using SyncProc = void(std::uint32_t sync, std::uint32_t channel, std::uint32_t data, void* user);

    AudioLayer() = default;
    AudioLayer(const AudioLayer&) = delete;
    AudioLayer& operator=(const AudioLayer&) = delete;
    virtual ~AudioLayer() = default;

    virtual bool Init(int device, std::uint32_t frequency) = 0;
    virtual bool SetConfig(std::uint32_t option, std::uint32_t value) = 0;
    virtual bool Pause() = 0;
    virtual bool Start() = 0;
    virtual std::uint32_t SampleGetChannel(std::uint32_t sample, bool onlyNew) = 0;
    // The file is read through the callbacks; close is the library's to call.
    virtual std::uint32_t StreamCreateFileUser(std::uint32_t system, std::uint32_t flags,
                                               const FileProcs& procs, void* user) = 0;
    virtual bool StreamFree(std::uint32_t stream) = 0;
    virtual bool ChannelPlay(std::uint32_t channel, bool restart) = 0;
    virtual bool ChannelStop(std::uint32_t channel) = 0;
    virtual std::uint32_t ChannelIsActive(std::uint32_t channel) = 0;
    virtual bool ChannelSetAttribute(std::uint32_t channel, std::uint32_t attribute, float value) = 0;
    virtual bool ChannelSlideAttribute(std::uint32_t channel, std::uint32_t attribute, float value,
                                       std::uint32_t milliseconds) = 0;
    virtual std::uint32_t ChannelSetSync(std::uint32_t channel, std::uint32_t type, std::uint64_t param,
                                         SyncProc* proc, void* user) = 0;
    // Calls the procs of the syncs that fired since the last call, on the
    // calling thread; how the music switch stays on the main thread.
    virtual std::uint32_t DeliverSyncs() = 0;
};

// The layer over the audio library itself.
AudioLayer* GetLibraryAudioLayer();
