/*
 * Raises the wave number on an update that finds the spawner's live count at zero or below, then
 * derives the archer's range and the spawner's count and spacing from that number.
 */
#include "game/levels/endless1.h"

#include "platform/Registry.h"

#include <algorithm>

#include "game/enemies/enemyScript.h"
#include "game/levels/SpondEnemyendless1.h"

namespace game {

QF_REGISTER(endless1)

void endless1::reflect(qf::TypeBuilder<endless1>& t) {
    QF_FIELDS(t, enemy, levelNum, rangeIncrese, spondEnemy, numOfenemyIncrese, numofenemy, enemyDistance,
              distanceDecrese);
}

// With the defaults, wave 4 gives a range of 8, 14 enemies and a spacing of 24.2. The floors of 0
// and 5 hold on high waves.
void endless1::tune() {
    float w = float(levelNum);
    if (enemy) enemy->range = std::max(0.0f, 10 - rangeIncrese * w);
    if (!spondEnemy) return;
    spondEnemy->numOfEnemy = numofenemy + levelNum * numOfenemyIncrese;
    spondEnemy->distance = std::max(5.0f, enemyDistance - distanceDecrese * w);
}

void endless1::update() {
    if (!spondEnemy || spondEnemy->liveEnemys > 0) return;
    ++levelNum;
    tune();
}

}  // namespace game
