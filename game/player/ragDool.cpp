/*
 * Moves its object onto the position of `pareent` when ActiveRagdoll is called, and leaves it in
 * place without one.
 */
#include "game/player/ragDool.h"

#include "platform/Registry.h"

namespace game {

QF_REGISTER(ragDool)

void ragDool::reflect(qf::TypeBuilder<ragDool>& t) {
    QF_FIELDS(t, pareent);
    QF_OP(t, ActiveRagdoll);
}

void ragDool::ActiveRagdoll(float /*right*/, float /*left*/) {
    if (!pareent) return;
    object().setPosition(pareent->position());
}

}  // namespace game
