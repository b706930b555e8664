// Sound: audio sources on objects, the audio mixer with its exposed parameters, and the audio service.
// Sound plays in real time: a time scale of 0 does not stop it; losing the window's focus or a
// full-screen advert pauses all of it.
#pragma once
#include <string>

#include "platform/Component.h"

namespace qf {

template <class T>
class TypeBuilder;

// Plays one clip on its own channel. Every play is also recorded as a cue (the clip's name without its
// extension) for the state dump.
class AudioSource : public Component {
public:
    std::string clip;  // a file under content/audio/, e.g. "shoot.wav"
    float volume = 1;  // 0..1
    float pitch = 1;   // playback speed (the clip is resampled when it is loaded)
    bool loop = false;
    bool playOnAwake = false;  // plays each time it becomes active and enabled
    bool mute = false;
    std::string outputMixerGroup;  // a group of the audio mixer; empty plays unrouted, at its own volume

    // Starts the clip from the beginning (restarts it when it is playing).
    void play();
    void stop();
    // True from play() until the clip ends (never, when it loops) or stop(); a paused source still plays.
    bool isPlaying() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    static void reflect(TypeBuilder<AudioSource>& t);
};

// The mixer of content/audio/mixer.json: groups (each with a volume, under an optional parent group) and
// exposed float parameters that set a group's volume, in decibels or as a linear factor.
class AudioMixer {
public:
    virtual ~AudioMixer() = default;
    // False, and a warning once, when the mixer exposes no parameter of that name.
    virtual bool setFloat(const std::string& name, float value) = 0;
    virtual bool getFloat(const std::string& name, float& value) const = 0;
};

class AudioService {
public:
    virtual ~AudioService() = default;
    virtual AudioMixer& mixer() = 0;
    // Holds all sound while set (a full-screen advert sets it); losing the window's focus holds it too.
    virtual void setInterrupted(bool interrupted) = 0;
    virtual bool paused() const = 0;
    // False headless, or when no audio device could be opened: sources still keep time and record cues.
    virtual bool hasDevice() const = 0;

    // The sources' side of it.
    virtual void play(AudioSource& source) = 0;
    virtual void stop(AudioSource& source) = 0;
    virtual bool isPlaying(const AudioSource& source) const = 0;
    virtual void release(AudioSource& source) = 0;  // the source is going away
};

}  // namespace qf
