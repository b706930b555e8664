// A gunner's bullet: flies straight, takes 100 from the player it touches, and stops at the first trigger
// contact of any kind.
#pragma once
#include "game/enemies/enemyBase.h"
#include "platform/Registry.h"

namespace qf {
class Rigidbody;
}

namespace game {

class Bullet : public enemyBase {
public:
    static constexpr float kDamage = 100;
    static constexpr float kLifetime = 5;

    float speed = 10;
    qf::Ref<qf::Rigidbody> rb;

    void shoot(bool left);
    void onTriggerEnter(const qf::Contact& c) override;

    static void reflect(qf::TypeBuilder<Bullet>& t);
};

}  // namespace game
