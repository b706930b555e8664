// The generated level's set-up: reads the chosen level number and scales the spawner and the archers'
// accuracy by it, then starts the lay-out.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class Text;
}

namespace game {

class enemyScript;
class spondEnemy;

class level : public qf::Component {
public:
    qf::Ref<qf::Text> text;
    qf::Ref<game::enemyScript> enemy;  // the archer template's controller
    int levelNum = 0;
    float rangeIncrese = 0.5f;
    qf::Ref<game::spondEnemy> spondEnemy;
    int numOfenemyIncrese = 1;
    float enemyDistance = 25;
    float distanceDecrese = 0.2f;

    void start() override;
    // The level-complete panel's Next: stores the following number under "loadlevel" and reloads the scene.
    void playNext();

    static void reflect(qf::TypeBuilder<level>& t);

private:
    int numofenemy = 10;
};

}  // namespace game
