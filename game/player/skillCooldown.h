// The cooldown both skill buttons share: a float counter that climbs in steps of 0.1 seconds of game time
// (held while the game is paused) and empties the overlay as it goes; `count` becomes 1 at its end.
#pragma once
#include "platform/Handle.h"
#include "platform/Routine.h"

namespace qf {
class Image;
}

namespace game {

class mainMenu;

// The references are fields of the component that runs the routine, which outlives it.
qf::Routine skillCooldown(int sec, float& count, const qf::Ref<qf::Image>& image,
                          const qf::Ref<game::mainMenu>& menu);

}  // namespace game
