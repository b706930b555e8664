/*
 * Passes a source's play, stop and release requests to the engine's audio service when there is
 * one, and logs a cue for each play of a named clip, audio or not.
 */
#include "platform/Audio.h"

#include "engine/core/EngineCore.h"
#include "platform/Registry.h"

namespace qf {

QF_REGISTER(AudioSource)

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    QF_FIELDS(t, clip, volume, pitch, loop, playOnAwake, mute, outputMixerGroup);
    QF_OP(t, play);
    QF_OP(t, stop);
}

void AudioSource::play() {
    if (clip.empty()) return;
    EngineCore& e = core(engine());
    size_t dot = clip.rfind('.');
    size_t slash = clip.rfind('/');
    // A dot counts as an extension only after the last slash: "v1.2/hit" keeps its name,
    // "sfx/hit.wav" is logged as "sfx/hit".
    bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    e.diagnostics().addCue(e.time().frameCount, hasExt ? clip.substr(0, dot) : clip);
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
