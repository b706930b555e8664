/*
 * Forwards health values to the bound slider and ignores them while none is bound.
 */
#include "game/enemies/enemyHealthBar.h"

#include "platform/UI.h"

namespace game {

QF_REGISTER(enemyHealthBar)

void enemyHealthBar::reflect(qf::TypeBuilder<enemyHealthBar>& t) {
    QF_FIELDS(t, slider);
    QF_OP(t, setMaxHealth);
    QF_OP(t, setHealth);
}

// Starts the bar full: 80 sets both maximum and level to 80.
void enemyHealthBar::setMaxHealth(float health) {
    if (!slider) return;
    slider->setMaxValue(health);
    slider->setValue(health);
}

void enemyHealthBar::setHealth(float health) {
    if (slider) slider->setValue(health);
}

}  // namespace game
