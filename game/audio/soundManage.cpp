/*
 * Switches sound and music between silence and full volume. The stored volumes are the only on/off
 * state: `checkVoloume` chooses both sprites from them, and a press reads its own, shows the
 * opposite sprite, stores the new volume and hands it to the audio manager. The other methods
 * forward cue requests to that manager, and are silent without one.
 */
#include "game/audio/soundManage.h"

#include "game/audio/audioManage.h"
#include "game/progress/prefKeys.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Registry.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(soundManage)

void soundManage::reflect(qf::TypeBuilder<soundManage>& t) {
    QF_FIELDS(t, nosound, sound, nomusic, music, soundImg, musicImg);
    QF_OP(t, checkVoloume);
    QF_OP(t, changeSound);
    QF_OP(t, changeMusic);
    QF_OP(t, clickSound);
    QF_OP(t, Play);
}

void soundManage::start() {
    audioManage = engine().findObjectOfType<game::audioManage>();
    checkVoloume();
}

void soundManage::checkVoloume() {
    qf::Prefs& prefs = engine().prefs();
    // Only a stored 0 looks off; a volume of 0.3 still gets the on sprite, matching the test in
    // `changeSound`.
    if (soundImg)
        soundImg->setSprite(prefs.getFloat(prefKeys::sound.key, prefKeys::sound.fallback) == 0 ? nosound
                                                                                               : sound);
    if (musicImg)
        musicImg->setSprite(prefs.getFloat(prefKeys::music.key, prefKeys::music.fallback) == 0 ? nomusic
                                                                                               : music);
}

void soundManage::changeSound() {
    qf::Prefs& prefs = engine().prefs();
    // Any volume but silence (a slider's 0.3, say) counts as on, and on is always full volume.
    bool on = prefs.getFloat(prefKeys::sound.key, prefKeys::sound.fallback) != 0;
    // Sprite and volume both follow from the state before the press. With 0.3 stored, `on` is
    // true, so `nosound` is shown and 0 stored; the next press shows `sound` and stores 1.
    if (soundImg) soundImg->setSprite(on ? nosound : sound);
    float next = on ? 0.0f : 1.0f;
    prefs.setFloat(prefKeys::sound.key, next);
    if (audioManage) audioManage->voloumChange(next);
}

void soundManage::changeMusic() {
    qf::Prefs& prefs = engine().prefs();
    // Read afresh at each press, so a volume stored by something else since the last one is
    // respected.
    bool on = prefs.getFloat(prefKeys::music.key, prefKeys::music.fallback) != 0;
    if (musicImg) musicImg->setSprite(on ? nomusic : music);
    float next = on ? 0.0f : 1.0f;
    prefs.setFloat(prefKeys::music.key, next);
    if (audioManage) audioManage->MusicVoioumChange(next);
}

void soundManage::clickSound() {
    if (audioManage) audioManage->clickSound();
}

void soundManage::Play(std::string s) {
    if (audioManage) audioManage->play(std::move(s));
}

}  // namespace game
