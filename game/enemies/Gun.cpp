/*
 * Turns an animation event into a shot by creating the bullet template at the muzzle, unrotated,
 * and letting the new bullet launch itself to the side the enemy faces.
 */
#include "game/enemies/Gun.h"

#include "game/audio/audioManage.h"
#include "game/enemies/Bullet.h"
#include "game/enemies/enemyMovement.h"
#include "platform/Engine.h"

namespace game {

QF_REGISTER(Gun)

void Gun::reflect(qf::TypeBuilder<Gun>& t) {
    QF_FIELDS(t, bullet, enemyMovement, shootPoint, audioManage);
    QF_OP(t, shoot);
}

void Gun::start() {
    audioManage = audioManage::Instance();
}

void Gun::shoot() {
    if (!bullet || !shootPoint) return;
    qf::Object& b = engine().instantiate(*bullet, shootPoint->position(), 0);
    // Without an `enemyMovement` the shot goes right.
    if (auto* shot = b.getComponent<Bullet>()) shot->shoot(enemyMovement && enemyMovement->faceleft);
    play(audioManage, "gun");
}

}  // namespace game
