// Endless mode 1's spawner: one enemy after another at a fixed spacing ahead of the running player, and a
// wave counter that makes the archers more accurate, quicker and closer together.
#pragma once
#include "game/levels/enemySpawner.h"

namespace game {

class enemyScript;

class SpondEnemyendless1 : public enemySpawner {
public:
    qf::Ref<game::enemyScript> enemyscript;  // the archer template's controller
    int levelNum = 1;
    float rangeIncrese = 0.5f;
    int numOfenemyIncrese = 2;
    float enemyDistance = 25;
    float distanceDecrese = 0.2f;
    float frequenceDecrese = 0.5f;
    float pos = 0;  // x of the last enemy place

    static constexpr float kSpawnAhead = 50;

    void start() override;
    void update() override;

    void claim(enemyHealth& copy) override;

    static void reflect(qf::TypeBuilder<SpondEnemyendless1>& t);

private:
    void waveStep();
    qf::Vec3 playerPosition{};
};

}  // namespace game
