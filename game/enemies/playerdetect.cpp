/*
 * Entering and staying in the zone share one path: the enemy turns to a living player and goes
 * into its attack state.
 */
#include "game/enemies/playerdetect.h"

#include "game/enemies/enemyMovement.h"
#include "game/player/health.h"
#include "platform/Physics.h"

namespace game {

QF_REGISTER(playerdetect)

void playerdetect::reflect(qf::TypeBuilder<playerdetect>& t) {
    QF_FIELDS(t, enemyMovement);
}

void playerdetect::detect(const qf::Contact& c) {
    if (!enemyMovement || enemyMovement->isDead() || enemyMovement->froze) return;
    qf::Object* p = playerIn(c);
    if (!p) return;
    if (auto* h = p->getComponent<health>(); h && h->dead) return;
    float px = p->position().x, zone = position().x;
    bool faceleft = enemyMovement->faceleft;
    // Zone at x 5, player at 7, enemy facing left: it flips. At equal x the facing stays.
    if ((px > zone && faceleft) || (px < zone && !faceleft)) enemyMovement->Flip();
    enemyMovement->state = stateType::attack;
}

}  // namespace game
