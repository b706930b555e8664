/*
 * Turns the stored level number into the difficulty of one generated level: the archer's range,
 * the number of enemies and their spacing. Next stores the following number and reloads the scene,
 * so start reads it afresh.
 */
#include "game/levels/level.h"

#include "platform/Registry.h"

#include <algorithm>
#include <string>

#include "game/enemies/enemyScript.h"
#include "game/levels/spondEnemy.h"
#include "game/progress/prefKeys.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(level)

void level::reflect(qf::TypeBuilder<level>& t) {
    QF_FIELDS(t, text, enemy, levelNum, rangeIncrese, spondEnemy, numOfenemyIncrese, numofenemy,
              enemyDistance, distanceDecrese);
    QF_OP(t, playNext);
}

void level::start() {
    int l = prefKeys::loadlevel.fallback;
    if (engine().hasPrefs())
        l = engine().prefs().getInt(prefKeys::loadlevel.key, prefKeys::loadlevel.fallback);
    levelNum = l;
    engine().app().targetFrameRate = 60;
    if (text) text->setText("LEVEL " + std::to_string(l));
    if (enemy) enemy->range = std::max(0.0f, 10 - rangeIncrese * float(l));
    if (!spondEnemy) return;
    spondEnemy->levelNum = l;
    // With the defaults, level 10 gives 20 enemies at a spacing of 23, and an archer range of 5.
    // These fields must be set before startenemy, which lays out its points from them.
    spondEnemy->numOfEnemy = numofenemy + l * numOfenemyIncrese;
    spondEnemy->distance = std::max(5.0f, enemyDistance - distanceDecrese * float(l));
    spondEnemy->startenemy();
}

void level::playNext() {
    // Stored before the reload, since start takes the level number from the preferences.
    if (engine().hasPrefs()) engine().prefs().setInt(prefKeys::loadlevel.key, levelNum + 1);
    engine().loadScene(engine().sceneIndex());
}

}  // namespace game
