/*
 * Keeps one manager alive across scenes and plays its cues by name. `awake` claims the instance
 * pointer and gives each cue an audio source; `start` then applies the saved volumes and begins
 * the theme. Later calls look a cue up in the list and act on its source, doing nothing if either
 * is absent. The JSON form of a cue is defined here too.
 */
#include "game/audio/audioManage.h"

#include "game/progress/prefKeys.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Registry.h"

namespace qf {

// A cue in content: {"name": "hit", "clip": "hit.wav", "volume": 1, "pitch": 1, "loop": false}.
template <>
struct Codec<game::sound> {
    static Json save(const game::sound& s, DumpContext& ctx) {
        Json j = Json::object();
        j["name"] = s.name;
        j["clip"] = s.clip;
        j["volume"] = floatToJson(s.volume);
        j["pitch"] = floatToJson(s.pitch);
        j["loop"] = s.loop;
        j["source"] = Codec<Ref<AudioSource>>::save(s.source, ctx);
        return j;
    }
    static void load(game::sound& s, const Json& j, LoadContext& ctx) {
        if (!j.is_object()) throw ValueError("expected a cue {\"name\", \"clip\", ...}, got " + j.dump());
        for (auto& [key, value] : j.items()) {
            try {
                if (key == "name")
                    Codec<std::string>::load(s.name, value, ctx);
                else if (key == "clip")
                    Codec<std::string>::load(s.clip, value, ctx);
                else if (key == "volume")
                    Codec<float>::load(s.volume, value, ctx);
                else if (key == "pitch")
                    Codec<float>::load(s.pitch, value, ctx);
                else if (key == "loop")
                    Codec<bool>::load(s.loop, value, ctx);
                else
                    throw ValueError("unknown key (a cue has name, clip, volume, pitch, loop)");
            } catch (const ValueError& e) {
                // Puts the key in front of the message. The unknown-key error thrown above passes
                // through here as well, which is how it comes to name the key.
                throw ValueError("\"" + key + "\": " + e.what());
            }
        }
        // Checked after the loop because keys may come in any order, and the name before the clip
        // because the clip's message quotes it.
        if (s.name.empty()) throw ValueError("a cue needs a \"name\"");
        if (s.clip.empty()) throw ValueError("cue \"" + s.name + "\" needs a \"clip\"");
    }
    static void remap(game::sound& s, const Remap& map) { Codec<Ref<AudioSource>>::remap(s.source, map); }
    static bool gone(const game::sound& s) { return s.source.isGone(); }
};

}  // namespace qf

namespace game {

QF_REGISTER(audioManage)

void audioManage::reflect(qf::TypeBuilder<audioManage>& t) {
    QF_FIELDS(t, sounds);
    QF_OP(t, play);
    QF_OP(t, stop);
    QF_OP(t, clickSound);
    QF_OP(t, voloumChange);
    QF_OP(t, MusicVoioumChange);
}

// The first of several cues with one name wins. The pointer leads into the `sounds` vector, so it
// must not be kept past a change to that list.
sound* audioManage::find(const std::string& name) {
    for (sound& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

void audioManage::play(std::string name) {
    sound* s = find(name);
    if (s && s->source) s->source->play();
}

void audioManage::stop(std::string name) {
    sound* s = find(name);
    if (s && s->source) s->source->stop();
}

void audioManage::clickSound() {
    play("click");
}

void audioManage::voloumChange(float voloum) {
    for (sound& s : sounds) {
        if (s.name == "theme") continue;
        engine().log().info(qf::floatText(voloum));
        // The record and the live source are set together, so the cue's stored volume stays equal
        // to what is heard.
        s.volume = voloum;
        if (s.source) s.source->volume = voloum;
    }
}

void audioManage::MusicVoioumChange(float voloum) {
    sound* s = find("theme");
    if (!s) return;
    engine().log().info(qf::floatText(voloum));
    s->volume = voloum;
    if (s->source) s->source->volume = voloum;
}

void audioManage::awake() {
    // A registered manager that is already removed does not block a newcomer, which takes over
    // below. A real duplicate returns before it makes sources.
    if (instance && instance != this && !instance->object().isRemoved()) {
        engine().destroy(object());
        return;
    }
    instance = this;
    engine().dontDestroyOnLoad(object());
    for (sound& s : sounds) {
        // One source per cue lets cues sound at the same time and keep their own clip, volume and
        // pitch.
        auto& source = object().addComponent<qf::AudioSource>();
        source.clip = s.clip;
        source.volume = s.volume;
        source.pitch = s.pitch;
        source.loop = s.loop;
        s.source = source;
    }
}

void audioManage::start() {
    // A copy that removed itself at creation does nothing more.
    if (instance != this) return;
    qf::Prefs& prefs = engine().prefs();
    // Needs the sources made in `awake`. The saved volumes replace those from content, and they
    // are set before the theme plays so that it does not begin at the content's volume.
    voloumChange(prefs.getFloat(prefKeys::sound.key, prefKeys::sound.fallback));
    MusicVoioumChange(prefs.getFloat(prefKeys::music.key, prefKeys::music.fallback));
    play("theme");
}

void audioManage::onDestroy() {
    // A duplicate going away must leave the surviving manager registered, hence the comparison.
    if (instance == this) instance = nullptr;
}

}  // namespace game
