// A gunner's gun: at a point of the attack animation it fires a bullet straight ahead.
#pragma once
#include "game/enemies/enemyBase.h"
#include "platform/Registry.h"

namespace game {

class enemyMovement;
class audioManage;

class Gun : public enemyBase {
public:
    qf::Ref<qf::Object> bullet;                  // the bullet template
    qf::Ref<game::enemyMovement> enemyMovement;  // its facing decides the direction
    qf::Ref<qf::Object> shootPoint;              // the muzzle

    void start() override;
    // Bound to the attack animation.
    void shoot();

    static void reflect(qf::TypeBuilder<Gun>& t);

private:
    qf::Ref<game::audioManage> audioManage;
};

}  // namespace game
