/*
 * A polling routine compares the player's and the enemy's x positions and switches the enemy only
 * when the gap crosses `distance`, with `enable` holding the last switch made.
 */
#include "game/enemies/disable.h"

#include <cmath>

#include "game/enemies/arrowEfect.h"
#include "game/player/playerManeger.h"
#include "platform/Engine.h"

namespace game {

QF_REGISTER(disable)

void disable::reflect(qf::TypeBuilder<disable>& t) {
    QF_FIELDS(t, enemy, player, playerManeger, enable, distance, arrowEfect);
}

void disable::start() {
    if (!playerManeger) playerManeger = engine().findObjectOfType<game::playerManeger>();
    startRoutine(disableEnemy());
}

void disable::resetEffects() {
    if (arrowEfect) arrowEfect->setNormal();
}

qf::Routine disable::disableEnemy() {
    while (enemy) {
        // With no player held, a pass looks one up and resets the effects; the distance is first
        // judged on a later pass.
        if (!player) {
            player = currentPlayer(playerManeger);
            resetEffects();
        } else {
            float d = std::fabs(player->position().x - enemy->position().x);
            if (d <= distance && !enable) {
                enable = true;
                enemy->setActive(true);
            } else if (d > distance && enable) {
                // With the default distance, a gap of exactly 30 keeps the enemy on.
                resetEffects();
                enable = false;
                enemy->setActive(false);
            }
        }
        co_await qf::seconds(kInterval);
    }
}

}  // namespace game
