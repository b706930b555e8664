/*
 * Follows parantObj every update and turns whenever the bearer's facing differs from its own. Once
 * parantObj is gone it gets a rigidbody, and physics moves it from then on.
 */
#include "game/enemies/enemyshild.h"

#include "game/enemies/enemyMovement.h"
#include "platform/Physics.h"

namespace game {

QF_REGISTER(enemyshild)

void enemyshild::reflect(qf::TypeBuilder<enemyshild>& t) {
    QF_FIELDS(t, parantObj, enemyMovement, faceleft, set);
    QF_OP(t, Flip);
}

void enemyshild::update() {
    if (parantObj) {
        setPosition(parantObj->position());
        if (enemyMovement && faceleft != enemyMovement->faceleft) Flip();
        return;
    }
    if (parantObj.isGone() && !set) {
        // The bearer was removed: the shield falls and lies where it lands.
        auto& body = object().addComponent<qf::Rigidbody>();
        body.setMass(kMass);
        body.setFreezeRotation(true);
        // Without this flag each later update would add another rigidbody.
        set = true;
    }
}

void enemyshild::Flip() {
    flip(object(), faceleft);
}

}  // namespace game
