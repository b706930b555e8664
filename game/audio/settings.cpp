/*
 * Links two volume sliders to the saved preferences and the audio manager. `start` shows the
 * stored values, and each handler takes a slider's new one. The handlers write the preference
 * before passing the value on, so the choice is stored even when no audio manager was found.
 */
#include "game/audio/settings.h"

#include "game/audio/audioManage.h"
#include "game/progress/prefKeys.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Registry.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(settings)

void settings::reflect(qf::TypeBuilder<settings>& t) {
    QF_FIELDS(t, music, sound);
    QF_OP(t, voloumChange);
    QF_OP(t, MusicVoioumChange);
}

void settings::start() {
    audioManage = engine().findObjectOfType<game::audioManage>();
    qf::Prefs& prefs = engine().prefs();
    // Showing the saved value is not a change: the sliders' bindings would only store it again.
    if (music) music->setValueWithoutNotify(prefs.getFloat(prefKeys::music.key, prefKeys::music.fallback));
    // Reads the same key and fallback as `audioManage::start`, so slider and cues begin from one
    // value.
    if (sound) sound->setValueWithoutNotify(prefs.getFloat(prefKeys::sound.key, prefKeys::sound.fallback));
}

void settings::voloumChange(float voloum) {
    engine().prefs().setFloat(prefKeys::sound.key, voloum);
    if (audioManage) audioManage->voloumChange(voloum);
}

void settings::MusicVoioumChange(float voloum) {
    engine().prefs().setFloat(prefKeys::music.key, voloum);
    if (audioManage) audioManage->MusicVoioumChange(voloum);
}

}  // namespace game
