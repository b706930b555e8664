/*
 * Finds the manager's first "theme" cue and changes the clip in both the record and the live
 * source before playing; with no manager, clip or such cue it does nothing.
 */
#include "game/audio/musicTrack.h"

#include "game/audio/audioManage.h"
#include "platform/Audio.h"
#include "platform/Registry.h"

namespace game {

QF_REGISTER(musicTrack)

void musicTrack::reflect(qf::TypeBuilder<musicTrack>& t) {
    QF_FIELDS(t, clip);
}

void musicTrack::start() {
    audioManage* manager = audioManage::Instance();
    if (!manager || clip.empty()) return;
    for (sound& s : manager->sounds) {
        if (s.name != "theme") continue;
        if (s.clip == clip) return;
        s.clip = clip;
        if (s.source) {
            s.source->clip = clip;
            s.source->play();
        }
        return;
    }
}

}  // namespace game
