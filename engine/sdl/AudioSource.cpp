#include "platform/Audio.h"

#include "platform/Engine.h"
#include "platform/Registry.h"

namespace qf {

QF_REGISTER(AudioSource)

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("outputMixerGroup", &AudioSource::outputMixerGroup)
        .op("play", &AudioSource::play)
        .op("stop", &AudioSource::stop);
}

void AudioSource::play() {
    if (clip.empty()) return;
    Engine& e = engine();
    size_t dot = clip.rfind('.');
    size_t slash = clip.rfind('/');
    bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    e.diagnostics().cues.push_back({e.time().frameCount, hasExt ? clip.substr(0, dot) : clip});
    if (e.hasAudio()) e.audio().play(*this);
}

void AudioSource::stop() {
    if (engine().hasAudio()) engine().audio().stop(*this);
}

bool AudioSource::isPlaying() const {
    return engine().hasAudio() && engine().audio().isPlaying(*this);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    if (engine().hasAudio()) engine().audio().release(*this);
}

}  // namespace qf
