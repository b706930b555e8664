/*
 * The count restarts at zero with the scene. Counting and display are separate calls, so the label
 * shows a new kill once increseKills runs after PlayAnimation.
 */
#include "game/enemies/killEnemy.h"

#include <string>

#include "platform/Animator.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(killEnemy)

void killEnemy::reflect(qf::TypeBuilder<killEnemy>& t) {
    QF_FIELDS(t, txt, animator, killenemes);
    QF_OP(t, PlayAnimation);
    QF_OP(t, increseKills);
}

void killEnemy::start() {
    killenemes = 0;
}

void killEnemy::PlayAnimation() {
    if (animator) animator->setTrigger("killenemy");
    killenemes += 1;
}

void killEnemy::increseKills() {
    if (txt) txt->setText(std::to_string(killenemes));
}

}  // namespace game
