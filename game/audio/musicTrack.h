// The music of a scene: the menu plays the theme, the levels a piece of their own. When the scene starts
// the audio manager's music cue, "theme", takes this clip; a new clip starts the music from its
// beginning, the clip already playing plays on. The music volume and its settings stay as they are,
// since the cue is still the one named "theme".
//
// Scene sets: `clip`, a file under content/audio/.
#pragma once
#include <string>

#include "platform/Component.h"

namespace game {

class musicTrack : public qf::Component {
public:
    std::string clip;

    void start() override;

    static void reflect(qf::TypeBuilder<musicTrack>& t);
};

}  // namespace game
