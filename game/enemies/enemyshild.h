// A walking enemy's shield: rides on its bearer's arm, turns with it, and drops to the ground once the
// bearer is gone.
#pragma once
#include "game/enemies/enemyBase.h"
#include "platform/Registry.h"

namespace game {

class enemyMovement;

class enemyshild : public enemyBase {
public:
    static constexpr float kMass = 10;

    qf::Ref<qf::Object> parantObj;               // where the shield is held
    qf::Ref<game::enemyMovement> enemyMovement;  // its bearer
    bool faceleft = false;                       // the shield's own facing

    void update() override;
    void Flip();
    bool dropped() const { return set; }

    static void reflect(qf::TypeBuilder<enemyshild>& t);

private:
    bool set = false;
};

}  // namespace game
