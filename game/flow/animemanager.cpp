/*
 * Lets a button fire an animator trigger; with no animator set, the call does nothing.
 */
#include "game/flow/animemanager.h"

#include "platform/Animator.h"

namespace game {

QF_REGISTER(animemanager)

void animemanager::reflect(qf::TypeBuilder<animemanager>& t) {
    QF_FIELDS(t, animator);
    QF_OP(t, nextLevel);
}

void animemanager::nextLevel() {
    if (animator) animator->setTrigger("nextlevel");
}

}  // namespace game
