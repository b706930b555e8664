// Endless mode 2's spawner: enemies sent into a fixed arena on a two-second beat, never more at once than
// the wave number (at most three), the archers' cadence re-rolled on every beat, the player kept facing
// right.
#pragma once
#include "game/levels/enemySpawner.h"
#include "platform/Routine.h"

namespace game {

class enemyScript;
class movement;

class spondENemyEndless2 : public enemySpawner {
public:
    static constexpr double kBeat = 2;
    static constexpr int kMostAtOnce = 3;

    qf::Ref<game::enemyScript> enemyscript;  // the archer template's controller
    int levelNum = 1;
    float rangeIncrese = 0.5f;
    int numOfenemyIncrese = 2;
    float enemyDistance = 25;
    float distanceDecrese = 0.2f;
    // The player's legs; after a death, the player manager's new archer's.
    qf::Ref<game::movement> movement;
    float rangeEnemy = 0;
    float frequence = 2;

    void start() override;
    qf::Routine test();
    void movePlayer() {}

    void claim(enemyHealth& copy) override;

    static void reflect(qf::TypeBuilder<spondENemyEndless2>& t);

private:
    game::movement* legs();
    void beat();

    qf::Vec3 playerPosition{};
    float startTime = 0;
    bool move = false;
};

}  // namespace game
