// The audio service on SDL2_mixer: one channel per source, the mixer's group gains, and a pause while
// the window has no focus or an advert covers the game. Headless (or with no device) it opens nothing
// and keeps each source's playing time from its clip's length, so isPlaying and the cue log still work.
#pragma once
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/sdl/AudioClips.h"
#include "engine/sdl/AudioMixerGraph.h"
#include "platform/Audio.h"
#include "platform/Handle.h"

namespace qf {

class EngineCore;

class AudioSystem : public EngineSystem, public AudioService {
public:
    // Installs itself as the engine's audio. With `openDevice`, tries the audio device and runs silent
    // (with a warning) when there is none.
    AudioSystem(EngineCore& engine, bool openDevice);
    ~AudioSystem() override;

    // The device's format: 16-bit stereo at this rate.
    static constexpr int kDeviceRate = 44100;
    static constexpr int kDeviceChannels = 2;
    // Frames a device buffer: 11.6 ms, so a loosed arrow is heard as it leaves (and opening and closing
    // the device, which wait out a few buffers, stay short).
    static constexpr int kDeviceChunk = 512;
    // A fixed gain after every source's volume (and its mixer group): the clips are levelled with headroom
    // by tools/sfxgen.py, and this keeps the music, several shots and a hit at once below full scale.
    static constexpr float kMasterGain = 0.5f;
    // SDL_mixer's channel volume (0..128) for a source volume of 0..1, the master gain applied.
    static int channelVolume(float volume);

    void beginFrame(EngineCore& e) override;
    void endFrame(EngineCore& e) override;
    // Closing the device waits out its last buffers: that runs on a thread while the systems after this
    // one tear down, and the destructor joins it.
    void shuttingDown(EngineCore& e) override;

    AudioMixer& mixer() override { return mixer_; }
    AudioMixerGraph& mixerGraph() { return mixer_; }
    void setInterrupted(bool interrupted) override;
    bool paused() const override { return paused_; }
    bool hasDevice() const override { return device_; }

    void play(AudioSource& source) override;
    void stop(AudioSource& source) override;
    bool isPlaying(const AudioSource& source) const override;
    void release(AudioSource& source) override;

private:
    struct Voice {
        Ref<AudioSource> source;
        int channel = -1;
        bool music = false;  // on SDL_mixer's one streamed music track instead of a channel
        bool playing = false;
        bool loop = false;
        double length = 0;     // seconds of one pass at its pitch (no device)
        double remaining = 0;  // seconds left of this pass (no device)
        int appliedVolume = -1;
    };
    Voice* find(const AudioSource& s);
    const Voice* find(const AudioSource& s) const;
    void drop(uint32_t key);
    int takeChannel();
    int volumeOf(const AudioSource& s);
    float pitchOf(const AudioSource& s);
    bool clipPath(const AudioSource& s, std::string& path);
    void updatePause();
    // Plays an Ogg clip streamed from its file (long music, not decoded whole before it starts) when the
    // music track is free and the pitch is 1; false when it should go on a channel instead.
    bool playStreamed(Voice& v, const std::string& path, float pitch, int volume);
    bool ownsMusic(const Voice& v) const;
    void releaseAll();  // halts and frees every sound, the device still open
    void warnOnce(const std::string& key, const std::string& text);

    EngineCore& engine_;
    AudioMixerGraph mixer_;
    bool device_ = false;
    bool audioInit_ = false;  // SDL's audio is ours to quit (the device was opened), closed or not
    std::thread closing_;     // closes the device at shutdown
    bool interrupted_ = false;
    bool paused_ = false;
    std::unordered_map<uint32_t, Voice> voices_;  // by the source's handle slot
    std::vector<int> freeChannels_;
    int channelCount_ = 0;
    ChunkCache chunks_;
    std::unordered_map<std::string, Mix_Music*> music_;  // opened streams by path (null: cannot open)
    uint32_t musicOwner_ = 0;                            // the voice key playing on the music track
    bool musicBusy_ = false;
    std::unordered_map<std::string, double> lengths_;  // seconds at pitch 1; < 0 when unreadable
    std::set<std::string> warned_;
};

}  // namespace qf
