/*
 * Takes the stick's horizontal deflection each frame, stores it in `move` and passes its size to
 * the animator; the fixed step then compares its sign with `faceleft` to decide on a turn.
 */
#include "game/archery/moveShow.h"

#include <cmath>

#include "platform/Animator.h"
#include "platform/Joystick.h"
#include "platform/Registry.h"

namespace game {

QF_REGISTER(moveShow)

void moveShow::reflect(qf::TypeBuilder<moveShow>& t) {
    QF_FIELDS(t, animator, joystick, move, faceleft);
    QF_OP(t, Flip);
}

void moveShow::update() {
    move = joystick ? joystick->Horizontal() : 0;
    if (!animator) return;
    float speed = std::fabs(move);
    // At exactly 0.5 neither test holds, so "sprint" keeps its last value.
    if (speed > 0.5f) animator->setBool(sprintParam_, true);
    if (speed < 0.5f) animator->setBool(sprintParam_, false);
    animator->setFloat(moveParam_, speed);
}

void moveShow::fixedUpdate() {
    if ((move < 0 && !faceleft) || (move > 0 && faceleft)) Flip();
}

void moveShow::Flip() {
    faceleft = !faceleft;
    qf::Vec3 s = object().localScale();
    s.x = -s.x;
    object().setLocalScale(s);
}

}  // namespace game
