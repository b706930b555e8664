/*
 * A routine started in start runs beat every two seconds for as long as it lives. Each beat
 * refreshes the player, may send in one enemy, and raises the wave once enough have been sent.
 * Kills reach this spawner through the link set in claim and lower liveEnemys, which makes room
 * for the next enemy.
 */
#include "game/levels/spondENemyEndless2.h"

#include "game/levels/spawnerFields.h"

#include <algorithm>

#include "game/enemies/enemyHealth.h"
#include "game/enemies/enemyScript.h"
#include "game/player/movement.h"
#include "platform/Engine.h"

namespace game {

QF_REGISTER(spondENemyEndless2)

void spondENemyEndless2::claim(enemyHealth& copy) {
    copy.endless2 = this;
}

void spondENemyEndless2::reflect(qf::TypeBuilder<spondENemyEndless2>& t) {
    QF_SPAWNER_FIELDS(t);
    QF_FIELDS(t, playerPosition, enemyscript, levelNum, rangeIncrese, numOfenemyIncrese, enemyDistance,
              distanceDecrese, movement, startTime, rangeEnemy, frequence, move);
    QF_OP(t, movePlayer);
}

// Keeps the cached movement only while it belongs to the live player, so a respawned archer's own
// is looked up. Can return null, which callers check.
game::movement* spondENemyEndless2::legs() {
    qf::Object* ply = livePlayer();
    if (ply && (!movement || &movement->object() != ply))
        if (auto* m = ply->getComponent<game::movement>()) movement = m;
    return movement.get();
}

void spondENemyEndless2::start() {
    startTime = float(engine().time().time);
    if (game::movement* m = legs()) m->Flip();
    enemys.clear();
    qf::Object* ply = livePlayer();
    playerPosition = ply ? ply->position() : position();
    liveEnemys = 0;
    startRoutine(test());
}

qf::Routine spondENemyEndless2::test() {
    for (;;) {
        beat();
        co_await qf::seconds(kBeat);
    }
}

void spondENemyEndless2::beat() {
    game::movement* m = legs();
    if (m && m->faceleft) m->Flip();
    if (livePlayer()) {
        frequence = float(engine().random().range(2, 4));
        if (enemyscript) enemyscript->freqence = frequence;
        // Wave 1 allows one living enemy and wave 3 or later three. None enters until more than
        // two seconds after start.
        if (liveEnemys < std::min(levelNum, kMostAtOnce) && engine().time().time > startTime + kBeat) {
            ++index;
            ++liveEnemys;
            float x = float(engine().random().range(25, 41));
            float y = float(engine().random().range(-12, -3));
            // The copies keep the template's bar value.
            if (qf::Object* copy = spawn({x, y, 0}, -1)) enemys.push_back(copy);
        }
    }
    // index counts all enemies sent, not those of one wave. With the defaults, wave 1 ends when
    // the 13th is sent (13 > 12) and wave 2 at the 15th (15 > 14).
    if (index > numOfEnemy + levelNum * numOfenemyIncrese) {
        ++levelNum;
        rangeEnemy = std::max(0.0f, 10 - rangeIncrese * float(levelNum));
        if (enemyscript) enemyscript->range = rangeEnemy;
    }
    if (levelNum >= 4) movePlayer();
    clearHolders();
}

}  // namespace game
