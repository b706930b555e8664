/*
 * Keeps a Voice for each source that has played, keyed by its handle slot, and drives it through
 * SDL_mixer or, without a device, by counting down its clip's length in frame time. play offers
 * the clip to the single music track first and falls back to a channel with a decoded chunk.
 * beginFrame follows pause changes, runs the silent clocks and drops voices whose source is gone;
 * endFrame pushes changed volumes. device_ selects the branch, and shuttingDown clears it before
 * closing, so later calls stay off the mixer.
 */
#include "engine/sdl/AudioSystem.h"

#include <SDL.h>

#include <cmath>
#include <system_error>

#include "engine/core/EngineCore.h"

namespace qf {

namespace {
constexpr int kFirstChannels = 64;
}

AudioSystem::AudioSystem(EngineCore& engine, bool openDevice) : engine_(engine), mixer_(&engine.log()) {
    if (std::string err = mixer_.load(engine.contentDir()); !err.empty()) engine.log().engineError(err);
    if (openDevice) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            engine.log().engineWarning(std::string("no audio (") + SDL_GetError() +
                                       "); the game runs silent");
        } else if (Mix_OpenAudioDevice(kDeviceRate, AUDIO_S16SYS, kDeviceChannels, kDeviceChunk, nullptr,
                                       0) != 0) {
            engine.log().engineWarning(std::string("cannot open the audio device (") + Mix_GetError() +
                                       "); the game runs silent");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            device_ = true;
            audioInit_ = true;
            channelCount_ = Mix_AllocateChannels(kFirstChannels);
            // Pushed from high to low, so takeChannel, which pops from the back, hands out channel
            // 0 first.
            for (int c = channelCount_ - 1; c >= 0; --c) freeChannels_.push_back(c);
        }
    }
    engine.setAudio(this);
}

AudioSystem::~AudioSystem() {
    if (device_) {
        releaseAll();
        Mix_CloseAudio();
    }
    // The closing thread may still be inside Mix_CloseAudio, so it is joined before SDL's audio is
    // quit. A joinable thread must not be destroyed either: that ends the program.
    if (closing_.joinable()) closing_.join();
    if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    engine_.setAudio(nullptr);
}

void AudioSystem::releaseAll() {
    // Everything is halted before it is freed, since ChunkCache::clear requires that no channel
    // plays a chunk. The free channel list and musicBusy_ are not reset, so this suits only the
    // moment before the device closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, m] : music_)
        if (m) Mix_FreeMusic(m);
    music_.clear();
    chunks_.clear();
    voices_.clear();
}

void AudioSystem::shuttingDown(EngineCore&) {
    if (!device_) return;
    releaseAll();
    device_ = false;  // nothing reaches the device from here on
    try {
        closing_ = std::thread([] { Mix_CloseAudio(); });
    } catch (const std::system_error&) {
        Mix_CloseAudio();  // no thread to be had: wait here
    }
}

int AudioSystem::channelVolume(float volume) {
    float v = std::isfinite(volume) ? clamp(volume, 0.f, 1.f) : 0.f;
    // Full volume gives 1 * 0.5 * 128 = 64, and half volume gives 32.
    return int(std::lround(v * kMasterGain * MIX_MAX_VOLUME));
}

void AudioSystem::warnOnce(const std::string& key, const std::string& text) {
    if (warned_.insert(key).second) engine_.log().engineWarning(text);
}

AudioSystem::Voice* AudioSystem::find(const AudioSource& s) {
    auto it = voices_.find(s.handle().index);
    // A slot can be reused by a later source, so the whole handle must match and not just its
    // index.
    if (it == voices_.end() || !(it->second.source.handle() == s.handle())) return nullptr;
    return &it->second;
}
const AudioSystem::Voice* AudioSystem::find(const AudioSource& s) const {
    return const_cast<AudioSystem*>(this)->find(s);
}

void AudioSystem::drop(uint32_t key) {
    auto it = voices_.find(key);
    if (it == voices_.end()) return;
    // The channel goes back to the free list before the voice is erased, as the voice holds the
    // only record of it.
    if (device_ && it->second.channel >= 0) {
        Mix_HaltChannel(it->second.channel);
        freeChannels_.push_back(it->second.channel);
    }
    if (ownsMusic(it->second)) {
        Mix_HaltMusic();
        musicBusy_ = false;
    }
    voices_.erase(it);
}

int AudioSystem::takeChannel() {
    if (freeChannels_.empty()) {
        // Doubles the pool, from 64 to 128 for example. If the mixer grants no more than before,
        // the loop adds nothing and the caller gets -1.
        int more = std::max(kFirstChannels, channelCount_ * 2);
        int got = Mix_AllocateChannels(more);
        for (int c = got - 1; c >= channelCount_; --c) freeChannels_.push_back(c);
        channelCount_ = got;
        if (freeChannels_.empty()) return -1;
    }
    int c = freeChannels_.back();
    freeChannels_.pop_back();
    return c;
}

bool AudioSystem::clipPath(const AudioSource& s, std::string& path) {
    const std::string& c = s.clip;
    // Keeps clips below audio/. The ".." test looks at the whole text, so a name such as
    // "a..b.wav" is refused too.
    if (c.empty() || c.find("..") != std::string::npos || c.front() == '/' ||
        c.find('\\') != std::string::npos) {
        warnOnce("path:" + c, "audio source on " + engine_.pathOf(s.object()) + ": clip \"" + c +
                                  "\" is not a file name under audio/");
        return false;
    }
    path = engine_.contentDir() + "/audio/" + c;
    return true;
}

float AudioSystem::pitchOf(const AudioSource& s) {
    if (!std::isfinite(s.pitch) || s.pitch <= 0) {
        warnOnce("pitch:" + engine_.pathOf(s.object()), "audio source on " + engine_.pathOf(s.object()) +
                                                            ": pitch " + std::to_string(s.pitch) +
                                                            " is not above 0; playing at pitch 1");
        return 1;
    }
    return clamp(s.pitch, 0.05f, 8.f);
}

int AudioSystem::volumeOf(const AudioSource& s) {
    if (s.mute) return 0;
    // The source's volume is limited before the group gain, which may exceed 1. A volume of 0.8 in
    // a group at gain 2 makes 1.6, and channelVolume limits that to 1.
    float v = clamp(std::isfinite(s.volume) ? s.volume : 0.f, 0.f, 1.f);
    if (!s.outputMixerGroup.empty()) {
        if (mixer_.hasGroup(s.outputMixerGroup))
            v *= mixer_.gain(s.outputMixerGroup);
        else
            warnOnce("group:" + s.outputMixerGroup, "audio source on " + engine_.pathOf(s.object()) +
                                                        ": no mixer group \"" + s.outputMixerGroup +
                                                        "\"; it plays unrouted");
    }
    return channelVolume(v);
}

bool AudioSystem::ownsMusic(const Voice& v) const {
    // A voice's music flag can outlast its hold on the track, because another source may take the
    // track once it has finished. musicOwner_ settles who has it now.
    return device_ && v.music && musicBusy_ && musicOwner_ == v.source.handle().index;
}

bool AudioSystem::playStreamed(Voice& v, const std::string& path, float pitch, int volume) {
    bool ogg = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    if (!ogg || pitch != 1.0f) return false;
    uint32_t key = v.source.handle().index;
    // musicBusy_ stays set when a track runs out by itself, so the mixer is asked whether it is
    // still playing.
    if (musicBusy_ && musicOwner_ != key && Mix_PlayingMusic()) return false;
    auto it = music_.find(path);
    // A failed load is stored as null, so the file is not opened again on each play.
    if (it == music_.end()) it = music_.emplace(path, Mix_LoadMUS(path.c_str())).first;
    if (!it->second) return false;  // the channel path loads it and names what is wrong
    // A source moving from a channel to the stream gives its channel back.
    if (v.channel >= 0) {
        Mix_HaltChannel(v.channel);
        freeChannels_.push_back(v.channel);
        v.channel = -1;
    }
    v.appliedVolume = volume;
    Mix_VolumeMusic(volume);
    // Mix_PlayMusic counts plays, so 1 means once; Mix_PlayChannel counts repeats, so there 0
    // means once.
    if (Mix_PlayMusic(it->second, v.loop ? -1 : 1) < 0) return false;
    if (paused_) Mix_PauseMusic();
    v.music = true;
    musicBusy_ = true;
    musicOwner_ = key;
    v.playing = true;
    return true;
}

void AudioSystem::play(AudioSource& s) {
    std::string path;
    if (!clipPath(s, path)) return;
    uint32_t key = s.handle().index;
    auto it = voices_.find(key);
    if (it != voices_.end() && !(it->second.source.handle() == s.handle())) {
        drop(key);  // a source that went without a word left its slot to this one
        it = voices_.end();
    }
    Voice& v = it != voices_.end() ? it->second : voices_[key];
    v.source = &s;
    v.loop = s.loop;
    float pitch = pitchOf(s);
    int volume = volumeOf(s);  // also reports a group the mixer lacks, with or without a device
    if (device_) {
        if (playStreamed(v, path, pitch, volume)) return;
        // The source may still be streaming from an earlier play, for instance before its pitch
        // changed. That stream is stopped so the source isn't heard twice.
        if (ownsMusic(v)) {
            Mix_HaltMusic();
            musicBusy_ = false;
        }
        v.music = false;
        std::string err;
        Mix_Chunk* chunk = chunks_.get(path, pitch, err);
        if (!err.empty())
            warnOnce("clip:" + s.clip + std::to_string(pitch),
                     "audio/" + s.clip + ": cannot load (" + err + ")");
        if (!chunk) {
            v.playing = false;
            return;
        }
        // A voice keeps its channel between plays, so replaying a source cuts off its previous
        // sound.
        if (v.channel < 0) v.channel = takeChannel();
        if (v.channel < 0) {
            warnOnce("channels", "no free audio channel; a sound is dropped");
            return;
        }
        v.appliedVolume = volume;
        Mix_Volume(v.channel, v.appliedVolume);
        if (Mix_PlayChannel(v.channel, chunk, s.loop ? -1 : 0) < 0) {
            warnOnce("play:" + s.clip,
                     "audio/" + s.clip + ": cannot play (" + std::string(Mix_GetError()) + ")");
            v.playing = false;
            return;
        }
        // A sound started during a pause has to be held as well, since updatePause acts only when
        // the state changes.
        if (paused_) Mix_Pause(v.channel);
        v.playing = true;
        return;
    }
    // No device: keep time from the clip's length.
    auto len = lengths_.find(s.clip);
    if (len == lengths_.end()) {
        double seconds = -1;
        std::string err;
        // Failure is stored as -1, so an unreadable clip is read and reported once.
        if (!readClipLength(path, seconds, err)) seconds = -1;
        if (!err.empty()) warnOnce("clip:" + s.clip, "audio/" + s.clip + ": " + err);
        len = lengths_.emplace(s.clip, seconds).first;
    }
    // A 3 s clip at pitch 2 lasts 1.5 s. An unreadable clip gets length 0 and does not count as
    // playing.
    v.length = len->second > 0 ? len->second / double(pitch) : 0;
    v.remaining = v.length;
    v.playing = v.length > 0;
}

void AudioSystem::stop(AudioSource& s) {
    Voice* v = find(s);
    if (!v) return;
    v->playing = false;
    // The channel stays with the voice for the next play; drop is what returns it.
    if (device_ && v->channel >= 0) Mix_HaltChannel(v->channel);
    if (ownsMusic(*v)) Mix_HaltMusic();
}

bool AudioSystem::isPlaying(const AudioSource& s) const {
    const Voice* v = find(s);
    if (!v || !v->playing) return false;
    // With a device, playing stays true after a sound has run out, so the mixer has the final
    // word.
    if (v->music) return ownsMusic(*v) && Mix_PlayingMusic() != 0;
    if (device_) return v->channel >= 0 && Mix_Playing(v->channel) != 0;
    return true;
}

void AudioSystem::release(AudioSource& s) {
    // find compares the full handle, so a late release cannot drop the voice of a newer source in
    // the same slot.
    if (find(s)) drop(s.handle().index);
}

void AudioSystem::setInterrupted(bool interrupted) {
    interrupted_ = interrupted;
    updatePause();
}

void AudioSystem::updatePause() {
    bool want = interrupted_ || !engine_.focused();
    if (want == paused_) return;
    paused_ = want;
    if (device_) {
        if (paused_) {
            Mix_Pause(-1);
            Mix_PauseMusic();
        } else {
            Mix_Resume(-1);
            Mix_ResumeMusic();
        }
    }
}

void AudioSystem::beginFrame(EngineCore& e) {
    updatePause();
    // One walk over the voices: a voice whose source is gone is dropped after it, and dropping one
    // touches no other voice's clock.
    std::vector<uint32_t> gone;
    // With a device the mixer keeps the time, so only silent voices count down here, and they
    // stand still during a pause.
    bool advance = !device_ && !paused_;
    double step = e.time().unscaledDeltaTime;
    for (auto& [key, v] : voices_) {
        if (!v.source) {
            gone.push_back(key);
            continue;
        }
        if (!advance || !v.playing) continue;
        v.remaining -= step;
        if (v.remaining > 1e-9) continue;
        // Carries the overshoot into the next pass. With a length of 2 s, 0.3 s left and a step of
        // 0.5 s, -0.2 becomes 1.8. fmod also covers a step longer than several passes.
        if (v.loop && v.length > 0)
            v.remaining = std::fmod(v.remaining, v.length) + v.length;
        else
            v.playing = false;
    }
    for (uint32_t key : gone) drop(key);
}

void AudioSystem::endFrame(EngineCore&) {
    if (!device_) return;
    // Volumes, mutes and the mixer's parameters may have changed since the sources started.
    for (auto& [key, v] : voices_) {
        bool music = ownsMusic(v);
        if (!v.playing || (v.channel < 0 && !music)) continue;
        AudioSource* s = v.source.get();
        if (!s) continue;
        int vol = volumeOf(*s);
        // The mixer is called only when the computed volume differs from the last one sent.
        if (vol != v.appliedVolume) {
            if (music)
                Mix_VolumeMusic(vol);
            else
                Mix_Volume(v.channel, vol);
            v.appliedVolume = vol;
        }
    }
}

}  // namespace qf
