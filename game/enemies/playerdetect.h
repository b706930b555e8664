// A walking enemy's detection zone: the player inside it turns the enemy to them and starts its attack.
#pragma once
#include "game/enemies/enemyBase.h"
#include "platform/Registry.h"

namespace game {

class enemyMovement;

class playerdetect : public enemyBase {
public:
    qf::Ref<game::enemyMovement> enemyMovement;  // the enemy it serves

    void onTriggerEnter(const qf::Contact& c) override { detect(c); }
    void onTriggerStay(const qf::Contact& c) override { detect(c); }

    static void reflect(qf::TypeBuilder<playerdetect>& t);

private:
    void detect(const qf::Contact& c);
};

}  // namespace game
