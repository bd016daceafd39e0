// The one place of the game that calls the audio library directly.
#include "Platform/Bass/Bass.h"
#include "Source/TD/AudioLayer.h"

namespace {

// Forwards each AudioLayer call to the BASS library and keeps no state of its own. The library's
// BOOL results become bool by comparison with FALSE, and bool arguments become TRUE or FALSE.
// Channel, stream and sync handles pass through as plain 32-bit numbers, with 0 meaning that the
// library could not make one.
class BassAudioLayer : public AudioLayer {
public:
    bool Init(int device, std::uint32_t frequency) override {
        return BASS_Init(device, frequency, 0, nullptr, nullptr) != FALSE;
    }
    bool SetConfig(std::uint32_t option, std::uint32_t value) override {
        return BASS_SetConfig(option, value) != FALSE;
    }
    bool Pause() override { return BASS_Pause() != FALSE; }
    bool Start() override { return BASS_Start() != FALSE; }
    std::uint32_t SampleGetChannel(std::uint32_t sample, bool onlyNew) override {
        // With FALSE the library may take over a channel of the sample that is already playing
        // once its limit is reached.
        return BASS_SampleGetChannel(sample, onlyNew ? TRUE : FALSE);
    }
    std::uint32_t StreamCreateFileUser(std::uint32_t system, std::uint32_t flags, const FileProcs& procs,
                                       void* user) override {
        // The braces fill the library's struct by position, so the order close, length, read, seek
        // must stay. The user pointer comes back in each of these callbacks and must stay valid as
        // long as the stream.
        const BASS_FILEPROCS library{procs.close, procs.length, procs.read, procs.seek};
        return BASS_StreamCreateFileUser(system, flags, &library, user);
    }
    bool StreamFree(std::uint32_t stream) override { return BASS_StreamFree(stream) != FALSE; }
    bool ChannelPlay(std::uint32_t channel, bool restart) override {
        return BASS_ChannelPlay(channel, restart ? TRUE : FALSE) != FALSE;
    }
    bool ChannelStop(std::uint32_t channel) override { return BASS_ChannelStop(channel) != FALSE; }
    // The result is a state code, not a yes or no: 0 is stopped, while a paused or stalled channel
    // is also nonzero.
    std::uint32_t ChannelIsActive(std::uint32_t channel) override { return BASS_ChannelIsActive(channel); }
    bool ChannelSetAttribute(std::uint32_t channel, std::uint32_t attribute, float value) override {
        return BASS_ChannelSetAttribute(channel, attribute, value) != FALSE;
    }
    bool ChannelSlideAttribute(std::uint32_t channel, std::uint32_t attribute, float value,
                               std::uint32_t milliseconds) override {
        // Returns at once; the library moves the attribute in the background.
        return BASS_ChannelSlideAttribute(channel, attribute, value, milliseconds) != FALSE;
    }
    std::uint32_t ChannelSetSync(std::uint32_t channel, std::uint32_t type, std::uint64_t param,
                                 SyncProc* proc, void* user) override {
        return BASS_ChannelSetSync(channel, type, param, proc, user);
    }
    std::uint32_t DeliverSyncs() override { return BASS_DeliverSyncs(); }
};

}  // namespace

// The layer is made at the first call and shared by all callers, who must not delete it.
AudioLayer* GetLibraryAudioLayer() {
    // Never destroyed: the singletons that stop their channels at exit run after static destructors.
    static BassAudioLayer* layer = new BassAudioLayer;
    return layer;
}
