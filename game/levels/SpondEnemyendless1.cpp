/*
 * Places enemies ahead of the player, at most one per update, and raises the difficulty in waves.
 * pos marks the last place used and index counts the places; once index passes the wave's limit,
 * waveStep() derives the new spacing and the archers' settings.
 */
#include "game/levels/SpondEnemyendless1.h"

#include "game/levels/spawnerFields.h"

#include <algorithm>

#include "game/enemies/enemyHealth.h"
#include "game/enemies/enemyScript.h"
#include "platform/Engine.h"

namespace game {

QF_REGISTER(SpondEnemyendless1)

void SpondEnemyendless1::claim(enemyHealth& copy) {
    copy.endless1 = this;
}

void SpondEnemyendless1::reflect(qf::TypeBuilder<SpondEnemyendless1>& t) {
    QF_SPAWNER_FIELDS(t);
    QF_FIELDS(t, playerPosition, enemyscript, levelNum, rangeIncrese, numOfenemyIncrese, enemyDistance,
              distanceDecrese, frequenceDecrese, pos);
}

void SpondEnemyendless1::start() {
    enemys.clear();
    qf::Object* ply = livePlayer();
    playerPosition = ply ? ply->position() : position();
    // The first enemy stands one distance ahead of the player's start. With a spacing of 25 and
    // the player at 0, the place at 25 is filled and the one at 50 waits until the player moves
    // on.
    pos = playerPosition.x;
}

void SpondEnemyendless1::update() {
    if (qf::Object* ply = livePlayer()) {
        // Signed: a place the player has already run past is filled at once.
        if (pos + distance - ply->position().x < kSpawnAhead) {
            float y = playerPosition.y + float(engine().random().range(0, 11));
            if (qf::Object* copy = spawn({pos + distance, y, 0}, float(heathAmount + levelNum * 5)))
                enemys.push_back(copy);
            // Place and count advance even when spawn() returned nothing, so a failed place is not
            // tried again.
            ++index;
            pos += distance;
        }
    }
    // With numOfEnemy 10 and a step of 2, wave 1 ends once index passes 12 and wave 2 once it
    // passes 14.
    if (index > numOfEnemy + levelNum * numOfenemyIncrese) waveStep();
    clearHolders();
}

void SpondEnemyendless1::waveStep() {
    ++levelNum;
    float l = float(levelNum);
    // Worked out from the base spacing each time: 25 - 0.2 * 2 = 24.6 at wave 2, and never under
    // 5.
    distance = std::max(5.0f, enemyDistance - distanceDecrese * l);
    if (!enemyscript) return;
    enemyscript->range = std::max(0.0f, 10 - rangeIncrese * l);
    // This starts from the value already lowered, so the cuts add up: 1 at wave 2, a further 1.5
    // at wave 3, down to a floor of 1.
    float quicker = enemyscript->freqence - frequenceDecrese * l;
    enemyscript->freqence = quicker > 1 ? quicker : 1;
}

}  // namespace game
