#include "game/levels/star.h"

#include "game/flow/endMenu.h"
#include "game/levels/contactParty.h"
#include "platform/Engine.h"

namespace game {

QF_REGISTER(star)

void star::reflect(qf::TypeBuilder<star>& t) {
    QF_FIELDS(t, endMenu, iscolect);
}

void star::start() {
    if (!endMenu) endMenu = engine().findObjectOfType<game::endMenu>();
}

void star::onTriggerEnter(const qf::Contact& c) {
    // Two colliders of the player can touch in the same step: the flag counts the star once.
    if (iscolect || !touchedByLiving(c, "Player")) return;
    iscolect = true;
    if (endMenu) endMenu->addStars(1);
    object().setActive(false);
}

}  // namespace game
