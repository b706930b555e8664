// A melee weapon's hit zone: the player it touches inside the attack's strike window loses 100.
#pragma once
#include "game/enemies/enemyBase.h"
#include "platform/Registry.h"

namespace game {

class enemyMovement;

class wepon : public enemyBase {
public:
    static constexpr float kDamage = 100;

    qf::Ref<game::enemyMovement> enemyMovement;  // the enemy that wields it

    void onTriggerEnter(const qf::Contact& c) override;

    static void reflect(qf::TypeBuilder<wepon>& t);

private:
    // The player struck in the current window: a player with several colliders takes one blow, not one
    // for each collider the blade enters.
    qf::Ref<qf::Object> struck;
    int struckWindow = -1;
};

}  // namespace game
