/*
 * Lays out a level's enemy positions once in startenemy, then creates each enemy as the player
 * comes near it. startenemy has to run before the first update that finds a player, because a live
 * count of zero starts the finish. Kills lower the count, the slider follows, and at zero a
 * routine shows the panel and saves the progress.
 */
#include "game/levels/spondEnemy.h"

#include "game/levels/spawnerFields.h"

#include <algorithm>

#include "game/audio/audioManage.h"
#include "game/enemies/enemyHealth.h"
#include "game/progress/prefKeys.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(spondEnemy)

void spondEnemy::claim(enemyHealth& copy) {
    copy.spondEnemy = this;
}

void spondEnemy::reflect(qf::TypeBuilder<spondEnemy>& t) {
    QF_SPAWNER_FIELDS(t);
    QF_FIELDS(t, text, slider, bariar, levelNum, finishing);
    QF_OP(t, startenemy);
}

void spondEnemy::startenemy() {
    // Holds the whole planned number, not the enemies created so far, so the level cannot end
    // while some are still waiting for the player.
    liveEnemys = numOfEnemy;
    if (slider) {
        slider->setMaxValue(float(numOfEnemy));
        slider->setValueWithoutNotify(0);
    }
    size_t n = size_t(std::max(0, numOfEnemy));
    enemys.assign(n, nullptr);
    points.assign(n, {});
    index = 0;
    qf::Object* ply = livePlayer();
    qf::Vec3 p = ply ? ply->position() : position();
    // With the player at x 0, a spacing of 25 and 10 enemies, the first stands at 50, the last at
    // 275 and the barrier at 300.
    for (size_t i = 0; i < n; ++i)
        points[i] = {p.x + distance * float(i + 2), p.y + float(engine().random().range(0, 11)), p.z};
    if (bariar) bariar->setPosition({p.x + distance * float(numOfEnemy + 2), kBarrierHeight, 0});
}

void spondEnemy::setnewPl(qf::Object* plyer) {
    pointCopiesAt(plyer);
}

void spondEnemy::update() {
    qf::Object* ply = livePlayer();
    if (!ply) return;
    spawnNext(*ply);
    if (liveEnemys <= 0 && !finishing) {
        // Set before the routine starts, so later updates with a count of zero do not start it
        // again.
        finishing = true;
        startRoutine(finishLevel());
    }
    slideBar();
    clearHolders();
}

void spondEnemy::spawnNext(const qf::Object& ply) {
    // Points are used strictly in order, at most one per update; a later point waits until the one
    // before it has been used.
    if (index >= numOfEnemy || size_t(index) >= points.size()) return;
    qf::Vec3 q = points[size_t(index)];
    if (std::abs(q.x - ply.position().x) >= kSpawnWindow) return;
    enemys[size_t(index)] = spawn(q, float(heathAmount + levelNum * 5));
    ++index;
}

void spondEnemy::slideBar() {
    if (liveEnemys < 0 || !slider) return;
    float kills = float(numOfEnemy - liveEnemys);
    if (slider->value >= kills) return;
    // The bar climbs by one kill per second at most and stops at the real number, so two quick
    // kills take two seconds to show.
    slider->setValue(std::min(kills, slider->value + engine().time().deltaTime));
}

qf::Routine spondEnemy::finishLevel() {
    co_await qf::seconds(3);
    if (audioManage* a = audioManage::Instance()) a->play("win");
    if (panel) panel->setActive(true);
    if (engine().hasPrefs()) {
        // Never lower the unlocked level: the campaign's select reads the same key.
        qf::Prefs& prefs = engine().prefs();
        // Recovers the level number from the enemy count: with level's defaults, level 7 has 17
        // enemies and gives 7.
        int passed = numOfEnemy - 10;
        prefs.setInt(prefKeys::level,
                     std::max(prefs.getInt(prefKeys::level, prefKeys::levelShowFallback), passed));
    }
}

}  // namespace game
