// The generated level's spawner: one spawn point per enemy at growing distances ahead of the player's
// start, each enemy copied in as the player comes near, a kill-progress bar, a barrier beyond the last
// point, and the level-complete panel once every enemy is dead.
#pragma once
#include "game/levels/enemySpawner.h"
#include "platform/Routine.h"

namespace qf {
class Text;
class Slider;
}  // namespace qf

namespace game {

class spondEnemy : public enemySpawner {
public:
    static constexpr float kSpawnWindow = 25;
    static constexpr float kBarrierHeight = -4.544f;

    qf::Ref<qf::Text> text;
    qf::Ref<qf::Slider> slider;
    qf::Ref<qf::Object> bariar;
    int levelNum = 0;

    // Lays out the spawn points and the barrier around the player's position now.
    void startenemy();
    // Points every enemy copied so far at a new player.
    void setnewPl(qf::Object* plyer);
    qf::Routine finishLevel();

    void update() override;

    void claim(enemyHealth& copy) override;

    static void reflect(qf::TypeBuilder<spondEnemy>& t);

private:
    void spawnNext(const qf::Object& ply);
    void slideBar();

    bool finishing = false;
};

}  // namespace game
