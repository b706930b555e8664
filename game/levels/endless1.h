// A simpler wave driver for endless mode 1's spawner: a new wave whenever the spawner's live count runs
// out.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"

namespace game {

class enemyScript;
class SpondEnemyendless1;

class endless1 : public qf::Component {
public:
    qf::Ref<game::enemyScript> enemy;  // the archer template's controller
    int levelNum = 0;
    float rangeIncrese = 0.5f;
    qf::Ref<game::SpondEnemyendless1> spondEnemy;
    int numOfenemyIncrese = 1;
    float enemyDistance = 25;
    float distanceDecrese = 0.2f;

    void start() override { tune(); }
    void update() override;

    static void reflect(qf::TypeBuilder<endless1>& t);

private:
    void tune();
    int numofenemy = 10;
};

}  // namespace game
